// The .Call entries of the Gibbs samplers and of EM, which the R layer
// uses: the same drivers as the host entries bridge_regression,
// bridge_reg_stable(_fast), bridge_regression_improved,
// bridge_reg_stable_improved, bridge_reg_logistic and bridge_EM, on R's
// vectors in place. For the same arguments and seed they give the same
// draws.
//
// Arguments common to the linear-model samplers: y (N), X (an N x P
// matrix), prior (sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a,
// alpha_b), known (sig2, tau, alpha; a value > 0 holds the parameter),
// nsamp, burn (as the drivers count it), ortho, then the driver's own
// (niter, fast, or none for bridge_reg_stable_improved_call, which takes
// the fast coefficient draw itself when P > N, and for
// bridge_reg_stable_collapsed_call), then thin (iterations per
// stored draw), keep_latent (whether the latent variables are returned
// for every stored draw, or only their last state) and build: "standard"
// builds the model as the host entries do (the same draws), "lean" and
// "wide" as ModelBuild says (model/bridge_regression.h). Each returns a
// list of its chains: P x nsamp matrices for per-coefficient quantities,
// vectors for scalars, and runtime. An error of the sampling phase is an
// R error.
//
// bridge_reg_logistic_call takes y (successes), n (trials), X, prior
// (nu_shape, nu_rate, alpha_a, alpha_b), known (tau, alpha), nsamp, burn,
// intercept, fast, thin, keep_latent and build, and returns beta,
// intercept, lambda, tau, alpha and runtime.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "entry/gibbs_control.h"
#include "entry/improved_samplers.h"
#include "entry/logistic_sampler.h"
#include "entry/stable_sampler.h"
#include "entry/triangle_sampler.h"
#include "host/console.h"
#include "matrix/block.h"
#include "model/em.h"

namespace {

ModelBuild build_arg(SEXP x)
{
    const std::string build = string_arg(x, "build");
    if (build == "standard") return ModelBuild::standard;
    if (build == "lean") return ModelBuild::lean;
    if (build == "wide") return ModelBuild::wide;
    throw std::invalid_argument("'build' must be \"standard\", \"lean\" or \"wide\"");
}

// thin and build, and errors of the sampling phase raised to R.
GibbsControl control_args(SEXP thin, SEXP build)
{
    GibbsControl control;
    control.thin = static_cast<uint32_t>(int_scalar(thin, "thin", 1));
    control.raise_errors = true;
    control.build = build_arg(build);
    return control;
}

// The draws kept of a latent variable: all, or the last state only.
uint32_t latent_slots(bool keep_latent, uint32_t nsamp)
{
    return keep_latent || nsamp == 0 ? nsamp : 1;
}

// The arguments that every linear-model sampler call reads.
struct SamplerArguments {
    Frame<double> X, y, prior, known;
    uint32_t nsamp, burn;
    bool ortho, keep_latent;
    GibbsControl control;

    SamplerArguments(SEXP y_, SEXP X_, SEXP prior_, SEXP known_, SEXP nsamp_, SEXP burn_,
                     SEXP ortho_, SEXP thin_, SEXP keep_latent_, SEXP build_)
        : X(real_matrix(X_, "X")), y(real_vector(y_, "y", X.rows)),
          prior(real_vector(prior_, "prior", 6)), known(real_vector(known_, "known", 3)),
          nsamp(count_arg(nsamp_, "nsamp")),
          burn(count_arg(burn_, "burn")), ortho(flag_arg(ortho_, "ortho")),
          keep_latent(flag_arg(keep_latent_, "keep_latent")), control(control_args(thin_, build_))
    {
    }

    uint32_t P() const { return X.cols; }
    uint32_t latent() const { return latent_slots(keep_latent, nsamp); }
    GibbsParameters parameters() const
    {
        const Frame<double>& p = prior;
        const Frame<double>& k = known;
        return {p(0), p(1), p(2), p(3), p(4), p(5), k(0), k(1), k(2)};
    }
};

// The outputs of the triangle mixture, in the order of the list returned.
struct TriangleOutputs {
    Frame<double> beta, u, omega, shape, sig2, tau, alpha, runtime;

    TriangleOutputs(CallOutputs& out, const SamplerArguments& a)
        : beta(out.chain("beta", a.P(), a.nsamp, 0.0)), u(out.chain("u", a.P(), a.latent(), 0.0)),
          omega(out.chain("omega", a.P(), a.latent(), 1.0)),
          shape(out.chain("shape", a.P(), a.latent(), 0.0)),
          sig2(out.scalar_chain("sig2", a.nsamp, 0.0)), tau(out.scalar_chain("tau", a.nsamp, 0.0)),
          alpha(out.scalar_chain("alpha", a.nsamp, 0.0)), runtime(out.vector("runtime", 1, 0.0))
    {
    }
};

// The outputs of the normal mixture.
struct StableOutputs {
    Frame<double> beta, lambda, sig2, tau, alpha, runtime;

    StableOutputs(CallOutputs& out, const SamplerArguments& a)
        : beta(out.chain("beta", a.P(), a.nsamp, 0.0)),
          lambda(out.chain("lambda", a.P(), a.latent(), 1.0)),
          sig2(out.scalar_chain("sig2", a.nsamp, 0.0)), tau(out.scalar_chain("tau", a.nsamp, 0.0)),
          alpha(out.scalar_chain("alpha", a.nsamp, 0.0)), runtime(out.vector("runtime", 1, 0.0))
    {
    }
};

}

extern "C" SEXP bridge_regression_call(SEXP y_, SEXP X_, SEXP prior_, SEXP known_, SEXP nsamp_,
                                       SEXP burn_, SEXP ortho_, SEXP niter_, SEXP thin_,
                                       SEXP keep_latent_, SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const SamplerArguments a(y_, X_, prior_, known_, nsamp_, burn_, ortho_, thin_,
                                 keep_latent_, build_);
        const int niter = int_scalar(niter_, "niter");
        const GibbsParameters p = a.parameters();
        TriangleOutputs o(out, a);
        CallRandomState state;
        if (a.ortho)
            o.runtime(0) = bridge_regression_ortho(
                o.beta, o.u, o.omega, o.shape, o.sig2, o.tau, o.alpha, a.y, a.X, p.sig2_shape,
                p.sig2_scale, p.nu_shape, p.nu_rate, p.alpha_a, p.alpha_b, p.sig2_true,
                p.tau_true, p.alpha_true, a.burn, a.control);
        else
            o.runtime(0) = bridge_regression(
                o.beta, o.u, o.omega, o.shape, o.sig2, o.tau, o.alpha, a.y, a.X, p.sig2_shape,
                p.sig2_scale, p.nu_shape, p.nu_rate, p.alpha_a, p.alpha_b, p.sig2_true,
                p.tau_true, p.alpha_true, a.burn, niter, false, a.control);
    });
}

extern "C" SEXP bridge_regression_improved_call(SEXP y_, SEXP X_, SEXP prior_, SEXP known_,
                                                SEXP nsamp_, SEXP burn_, SEXP ortho_,
                                                SEXP niter_, SEXP thin_, SEXP keep_latent_,
                                                SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const SamplerArguments a(y_, X_, prior_, known_, nsamp_, burn_, ortho_, thin_,
                                 keep_latent_, build_);
        const int niter = int_scalar(niter_, "niter");
        TriangleOutputs o(out, a);
        CallRandomState state;
        o.runtime(0) = bridge_regression_improved(o.beta, o.u, o.omega, o.shape, o.sig2, o.tau,
                                                  o.alpha, a.y, a.X, a.parameters(), a.burn,
                                                  a.ortho, niter, a.control);
    });
}

extern "C" SEXP bridge_reg_stable_call(SEXP y_, SEXP X_, SEXP prior_, SEXP known_, SEXP nsamp_,
                                       SEXP burn_, SEXP ortho_, SEXP fast_, SEXP thin_,
                                       SEXP keep_latent_, SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const SamplerArguments a(y_, X_, prior_, known_, nsamp_, burn_, ortho_, thin_,
                                 keep_latent_, build_);
        const bool fast = flag_arg(fast_, "fast");
        const GibbsParameters p = a.parameters();
        StableOutputs o(out, a);
        const auto driver = a.ortho ? bridge_regression_stable_ortho
                            : fast  ? bridge_regression_stable_fast
                                    : bridge_regression_stable;
        CallRandomState state;
        o.runtime(0) = driver(o.beta, o.lambda, o.sig2, o.tau, o.alpha, a.y, a.X, p.sig2_shape,
                              p.sig2_scale, p.nu_shape, p.nu_rate, p.alpha_a, p.alpha_b,
                              p.sig2_true, p.tau_true, p.alpha_true, a.burn, a.control);
    });
}

namespace {

// The mixing normal-mixture chain, with collapse its tau and sig2 drawn
// with the coefficients integrated out (sampler/collapsed_scale.h).
SEXP stable_improved(SEXP y_, SEXP X_, SEXP prior_, SEXP known_, SEXP nsamp_, SEXP burn_,
                     SEXP ortho_, SEXP thin_, SEXP keep_latent_, SEXP build_, bool collapse)
{
    return call_entry([&](CallOutputs& out) {
        const SamplerArguments a(y_, X_, prior_, known_, nsamp_, burn_, ortho_, thin_,
                                 keep_latent_, build_);
        StableOutputs o(out, a);
        CallRandomState state;
        o.runtime(0) = bridge_regression_stable_improved(o.beta, o.lambda, o.sig2, o.tau,
                                                         o.alpha, a.y, a.X, a.parameters(),
                                                         a.burn, a.ortho, a.control, collapse);
    });
}

}

extern "C" SEXP bridge_reg_stable_improved_call(SEXP y_, SEXP X_, SEXP prior_, SEXP known_,
                                                SEXP nsamp_, SEXP burn_, SEXP ortho_,
                                                SEXP thin_, SEXP keep_latent_, SEXP build_)
{
    return stable_improved(y_, X_, prior_, known_, nsamp_, burn_, ortho_, thin_, keep_latent_,
                           build_, false);
}

extern "C" SEXP bridge_reg_stable_collapsed_call(SEXP y_, SEXP X_, SEXP prior_, SEXP known_,
                                                 SEXP nsamp_, SEXP burn_, SEXP ortho_,
                                                 SEXP thin_, SEXP keep_latent_, SEXP build_)
{
    return stable_improved(y_, X_, prior_, known_, nsamp_, burn_, ortho_, thin_, keep_latent_,
                           build_, true);
}

extern "C" SEXP bridge_reg_logistic_call(SEXP y_, SEXP n_, SEXP X_, SEXP prior_, SEXP known_,
                                         SEXP nsamp_, SEXP burn_, SEXP intercept_, SEXP fast_,
                                         SEXP thin_, SEXP keep_latent_, SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        const Frame<double> n = real_vector(n_, "n", X.rows);
        const Frame<double> prior = real_vector(prior_, "prior", 4);
        const Frame<double> known = real_vector(known_, "known", 2);
        const uint32_t nsamp = count_arg(nsamp_, "nsamp");
        const LogisticRun run{prior(0), prior(1), prior(2), prior(3), known(0), known(1),
                              count_arg(burn_, "burn"), flag_arg(intercept_, "intercept"),
                              flag_arg(fast_, "fast")};
        const uint32_t latent = latent_slots(flag_arg(keep_latent_, "keep_latent"), nsamp);
        const GibbsControl control = control_args(thin_, build_);
        const uint32_t P = X.cols;
        Frame<double> beta = out.chain("beta", P, nsamp, 0.0);
        Frame<double> intercept = out.scalar_chain("intercept", nsamp, 0.0);
        Frame<double> lambda = out.chain("lambda", P, latent, 1.0);
        Frame<double> tau = out.scalar_chain("tau", nsamp, 0.0);
        Frame<double> alpha = out.scalar_chain("alpha", nsamp, 0.0);
        Frame<double> runtime = out.vector("runtime", 1, 0.0);
        CallRandomState state;
        runtime(0) = bridge_regression_logistic(beta, intercept, lambda, tau, alpha, y, n, X, run,
                                                control);
    });
}

extern "C" SEXP bridge_EM_call(SEXP y_, SEXP X_, SEXP tau_, SEXP alpha_, SEXP lambda_max_,
                               SEXP tol_, SEXP max_iter_, SEXP use_cg_, SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        const double tau = real_scalar(tau_, "tau"), alpha = real_scalar(alpha_, "alpha");
        const double lambda_max = real_scalar(lambda_max_, "lambda_max");
        const double tol = real_scalar(tol_, "tol");
        const int max_iter = int_scalar(max_iter_, "max_iter");
        const bool use_cg = flag_arg(use_cg_, "use_cg");
        Frame<double> beta = out.vector("beta", X.cols, 0.0);
        int& work = out.integer("work", 0);
        if (use_cg) console_printf("Using conjugate gradient method.\n");
        BridgeRegression model(X, y, build_arg(build_));
        Block<double> estimate(X.cols, 1, 1);
        work = model.EM(estimate, 1.0, tau, alpha, lambda_max, tol, max_iter, use_cg);
        if (X.cols != 0) beta.copy(estimate);
    });
}
