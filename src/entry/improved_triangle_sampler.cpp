// The mixing chain of the mixture of triangles and its host entry
// bridge_regression_improved, whose arguments are those of
// bridge_regression (use_hmc is read and ignored, as there).
#include <cmath>

#include "entry/entries.h"
#include "entry/improved_samplers.h"
#include "entry/regression_entry.h"
#include "entry/scale_steps.h"
#include "entry/scheme_draws.h"
#include "host/flag.h"
#include "host/interrupt.h"
#include "model/box_coordinate_sweep.h"

namespace {

const char* const kTitle = "Bridge Regression (mix. of triangles, joint alpha-tau draws):";

// One iteration: (alpha, tau) given the previous coefficients; sig2; the
// slices with omega integrated out, then omega and the slices given omega,
// which make (u, omega) a fresh draw given (beta, tau, alpha); niter + 1
// rounds of the coefficients in their boxes; the non-centred tau step,
// which rescales the coefficients and leaves the boxes in z = beta / tau as
// they are. A round is a sweep coordinate by coordinate in beta, which
// conditions on X'X in full (for either design) and, unlike the rotated
// sweep of the original chain, is not pinned by correlated predictors;
// when P <= N the rotated sweep follows it, which moves along the
// directions of the data the coordinates cannot (on diabetes it gives the
// slowest coefficient 5 times the effective draws); when P > N it costs
// several times the coordinate sweep for little. The orthogonal design
// changes only the banner.
class ImprovedTriangleScheme {
public:
    ImprovedTriangleScheme(const TriangleFrames& frames, int niter) : f_(frames), niter_(niter) {}

    void start(BridgeRegression& model)
    {
        slot(f_.u, 0).fill(0.5);
        bounds_.resize(model.P, 1, 1);
        rotated_ = model.P <= model.y.rows && model.rotated_rss;
    }
    void initial(BridgeRegression&, RNG&) {}

    void iterate(BridgeRegression& model, RNG& r, uint32_t prev, uint32_t next)
    {
        const Frame<double> beta_prev = f_.chain.beta[prev];
        draw_alpha_tau(model, r, f_.chain, f_.par, prev, next);
        draw_sig2(model, r, f_.chain, f_.par, prev, next);

        const double tau = f_.chain.tau[next](0);
        const double alpha = f_.chain.alpha[next](0);
        draw_boxes(model, r, f_, beta_prev, tau, alpha, prev, next);
        const Frame<double> u_next = slot(f_.u, next);
        const Frame<double> omega = slot(f_.omega, next);
        for (uint32_t j = 0; j < model.P; ++j)
            bounds_(j) = (1.0 - u_next(j)) * std::exp(std::log(omega(j)) / alpha) * tau;
        Frame<double> beta = f_.chain.beta[next];
        if (next != prev) beta.copy(beta_prev);
        const double sig2 = f_.chain.sig2[next](0);
        // niter sweeps can take hours: the host is asked between them.
        PollMeter meter;
        const double work = double(model.P) * (model.P + 8) * (rotated_ ? 2 : 1);
        for (int k = 0; k <= (niter_ > 0 ? niter_ : 0); ++k) {
            box_coordinate_sweep(model, beta, bounds_, sig2, r);
            if (rotated_) model.rtnorm_gibbs_wrapper(beta, sig2, bounds_, r);
            meter.add(work);
        }
        interweave_tau(model, r, f_.chain, f_.par, next);
    }

private:
    TriangleFrames f_;
    int niter_;
    Block<double> bounds_;  // the box half-widths of the current iteration
    bool rotated_ = false;  // whether a rotated sweep follows each coordinate sweep
};

}

double bridge_regression_improved(Frame<double>& beta, Frame<double>& u, Frame<double>& omega,
                                  Frame<double>& shape, Frame<double>& sig2, Frame<double>& tau,
                                  Frame<double>& alpha, const Frame<double>& y,
                                  const Frame<double>& X, const GibbsParameters& par,
                                  uint32_t burn, bool ortho, int niter,
                                  const GibbsControl& control)
{
    const GibbsChain chain{beta, sig2, tau, alpha};
    const GibbsLayout layout{kTitle, ortho, nullptr, burn, burn};
    ImprovedTriangleScheme scheme({chain, u, omega, shape, par}, niter);
    return run_gibbs(scheme, layout, chain, par, y, X, control);
}

extern "C" void bridge_regression_improved(double* beta, double* u, double* omega,
                                           double* shape, double* sig2, double* tau,
                                           double* alpha, double* y, double* X,
                                           double* sig2_shape, double* sig2_scale,
                                           double* nu_shape, double* nu_rate, double* alpha_a,
                                           double* alpha_b, double* sig2_true, double* tau_true,
                                           double* alpha_true, int* P, int* N, int* nsamp,
                                           int* burn, double* runtime, bool* ortho, int* niter,
                                           bool*)
{
    const auto outputs = triangle_outputs(beta, u, omega, shape, sig2, tau, alpha, P);
    const GibbsParameters par = host_parameters(sig2_shape, sig2_scale, nu_shape, nu_rate,
                                                alpha_a, alpha_b, sig2_true, tau_true,
                                                alpha_true);
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime,
                     [&](RegressionFrame<7>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        return bridge_regression_improved(o[0], o[1], o[2], o[3], o[4], o[5], o[6], yv, Xv, par,
                                          static_cast<uint32_t>(burn[0]), flag_set(ortho),
                                          niter[0]);
    });
}
