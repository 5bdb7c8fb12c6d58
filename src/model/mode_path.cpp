// The pathwise driver with warm starts.
#include "model/mode_path.h"

#include <algorithm>
#include <vector>

#include "model/strong_rules.h"

namespace {

// Gives the indices of the set flags in ascending order, so flags 0, 1, 1 yield 1, 2. An empty
// mask yields an empty list here, although the sweeps read it as every coordinate, so it is called
// only on the screened branch.
std::vector<uint32_t> marked(const std::vector<unsigned char>& candidate)
{
    std::vector<uint32_t> js;
    for (uint32_t j = 0; j < candidate.size(); ++j) {
        if (candidate[j]) js.push_back(j);
    }
    return js;
}

}

void solve_path(CoordinateDescent& solver, const double* lambda, uint32_t L, double alpha,
                double tol, int max_pass, double* beta, double* objective, int* passes,
                int* converged)
{
    const uint32_t P = solver.predictors();
    const bool screen = alpha <= 1.0;
    std::vector<unsigned char> candidate;  // empty: every coordinate
    std::vector<double> correlation;
    std::vector<uint32_t> violators;
    if (screen) {
        correlation.resize(P);
        for (uint32_t j = 0; j < P; ++j) correlation[j] = solver.correlation(j);
    } else if (L > 0) {
        std::vector<uint32_t> all(P);
        for (uint32_t j = 0; j < P; ++j) all[j] = j;
        solver.prepare(all);
    }
    for (uint32_t k = 0; k < L; ++k) {
        int used = 0;
        bool done = false;
        if (screen) {
            // The first point has no predecessor, so its own weight stands in and lambda[-1] is
            // never read.
            const double previous = k == 0 ? lambda[0] : lambda[k - 1];
            strong_candidates(solver, correlation, lambda[k], previous, alpha, candidate);
            solver.prepare(marked(candidate));
        }
        while (true) {
            // max_pass is shared by all rounds at this point: with 100 allowed and 60 used, the
            // next solve gets 40.
            const CoordinateDescent::Result run =
                solver.solve(lambda[k], alpha, tol, std::max(max_pass - used, 0), candidate);
            used += run.passes;
            done = run.converged;
            if (!screen) break;
            kkt_violations(solver, lambda[k], alpha, correlation, candidate, violators);
            if (violators.empty()) break;
            // Convergence was reached on the candidates alone, so it does not count while a
            // coordinate left out violates its condition; the flag stays 0 if the budget ends
            // here.
            done = false;
            if (used >= max_pass) break;
            solver.prepare(violators);
        }
        const std::vector<double>& b = solver.beta();
        // The cast comes before the product, which would wrap in 32 bits: 70000 times 70000
        // already exceeds 2^32.
        std::copy(b.begin(), b.end(), beta + static_cast<size_t>(k) * P);
        objective[k] = solver.objective(lambda[k], alpha);
        passes[k] = used;
        converged[k] = done ? 1 : 0;
    }
}
