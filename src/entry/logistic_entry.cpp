// The host entry bridge_reg_logistic.
#include <array>

#include "entry/entries.h"
#include "entry/regression_entry.h"
#include "host/flag.h"
#include "sampler/logistic_chain.h"

// Turns a host call of the logistic sampler into a run of its C++ driver: it describes the five
// output arrays, packs the priors, known values, burn and two flags into one LogisticRun, and
// passes regression_entry a callback that frames the trial counts and calls
// bridge_regression_logistic, whose result goes back to regression_entry.
extern "C" void bridge_reg_logistic(double* beta, double* intercept, double* lambda, double* tau,
                                    double* alpha, double* y, double* n, double* X,
                                    double* nu_shape, double* nu_rate, double* alpha_a,
                                    double* alpha_b, double* tau_true, double* alpha_true, int* P,
                                    int* N, int* nsamp, int* burn, double* runtime,
                                    bool* fit_intercept, bool* fast)
{
    const uint32_t p = static_cast<uint32_t>(P[0]);
    const std::array<HostOutput, 5> outputs{
        {{beta, p, 0.0}, {intercept, 1, 0.0}, {lambda, p, 1.0}, {tau, 1, 0.0}, {alpha, 1, 0.0}}};
    const LogisticRun run{nu_shape[0], nu_rate[0], alpha_a[0], alpha_b[0], tau_true[0],
                          alpha_true[0], static_cast<uint32_t>(burn[0]), flag_set(fit_intercept),
                          flag_set(fast)};
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime,
                     [&](RegressionFrame<5>& f) {
        Block<double> trials(static_cast<uint32_t>(N[0]), 1, 1);
        // regression_entry is given y and X but not n, so the counts are taken over here; with N =
        // 0 the block is empty and n is not read.
        if (trials.size() != 0) trials.copy(Frame<double>(n, trials.rows, 1, 1));
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        return bridge_regression_logistic(o[0], o[1], o[2], o[3], o[4], yv, trials, Xv, run);
    });
}
