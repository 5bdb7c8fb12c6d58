// The mixture-of-normals Gibbs sampler: its drivers and the host entries
// bridge_reg_stable and bridge_reg_stable_fast.
#include "entry/stable_sampler.h"

#include "entry/entries.h"
#include "entry/gibbs_run.h"
#include "entry/regression_entry.h"
#include "entry/scheme_draws.h"
#include "host/flag.h"

namespace {

// Draws posterior samples for bridge regression with the penalty written as a mixture of normals,
// so that given the lambdas the coefficients are jointly Gaussian. A host entry passes raw
// pointers to stable_entry, which has them wrapped as frames and picks a driver. The driver packs
// its scalars into a GibbsParameters and calls run_stable, which builds a StableScheme and hands
// it to run_gibbs. The scheme's iterate reads the state in slot prev and writes slot next of the
// same output frames, so the chain's working state and its stored output share storage.
const char* const kTitle = "Bridge Regression (mix. of normals):";
// Reaches the layout only through bridge_regression_stable_fast; the other two drivers leave a
// null pointer in its place.
const char* const kFastTail = "Using the fast Gaussian coefficient draw.\n";

// One iteration of either design: tau (lambda integrated out), the lambdas
// given the previous coefficients, sig2, the coefficients given the
// lambdas, then alpha (lambda integrated out). The general design draws
// sig2 before the lambdas, the orthogonal one after them. tau and alpha
// need no refresh of the lambdas: the lambdas are drawn afresh from their
// conditional after every tau draw and before they are used. The general
// design draws its coefficients through the Cholesky factor of the P x P
// system, or, with fast, by the O(N^2 P) draw of the same Gaussian.
class StableScheme {
public:
    explicit StableScheme(const StableFrames& frames) : f_(frames) {}

    // lambda(0) needs no starting value: the first lambda draw writes it
    // before anything reads it.
    void start(BridgeRegression&) {}

    // Only the general design draws tau before its burn-in.
    void initial(BridgeRegression& model, RNG& r)
    {
        // Slot 0 serves as both prev and next, so the draw updates the starting state in place
        // instead of advancing the chain.
        if (!f_.ortho) draw_tau_marg(model, r, f_.chain, f_.par, 0, 0);
    }

    // The order of the draws carries the data: tau[next] feeds the lambdas, the lambdas and
    // sig2[next] feed the coefficients, and alpha comes last. With prev = 4 and next = 5, the
    // lambdas are drawn from beta[4], alpha[4] and tau[5], and the coefficients then from
    // lambda[5], alpha[4], tau[5] and sig2[5].
    void iterate(BridgeRegression& model, RNG& r, uint32_t prev, uint32_t next)
    {
        draw_tau_marg(model, r, f_.chain, f_.par, prev, next);
        if (!f_.ortho) draw_sig2(model, r, f_.chain, f_.par, prev, next);

        // tau is read from next because it has just been drawn, alpha from prev because its own
        // draw ends the iteration. The lambda draw and the coefficient draw must see this same
        // pair, since the lambdas are a draw from the conditional at exactly these values.
        const double tau = f_.chain.tau[next](0);
        const double alpha = f_.chain.alpha[prev](0);
        // This slice is filled by sample_lambda and read again by the coefficient draw below, so
        // nothing may redraw it in between.
        Frame<double> lambda = slot(f_.lambda, next);
        model.sample_lambda(lambda, f_.chain.beta[prev], alpha, tau, r);

        // The two sig2 calls have opposite conditions, so sig2 is drawn once per iteration in
        // either design, and sig2[next] is written before the coefficient draw reads it.
        if (f_.ortho) draw_sig2(model, r, f_.chain, f_.par, prev, next);
        draw_gaussian_coefficients(model, r, f_.chain.beta[next], lambda, alpha,
                                   f_.chain.sig2[next](0), tau, f_.ortho, f_.fast);
        // Must follow the coefficient draw and the last use of the local alpha: it fills
        // alpha[next], which the next iteration reads as its prev value.
        draw_alpha(model, r, f_.chain, f_.par, prev, next);
    }

private:
    // Held by value: run_stable builds the bundle as a temporary in the constructor call, and a
    // reference member would dangle once that statement ends.
    StableFrames f_;
};

// Common body of the three drivers, which differ only in the two flags: general passes ortho and
// fast as false, orthogonal sets ortho, fast sets fast. No driver sets both.
double run_stable(Frame<double>& beta, Frame<double>& lambda, Frame<double>& sig2,
                  Frame<double>& tau, Frame<double>& alpha, const Frame<double>& y,
                  const Frame<double>& X, const GibbsParameters& par, uint32_t burn, bool ortho,
                  bool fast, const GibbsControl& control)
{
    const GibbsChain chain{beta, sig2, tau, alpha};
    // The sum is formed in 64 bits, so the largest burn, 4294967295, gives 4294967296 where 32-bit
    // arithmetic would wrap to 0.
    const GibbsLayout layout{kTitle, ortho, fast ? kFastTail : nullptr, burn, uint64_t(burn) + 1};
    StableScheme scheme({chain, lambda, par, ortho, fast});
    return run_gibbs(scheme, layout, chain, par, y, X, control);
}

using StableDriver = double (*)(Frame<double>&, Frame<double>&, Frame<double>&, Frame<double>&,
                                Frame<double>&, const Frame<double>&, const Frame<double>&,
                                double, double, double, double, double, double, double, double,
                                double, uint32_t, const GibbsControl&);

// The entry frame of both normal-mixture entries, which differ only in the
// driver for a general design.
void stable_entry(double* beta, double* lambda, double* sig2, double* tau, double* alpha,
                  double* y, double* X, double* sig2_shape, double* sig2_scale, double* nu_shape,
                  double* nu_rate, double* alpha_a, double* alpha_b, double* sig2_true,
                  double* tau_true, double* alpha_true, int* P, int* N, int* nsamp, int* burn,
                  double* runtime, bool* ortho, StableDriver general)
{
    // The order beta, lambda, sig2, tau, alpha is kept from here to o[0] through o[4] and on to
    // the driver's parameters. The frames share one type, so a swap would still compile.
    const auto outputs = stable_outputs(beta, lambda, sig2, tau, alpha, P);
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime, [&](RegressionFrame<5>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        // A set ortho flag wins over the driver passed in: bridge_reg_stable_fast on an orthogonal
        // design runs bridge_regression_stable_ortho, with fast false.
        const StableDriver driver = flag_set(ortho) ? bridge_regression_stable_ortho : general;
        // The scalars arrive from the host as arrays of length one, hence the [0] on each.
        // GibbsControl() is written out because a call through a function pointer cannot use
        // default arguments.
        return driver(o[0], o[1], o[2], o[3], o[4], yv, Xv, sig2_shape[0], sig2_scale[0],
                      nu_shape[0], nu_rate[0], alpha_a[0], alpha_b[0], sig2_true[0],
                      tau_true[0], alpha_true[0], static_cast<uint32_t>(burn[0]), GibbsControl());
    });
}

}

double bridge_regression_stable(Frame<double>& beta, Frame<double>& lambda, Frame<double>& sig2,
                                Frame<double>& tau, Frame<double>& alpha, const Frame<double>& y,
                                const Frame<double>& X, double sig2_shape, double sig2_scale,
                                double nu_shape, double nu_rate, double alpha_a, double alpha_b,
                                double sig2_true, double tau_true, double alpha_true,
                                uint32_t burn, const GibbsControl& control)
{
    // Filled by position, and all nine members come from doubles, so the compiler will not catch
    // two that trade places. The same holds in the two drivers below.
    const GibbsParameters par{sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
                              alpha_b,    sig2_true,  tau_true,  alpha_true};
    return run_stable(beta, lambda, sig2, tau, alpha, y, X, par, burn, false, false, control);
}

double bridge_regression_stable_ortho(Frame<double>& beta, Frame<double>& lambda,
                                      Frame<double>& sig2, Frame<double>& tau,
                                      Frame<double>& alpha, const Frame<double>& y,
                                      const Frame<double>& X, double sig2_shape,
                                      double sig2_scale, double nu_shape, double nu_rate,
                                      double alpha_a, double alpha_b, double sig2_true,
                                      double tau_true, double alpha_true, uint32_t burn,
                                      const GibbsControl& control)
{
    const GibbsParameters par{sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
                              alpha_b,    sig2_true,  tau_true,  alpha_true};
    // Orthogonal design: sig2 is drawn after the lambdas and no tau draw precedes the burn-in.
    return run_stable(beta, lambda, sig2, tau, alpha, y, X, par, burn, true, false, control);
}

double bridge_regression_stable_fast(Frame<double>& beta, Frame<double>& lambda,
                                     Frame<double>& sig2, Frame<double>& tau,
                                     Frame<double>& alpha, const Frame<double>& y,
                                     const Frame<double>& X, double sig2_shape,
                                     double sig2_scale, double nu_shape, double nu_rate,
                                     double alpha_a, double alpha_b, double sig2_true,
                                     double tau_true, double alpha_true, uint32_t burn,
                                      const GibbsControl& control)
{
    const GibbsParameters par{sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
                              alpha_b,    sig2_true,  tau_true,  alpha_true};
    // Differs from bridge_regression_stable only in the last flag, which selects the other way of
    // drawing the same Gaussian and adds the extra line of text to the layout.
    return run_stable(beta, lambda, sig2, tau, alpha, y, X, par, burn, false, true, control);
}

extern "C" void bridge_reg_stable(double* beta, double* lambda, double* sig2, double* tau,
                                  double* alpha, double* y, double* X, double* sig2_shape,
                                  double* sig2_scale, double* nu_shape, double* nu_rate,
                                  double* alpha_a, double* alpha_b, double* sig2_true,
                                  double* tau_true, double* alpha_true, int* P, int* N,
                                  int* nsamp, int* burn, double* runtime, bool* ortho)
{
    // The driver named last is used only when the ortho flag is not set.
    stable_entry(beta, lambda, sig2, tau, alpha, y, X, sig2_shape, sig2_scale, nu_shape, nu_rate,
                 alpha_a, alpha_b, sig2_true, tau_true, alpha_true, P, N, nsamp, burn, runtime,
                 ortho, bridge_regression_stable);
}

extern "C" void bridge_reg_stable_fast(double* beta, double* lambda, double* sig2, double* tau,
                                       double* alpha, double* y, double* X, double* sig2_shape,
                                       double* sig2_scale, double* nu_shape, double* nu_rate,
                                       double* alpha_a, double* alpha_b, double* sig2_true,
                                       double* tau_true, double* alpha_true, int* P, int* N,
                                       int* nsamp, int* burn, double* runtime, bool* ortho)
{
    stable_entry(beta, lambda, sig2, tau, alpha, y, X, sig2_shape, sig2_scale, nu_shape, nu_rate,
                 alpha_a, alpha_b, sig2_true, tau_true, alpha_true, P, N, nsamp, burn, runtime,
                 ortho, bridge_regression_stable_fast);
}
