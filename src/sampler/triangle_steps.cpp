// The steps of the mixture of triangles.
#include "sampler/triangle_steps.h"

#include "host/interrupt.h"
#include "model/box_coordinate_sweep.h"
#include "prior/triangle_mixture.h"
#include "rng/rng.h"

void BoxStep::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    const double tau = next.tau(0);
    const double alpha = alpha_ == AlphaSlot::next ? next.alpha(0) : prev.alpha(0);
    Frame<double> slices = prev.u;
    if (!par_.tau_known() || !par_.alpha_known()) {
        bridge_prior::sample_u_marg(next.u, prev.beta, tau, alpha, r);
        slices = next.u;
    }
    Frame<double> shape = next.shape;
    bridge_prior::sample_omega(next.omega, &shape, prev.beta, slices, tau, alpha, r);
    bridge_prior::sample_u(next.u, prev.beta, next.omega, tau, alpha, r);
}

void RotatedBoxCoefficients::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    model_.sample_beta(next.beta, prev.beta, next.u, next.omega, next.sig2(0), next.tau(0),
                       prev.alpha(0), r, niter_, use_hmc_);
}

void OrthoBoxCoefficients::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    model_.sample_beta_ortho(next.beta, prev.beta, next.u, next.omega, next.sig2(0), next.tau(0),
                             prev.alpha(0), r, 0);
}

// The coordinate sweep is not pinned by correlated predictors as the
// rotated sweep is; when P <= N the rotated sweep follows it, which moves
// along the directions of the data the coordinates cannot (on diabetes it
// gives the slowest coefficient 5 times the effective draws); when P > N
// it costs several times the coordinate sweep for little.
BoxSweepCoefficients::BoxSweepCoefficients(BridgeRegression& model, int niter, bool fast)
    : model_(model), niter_(niter), bounds_(model.P, 1, 1),
      rotated_(model.P <= model.y.rows && model.rotated_rss)
{
    if (rotated_ && fast) fast_rotated_ = std::make_unique<RotatedBoxSweep>(model);
}

void BoxSweepCoefficients::run(const ChainSlot& prev, const ChainSlot& next, RNG& r)
{
    bridge_prior::box_bounds(bounds_, next.u, next.omega, next.tau(0), next.alpha(0));
    Frame<double> beta = next.beta;
    if (next.beta.data != prev.beta.data) beta.copy(prev.beta);
    const double sig2 = next.sig2(0);
    // niter sweeps can take hours: the host is asked between them.
    PollMeter meter;
    const double work = double(model_.P) * (model_.P + 8) * (rotated_ ? 2 : 1);
    for (int k = 0; k <= (niter_ > 0 ? niter_ : 0); ++k) {
        box_coordinate_sweep(model_, beta, bounds_, sig2, r);
        if (fast_rotated_)
            fast_rotated_->run(beta, bounds_, sig2, r);
        else if (rotated_)
            model_.rtnorm_gibbs_wrapper(beta, sig2, bounds_, r);
        meter.add(work);
    }
}
