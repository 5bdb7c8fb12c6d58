// The mixing chain of the mixture of normals and its host entry
// bridge_reg_stable_improved, whose arguments are those of
// bridge_reg_stable.
#include <stdexcept>

#include "entry/entries.h"
#include "entry/improved_samplers.h"
#include "entry/regression_entry.h"
#include "entry/scale_steps.h"
#include "entry/scheme_draws.h"
#include "host/flag.h"
#include "sampler/alpha_quantile_move.h"
#include "sampler/collapsed_scale.h"

namespace {

const char* const kTitle = "Bridge Regression (mix. of normals, joint alpha-tau draws):";
const char* const kFastTail = "Using the fast Gaussian coefficient draw.\n";
// Proposals of the quantile move of alpha per iteration and their step on
// ln alpha: about a quarter of the proposals were accepted at N = 100,
// P = 500 (bench/wide.R), where smaller steps gave no more effective draws.
const int kQuantileProposals = 3;
const double kQuantileStep = 0.1;
const char* const kCollapsedTail =
    "Using the fast Gaussian coefficient draw.\n"
    "Drawing tau and sig2 with the coefficients integrated out.\n";

// One iteration: (alpha, tau) given the previous coefficients; sig2; the
// lambdas given the coefficients and the new (alpha, tau); the
// coefficients given the lambdas; the non-centred tau step, which leaves
// the lambdas (the precisions of z = beta / tau) as they are. With
// collapse, tau and sig2 are drawn given the lambdas with the coefficients
// integrated out, and then the coefficients (sampler/collapsed_scale.h),
// in place of sig2 given the coefficients; the iteration ends with the
// quantile move of alpha (sampler/alpha_quantile_move.h), which the
// lambdas of the next iteration, drawn afresh, follow.
class ImprovedStableScheme {
public:
    ImprovedStableScheme(const StableFrames& frames, bool collapse)
        : f_(frames), collapse_(collapse)
    {
    }

    void start(BridgeRegression& model)
    {
        if (collapse_ && model.has_rows()) pivot_ = quantile_pivot(model.X, model.y);
    }
    void initial(BridgeRegression&, RNG&) {}

    void iterate(BridgeRegression& model, RNG& r, uint32_t prev, uint32_t next)
    {
        draw_alpha_tau(model, r, f_.chain, f_.par, prev, next);
        if (collapse_) {
            collapsed_iteration(model, r, prev, next);
            return;
        }
        draw_sig2(model, r, f_.chain, f_.par, prev, next);

        const double tau = f_.chain.tau[next](0);
        const double alpha = f_.chain.alpha[next](0);
        const double sig2 = f_.chain.sig2[next](0);
        Frame<double> lambda = slot(f_.lambda, next);
        model.sample_lambda(lambda, f_.chain.beta[prev], alpha, tau, r);
        draw_gaussian_coefficients(model, r, f_.chain.beta[next], lambda, alpha, sig2, tau,
                                   f_.ortho, f_.fast);
        interweave_tau(model, r, f_.chain, f_.par, next);
    }

private:
    void collapsed_iteration(BridgeRegression& model, RNG& r, uint32_t prev, uint32_t next)
    {
        const GibbsChain& c = f_.chain;
        const GibbsParameters& p = f_.par;
        if (!model.has_rows())
            throw std::runtime_error("the collapsed scale step needs the rows of X");
        // The first iteration has no sig2 to start from: one given the
        // coefficients.
        if (!(c.sig2[prev](0) > 0.0)) draw_sig2(model, r, c, p, prev, prev);
        const double alpha = c.alpha[next](0);
        Frame<double> lambda = slot(f_.lambda, next);
        model.sample_lambda(lambda, c.beta[prev], alpha, c.tau[next](0), r);
        const ScalePriors priors{alpha, p.nu_shape, p.nu_rate, p.sig2_shape, p.sig2_scale};
        const Scales s = collapsed_scale_step(model.X, model.y, lambda, c.beta[next],
                                              {c.tau[next](0), c.sig2[prev](0)},
                                              {p.tau_known(), p.sig2_known()}, priors, r);
        c.tau[next](0) = s.tau;
        c.sig2[next](0) = s.sig2;
        interweave_tau(model, r, c, p, next);
        if (p.alpha_known()) return;
        const AlphaTauPrior at{p.alpha_a, p.alpha_b, p.nu_shape, p.nu_rate};
        const AlphaTau q = alpha_quantile_move(c.beta[next], alpha, c.tau[next](0), model.X,
                                               model.y, s.sig2, pivot_, at, p.tau_known(),
                                               kQuantileProposals, kQuantileStep, r);
        c.alpha[next](0) = q.alpha;
        if (!p.tau_known()) c.tau[next](0) = q.tau;
    }

    StableFrames f_;
    bool collapse_;
    double pivot_ = 0.0;
};

}

double bridge_regression_stable_improved(Frame<double>& beta, Frame<double>& lambda,
                                         Frame<double>& sig2, Frame<double>& tau,
                                         Frame<double>& alpha, const Frame<double>& y,
                                         const Frame<double>& X, const GibbsParameters& par,
                                         uint32_t burn, bool ortho,
                                         const GibbsControl& control, bool collapse)
{
    collapse = collapse && !ortho;
    const bool fast = !ortho && X.cols > X.rows;
    const GibbsChain chain{beta, sig2, tau, alpha};
    const char* tail = collapse ? kCollapsedTail : fast ? kFastTail : nullptr;
    const GibbsLayout layout{kTitle, ortho, tail, burn, uint64_t(burn) + 1};
    ImprovedStableScheme scheme({chain, lambda, par, ortho, fast}, collapse);
    return run_gibbs(scheme, layout, chain, par, y, X, control);
}

extern "C" void bridge_reg_stable_improved(double* beta, double* lambda, double* sig2,
                                           double* tau, double* alpha, double* y, double* X,
                                           double* sig2_shape, double* sig2_scale,
                                           double* nu_shape, double* nu_rate, double* alpha_a,
                                           double* alpha_b, double* sig2_true, double* tau_true,
                                           double* alpha_true, int* P, int* N, int* nsamp,
                                           int* burn, double* runtime, bool* ortho)
{
    const auto outputs = stable_outputs(beta, lambda, sig2, tau, alpha, P);
    const GibbsParameters par = host_parameters(sig2_shape, sig2_scale, nu_shape, nu_rate,
                                                alpha_a, alpha_b, sig2_true, tau_true,
                                                alpha_true);
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime,
                     [&](RegressionFrame<5>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        return bridge_regression_stable_improved(o[0], o[1], o[2], o[3], o[4], yv, Xv, par,
                                                 static_cast<uint32_t>(burn[0]),
                                                 flag_set(ortho));
    });
}
