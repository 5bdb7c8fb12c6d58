// The logistic Gibbs sampler on the shared run loop, and its host entry
// bridge_reg_logistic.
#include "entry/logistic_sampler.h"

#include <array>

#include "entry/entries.h"
#include "entry/gibbs_run.h"
#include "entry/regression_entry.h"
#include "host/flag.h"
#include "prior/alpha_tau_draw.h"
#include "model/logistic_model.h"

namespace {

const char* const kTitle = "Bridge logistic regression (Polya-Gamma, mix. of normals):";
const char* const kFastTail = "Using the fast Gaussian coefficient draw.\n";

// One iteration: omega given the previous linear predictor; (alpha, tau)
// given the previous coefficients with lambda integrated out (jointly when
// both are sampled); lambda given the coefficients, tau and alpha; then
// (b0, beta) given omega, lambda and tau. The first three steps together
// draw (omega, alpha, tau, lambda) from their joint conditional given the
// coefficients.
class LogisticScheme {
public:
    LogisticScheme(const GibbsChain& chain, Frame<double>& intercept, Frame<double>& lambda,
                   const GibbsParameters& par, const LogisticModel& likelihood, bool fast)
        : chain_(chain), intercept_(intercept), lambda_(lambda), par_(par),
          likelihood_(likelihood), fast_(fast), omega_(likelihood.N, 1, 1)
    {
    }

    void start(BridgeRegression&) { intercept_[0](0) = likelihood_.starting_intercept(); }

    void initial(BridgeRegression&, RNG&) {}

    void iterate(BridgeRegression& model, RNG& r, uint32_t prev, uint32_t next)
    {
        Frame<double> beta_prev = chain_.beta[prev];
        likelihood_.sample_omega(omega_, beta_prev, intercept_[prev](0), r);

        if (!par_.tau_known() && !par_.alpha_known()) {
            const AlphaTauPrior prior{par_.alpha_a, par_.alpha_b, par_.nu_shape, par_.nu_rate};
            const AlphaTau draw = sample_alpha_tau(beta_prev, chain_.alpha[prev](0), prior, r);
            chain_.alpha[next](0) = draw.alpha;
            chain_.tau[next](0) = draw.tau;
        } else if (!par_.tau_known()) {
            model.sample_tau_marg(chain_.tau[next], beta_prev, par_.alpha_true, par_.nu_shape,
                                  par_.nu_rate, r);
        } else if (!par_.alpha_known()) {
            chain_.alpha[next](0) = sample_alpha_given_tau(
                beta_prev, par_.tau_true, chain_.alpha[prev](0), par_.alpha_a, par_.alpha_b, r);
        }
        const double tau = chain_.tau[next](0);
        Frame<double> lambda = slot(lambda_, next);
        model.sample_lambda(lambda, beta_prev, chain_.alpha[next](0), tau, r);

        intercept_[next](0) =
            likelihood_.sample_coefficients(chain_.beta[next], omega_, lambda, tau, fast_, r);
    }

private:
    GibbsChain chain_;
    Frame<double>& intercept_;
    Frame<double>& lambda_;
    GibbsParameters par_;
    const LogisticModel& likelihood_;
    bool fast_;
    Block<double> omega_;
};

}

double bridge_regression_logistic(Frame<double>& beta, Frame<double>& intercept,
                                  Frame<double>& lambda, Frame<double>& tau,
                                  Frame<double>& alpha, const Frame<double>& y,
                                  const Frame<double>& n, const Frame<double>& X,
                                  const LogisticRun& run, const GibbsControl& control)
{
    // sig2 is not a parameter of this model: held at 0 it counts as not
    // known (and is not announced), and no step reads or draws it.
    const GibbsParameters par{0.0, 0.0, run.nu_shape, run.nu_rate, run.alpha_a, run.alpha_b,
                              0.0, run.tau_true, run.alpha_true};
    Block<double> sig2(1, 1, beta.mats);
    sig2.fill(0.0);
    Frame<double> sig2_view = sig2;
    const GibbsChain chain{beta, sig2_view, tau, alpha};
    const GibbsLayout layout{kTitle, false, run.fast ? kFastTail : nullptr, run.burn,
                             uint64_t(run.burn) + 1};
    LogisticModel likelihood(X, y, n, run.intercept);
    // The linear model of the observed proportions on X gives the starting
    // coefficients; its lambda, tau and alpha draws read only the coefficients.
    Block<double> proportion(y.rows, 1, 1);
    for (uint32_t i = 0; i < y.rows; ++i) proportion(i) = n(i) > 0.0 ? y(i) / n(i) - 0.5 : 0.0;
    LogisticScheme scheme(chain, intercept, lambda, par, likelihood, run.fast);
    return run_gibbs(scheme, layout, chain, par, proportion, X, control);
}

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
        if (trials.size() != 0) trials.copy(Frame<double>(n, trials.rows, 1, 1));
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        return bridge_regression_logistic(o[0], o[1], o[2], o[3], o[4], yv, trials, Xv, run);
    });
}
