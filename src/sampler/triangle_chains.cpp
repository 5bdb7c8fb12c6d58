// The schemes of the mixture of triangles as step lists.
#include "sampler/triangle_chains.h"

#include <memory>

#include "likelihood/gaussian.h"
#include "model/bridge_regression.h"
#include "sampler/run_loop.h"
#include "sampler/scale_steps.h"
#include "sampler/step_list.h"
#include "sampler/triangle_steps.h"

namespace {

const char* const kTitle = "Bridge Regression (mix. of triangles):";
const char* const kImprovedTitle = "Bridge Regression (mix. of triangles, joint alpha-tau draws):";

Trace triangle_trace(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                     Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                     Frame<double>& alpha)
{
    Trace t;
    t.beta = beta;
    t.u = u;
    t.omega = omega;
    t.shape = shape;
    t.sig2 = sig2;
    t.tau = tau;
    t.alpha = alpha;
    return t;
}

// The slices start in the middle of their range.
void start_slices(const ChainSlot& first)
{
    first.u.fill(0.5);
}

// One iteration of the original chain. tau is drawn with u and omega
// integrated out and alpha likewise, so (u, omega) left over from the
// previous iteration do not belong with the current tau and alpha: the box
// step redraws them jointly when either is sampled. With tau and alpha
// both known the chain is the plain Gibbs sweep. The general design draws
// sig2 before the boxes, the orthogonal one after them, and also before
// its burn-in.
double run_original(Trace trace, const Frame<double>& y, const Frame<double>& X,
                    const GibbsParameters& par, uint32_t burn, bool ortho, int niter,
                    bool use_hmc, const GibbsControl& control)
{
    std::unique_ptr<BridgeRegression> own;
    BridgeRegression& model = chain_model(X, y, control, own);
    GaussianLikelihood likelihood(model);
    Scheme s;
    if (ortho) add<Sig2Step>(s.initial, likelihood, par);
    add<TauStep>(s.initial, par);
    add<TauStep>(s.iteration, par);
    if (!ortho) add<Sig2Step>(s.iteration, likelihood, par);
    add<BoxStep>(s.iteration, par, AlphaSlot::prev);
    if (ortho) {
        add<Sig2Step>(s.iteration, likelihood, par);
        add<OrthoBoxCoefficients>(s.iteration, model);
    } else {
        add<RotatedBoxCoefficients>(s.iteration, model, niter, use_hmc);
    }
    add<AlphaStep>(s.iteration, par);
    const RunLayout layout{kTitle, ortho, !ortho && use_hmc ? "Using HMC!\n" : nullptr, burn,
                           burn};
    return run_chain(s, trace, likelihood, start_slices, layout, par, control);
}

}

double bridge_regression(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                         Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                         Frame<double>& alpha, const Frame<double>& y, const Frame<double>& X,
                         double sig2_shape, double sig2_scale, double nu_shape, double nu_rate,
                         double alpha_a, double alpha_b, double sig2_true, double tau_true,
                         double alpha_true, uint32_t burn, int niter, bool use_hmc,
                         const GibbsControl& control)
{
    const GibbsParameters par{sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
                              alpha_b,    sig2_true,  tau_true,  alpha_true};
    return run_original(triangle_trace(beta, u, omega, shape, sig2, tau, alpha), y, X, par, burn,
                        false, niter, use_hmc, control);
}

double bridge_regression_ortho(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                               Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                               Frame<double>& alpha, const Frame<double>& y,
                               const Frame<double>& X, double sig2_shape, double sig2_scale,
                               double nu_shape, double nu_rate, double alpha_a, double alpha_b,
                               double sig2_true, double tau_true, double alpha_true,
                               uint32_t burn, const GibbsControl& control)
{
    const GibbsParameters par{sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
                              alpha_b,    sig2_true,  tau_true,  alpha_true};
    return run_original(triangle_trace(beta, u, omega, shape, sig2, tau, alpha), y, X, par, burn,
                        true, 0, false, control);
}

// One iteration: (alpha, tau) given the previous coefficients; sig2; the
// boxes drawn afresh given them; niter + 1 rounds of the coefficients in
// their boxes; the non-centred tau step, which rescales the coefficients
// and leaves the boxes in z = beta / tau as they are.
double bridge_regression_improved(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                                  Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                                  Frame<double>& alpha, const Frame<double>& y,
                                  const Frame<double>& X, const GibbsParameters& par,
                                  uint32_t burn, bool ortho, int niter,
                                  const GibbsControl& control)
{
    std::unique_ptr<BridgeRegression> own;
    BridgeRegression& model = chain_model(X, y, control, own);
    model.gemv_products = control.fast_kernels;
    GaussianLikelihood likelihood(model);
    Scheme s;
    add<AlphaTauStep>(s.iteration, par);
    add<Sig2Step>(s.iteration, likelihood, par);
    add<BoxStep>(s.iteration, par, AlphaSlot::next);
    add<BoxSweepCoefficients>(s.iteration, model, niter, control.fast_kernels);
    add<InterweaveTauStep>(s.iteration, likelihood, par);
    const RunLayout layout{kImprovedTitle, ortho, nullptr, burn, burn};
    Trace trace = triangle_trace(beta, u, omega, shape, sig2, tau, alpha);
    return run_chain(s, trace, likelihood, start_slices, layout, par, control);
}
