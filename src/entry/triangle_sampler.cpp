// The mixture-of-triangles Gibbs sampler: its two drivers and the host
// entry bridge_regression.
#include "entry/triangle_sampler.h"

#include "entry/entries.h"
#include "entry/gibbs_run.h"
#include "entry/regression_entry.h"
#include "entry/scheme_draws.h"
#include "host/flag.h"

namespace {

// Samples bridge regression with the penalty written as a mixture of triangles, whose latent
// variables are u and omega. The host entry wraps the arrays and picks the general or the
// orthogonal driver; each driver builds a TriangleScheme over the output frames and passes it to
// run_gibbs. An iteration reads slot prev and writes slot next, moving from tau through the latent
// variables to the coefficients and finally alpha. The design decides where sig2 is drawn and
// which coefficient sampler runs.
const char* const kTitle = "Bridge Regression (mix. of triangles):";

// One iteration of either design. tau is drawn with u and omega integrated
// out and alpha likewise, so (u, omega) left over from the previous
// iteration do not belong with the current tau and alpha: when either is
// sampled, u is redrawn from its conditional with omega integrated out
// before omega is drawn, which makes (u, omega) a fresh joint draw given
// (beta, tau, alpha). With tau and alpha both known the chain is the plain
// Gibbs sweep.
class TriangleScheme {
public:
    TriangleScheme(const TriangleFrames& frames, bool ortho, int niter, bool use_hmc)
        : f_(frames), ortho_(ortho), niter_(niter), use_hmc_(use_hmc)
    {
    }

    // Gives u a definite value in slot 0, so that a first iteration looking back at the previous u
    // finds 0.5 and not whatever the frame held. omega gets no starting value here.
    void start(BridgeRegression&) { slot(f_.u, 0).fill(0.5); }

    void initial(BridgeRegression& model, RNG& r)
    {
        // Both draws work in place on slot 0. The orthogonal design draws sig2 ahead of tau here,
        // although in iterate it draws tau first; the general design draws only tau.
        if (ortho_) draw_sig2(model, r, f_.chain, f_.par, 0, 0);
        draw_tau_marg(model, r, f_.chain, f_.par, 0, 0);
    }

    void iterate(BridgeRegression& model, RNG& r, uint32_t prev, uint32_t next)
    {
        // The old coefficients are needed twice, by the draw of the latent variables and by the
        // coefficient samplers, which take them along with the slot they are to fill.
        const Frame<double> beta_prev = f_.chain.beta[prev];
        draw_tau_marg(model, r, f_.chain, f_.par, prev, next);
        // Paired with the opposite test further down: sig2 is drawn once per iteration, before the
        // latent variables for a general design and after them for an orthogonal one.
        if (!ortho_) draw_sig2(model, r, f_.chain, f_.par, prev, next);

        const double tau = f_.chain.tau[next](0);
        // alpha still has its previous value because it is drawn last. The latent variables and
        // the coefficients must be conditioned on the same tau and alpha, so both are read once
        // and passed to each.
        const double alpha = f_.chain.alpha[prev](0);
        // Has to come before the coefficient draw, which takes u and omega from slot next. For
        // prev = 0 and next = 1 it works from beta[0], tau[1] and alpha[0].
        draw_boxes(model, r, f_, beta_prev, tau, alpha, prev, next);
        const Frame<double> u_next = slot(f_.u, next);
        const Frame<double> omega = slot(f_.omega, next);

        if (ortho_) {
            draw_sig2(model, r, f_.chain, f_.par, prev, next);
            model.sample_beta_ortho(f_.chain.beta[next], beta_prev, u_next, omega,
                                    f_.chain.sig2[next](0), tau, alpha, r, 0);
        } else {
            // Only this sampler uses niter_ and use_hmc_; the orthogonal one has no such
            // arguments.
            model.sample_beta(f_.chain.beta[next], beta_prev, u_next, omega,
                              f_.chain.sig2[next](0), tau, alpha, r, niter_, use_hmc_);
        }
        // Placed last so that alpha[next] is drawn after beta[next] is in place; the following
        // iteration picks it up as alpha[prev].
        draw_alpha(model, r, f_.chain, f_.par, prev, next);
    }

private:
    // Stored by value, since the drivers pass a temporary that ends with the constructor call.
    TriangleFrames f_;
    bool ortho_;
    int niter_;
    bool use_hmc_;
};

}

double bridge_regression(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                         Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                         Frame<double>& alpha, const Frame<double>& y, const Frame<double>& X,
                         double sig2_shape, double sig2_scale, double nu_shape, double nu_rate,
                         double alpha_a, double alpha_b, double sig2_true, double tau_true,
                         double alpha_true, uint32_t burn, int niter, bool use_hmc,
                         const GibbsControl& control)
{
    const GibbsChain chain{beta, sig2, tau, alpha};
    const GibbsParameters par{sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
                              alpha_b,    sig2_true,  tau_true,  alpha_true};
    // The last two values are both burn, where the normal-mixture layout has burn + 1 as the
    // second.
    const GibbsLayout layout{kTitle, false, use_hmc ? "Using HMC!\n" : nullptr, burn, burn};
    // u, omega and shape have the same type and are matched by position, so their order here must
    // stay that of the TriangleFrames members.
    TriangleScheme scheme({chain, u, omega, shape, par}, false, niter, use_hmc);
    return run_gibbs(scheme, layout, chain, par, y, X, control);
}

double bridge_regression_ortho(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                               Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                               Frame<double>& alpha, const Frame<double>& y,
                               const Frame<double>& X, double sig2_shape, double sig2_scale,
                               double nu_shape, double nu_rate, double alpha_a, double alpha_b,
                               double sig2_true, double tau_true, double alpha_true,
                               uint32_t burn, const GibbsControl& control)
{
    const GibbsChain chain{beta, sig2, tau, alpha};
    const GibbsParameters par{sig2_shape, sig2_scale, nu_shape,  nu_rate,   alpha_a,
                              alpha_b,    sig2_true,  tau_true,  alpha_true};
    const GibbsLayout layout{kTitle, true, nullptr, burn, burn};
    // The 0 and false only fill the niter and use_hmc places: with ortho true, iterate never reads
    // them.
    TriangleScheme scheme({chain, u, omega, shape, par}, true, 0, false);
    return run_gibbs(scheme, layout, chain, par, y, X, control);
}

extern "C" void bridge_regression(double* beta, double* u, double* omega, double* shape,
                                  double* sig2, double* tau, double* alpha, double* y,
                                  double* X, double* sig2_shape, double* sig2_scale,
                                  double* nu_shape, double* nu_rate, double* alpha_a,
                                  double* alpha_b, double* sig2_true, double* tau_true,
                                  double* alpha_true, int* P, int* N, int* nsamp, int* burn,
                                  double* runtime, bool* ortho, int* niter, bool* use_hmc)
{
    const auto outputs = triangle_outputs(beta, u, omega, shape, sig2, tau, alpha, P);
    // The lambda reads the one-element host arrays when it is called, and the value it returns is
    // the driver's sampling time in seconds.
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime, [&](RegressionFrame<7>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        const uint32_t b = static_cast<uint32_t>(burn[0]);
        if (flag_set(ortho))
            return bridge_regression_ortho(o[0], o[1], o[2], o[3], o[4], o[5], o[6], yv, Xv,
                                           sig2_shape[0], sig2_scale[0], nu_shape[0],
                                           nu_rate[0], alpha_a[0], alpha_b[0], sig2_true[0],
                                           tau_true[0], alpha_true[0], b);
        // Resolves to the driver above, whose first parameters are frames, and not to this entry,
        // which takes pointers.
        return bridge_regression(o[0], o[1], o[2], o[3], o[4], o[5], o[6], yv, Xv,
                                 sig2_shape[0], sig2_scale[0], nu_shape[0], nu_rate[0],
                                 alpha_a[0], alpha_b[0], sig2_true[0], tau_true[0],
                                 alpha_true[0], b, niter[0], flag_set(use_hmc));
    });
}
