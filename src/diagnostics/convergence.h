#ifndef TARNWICK_DIAGNOSTICS_CONVERGENCE_H
#define TARNWICK_DIAGNOSTICS_CONVERGENCE_H

// The convergence diagnostics of one parameter's chains, in the
// rank-normalised forms of Vehtari, Gelman, Simpson, Carpenter and Buerkner
// (2021, Bayesian Analysis): split R-hat, the larger of its bulk form (on
// the normal scores of the ranks of the split chains) and its tail form
// (the same for the distances from the median); bulk ESS on the normal
// scores; tail ESS, the smaller ESS of the indicators of the 5 % and 95 %
// quantiles. One sort of the pooled draws serves them all.
#include <cstdint>
#include <memory>
#include <vector>

#include "diagnostics/draw_order.h"
#include "diagnostics/normal_scores.h"
#include "diagnostics/split_chains.h"

struct Convergence {
    double rhat, ess_bulk, ess_tail;
};

// Computes the diagnostics of parameter after parameter with n draws in
// each of `chains` chains, reusing its storage and its table of scores.
class ConvergenceDiagnostics {
public:
    ConvergenceDiagnostics(uint64_t n, uint64_t chains);
    // x: the parameter's draws, chain after chain. Every figure is NaN for
    // draws that are not all finite.
    Convergence operator()(const double* x);

private:
    double tail_ess(const ChainDraws& draws, double p);
    uint64_t n_, chains_;
    std::vector<int64_t> where_;  // split positions of the pooled draws
    std::unique_ptr<NormalScores> scores_;
    std::vector<OrderedDraw> ordered_, distances_, scratch_;
    std::vector<double> split_;
};

#endif
