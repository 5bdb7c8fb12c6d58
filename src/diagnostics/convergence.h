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
#include <functional>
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
    // `scores`: the normal scores of the ranks of 2 chains (n / 2) draws,
    // which several of these objects may share.
    ConvergenceDiagnostics(uint64_t n, uint64_t chains,
                           std::shared_ptr<const NormalScores> scores);
    // x: the parameter's draws, chain after chain. Every figure is NaN for
    // draws that are not all finite.
    Convergence operator()(const double* x);

private:
    double tail_ess(const ChainDraws& draws, double p);
    uint64_t n_, chains_;
    std::vector<int64_t> where_;  // split positions of the pooled draws
    std::shared_ptr<const NormalScores> scores_;
    std::vector<OrderedDraw> ordered_, distances_, scratch_;
    std::vector<double> split_, kept_;
};

// The diagnostics of every parameter in `draws` (each n x chains draws,
// chain after chain) into out, on up to `threads` threads, each with its
// own working storage. The calling thread takes parameters too and calls
// poll() after each; an exception from poll() (or a failure of another
// thread) stops every thread once its current parameter is done, and then
// leaves this function.
void convergence_of_parameters(const std::vector<const double*>& draws, uint64_t n,
                               uint64_t chains, unsigned threads, Convergence* out,
                               const std::function<void()>& poll);

#endif
