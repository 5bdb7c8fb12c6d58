// The .Call entries of the Gibbs samplers and of EM, which the R layer
// uses: the same drivers as the host entries bridge_regression,
// bridge_reg_stable(_fast) and bridge_EM, on R's vectors in place. For the
// same arguments and seed they give the same draws.
//
// Arguments common to the samplers: y (N), X (an N x P matrix), prior
// (sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a, alpha_b), known
// (sig2, tau, alpha; a value > 0 holds the parameter), nsamp, burn (as the
// drivers count it), ortho, thin (iterations per stored draw) and
// keep_latent (whether the latent variables are returned for every stored
// draw, or only their last state) and build: "standard" builds the model
// as the host entries do (the same draws), "lean" and "wide" as
// ModelBuild says (model/bridge_regression.h). Each returns a list of its
// chains:
// P x nsamp matrices for per-coefficient quantities, vectors for scalars,
// and runtime. An error of the sampling phase is an R error.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "entry/call_frame.h"
#include "entry/call_entries.h"
#include "entry/gibbs_control.h"
#include "host/console.h"
#include "entry/stable_sampler.h"
#include "entry/triangle_sampler.h"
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

// The arguments that every sampler call reads.
struct SamplerArguments {
    Frame<double> X, y, prior, known;
    uint32_t nsamp, burn;
    bool ortho, keep_latent;
    GibbsControl control;

    SamplerArguments(SEXP y_, SEXP X_, SEXP prior_, SEXP known_, SEXP nsamp_, SEXP burn_,
                     SEXP ortho_, SEXP thin_, SEXP keep_latent_, SEXP build_)
        : X(real_matrix(X_, "X")), y(real_vector(y_, "y", X.rows)), prior(real_vector(prior_, "prior", 6)),
          known(real_vector(known_, "known", 3)), nsamp(count_arg(nsamp_, "nsamp")),
          burn(count_arg(burn_, "burn")), ortho(flag_arg(ortho_, "ortho")),
          keep_latent(flag_arg(keep_latent_, "keep_latent"))
    {
        control.thin = static_cast<uint32_t>(int_scalar(thin_, "thin", 1));
        control.raise_errors = true;
        control.build = build_arg(build_);
    }

    uint32_t P() const { return X.cols; }
    // The draws kept of a latent variable: all, or the last state only.
    uint32_t latent_slots() const { return keep_latent || nsamp == 0 ? nsamp : 1; }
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
        const Frame<double>& p = a.prior;
        const Frame<double>& k = a.known;
        const uint32_t P = a.P(), n = a.nsamp, m = a.latent_slots();
        Frame<double> beta = out.chain("beta", P, n, 0.0);
        Frame<double> u = out.chain("u", P, m, 0.0);
        Frame<double> omega = out.chain("omega", P, m, 1.0);
        Frame<double> shape = out.chain("shape", P, m, 0.0);
        Frame<double> sig2 = out.scalar_chain("sig2", n, 0.0);
        Frame<double> tau = out.scalar_chain("tau", n, 0.0);
        Frame<double> alpha = out.scalar_chain("alpha", n, 0.0);
        Frame<double> runtime = out.vector("runtime", 1, 0.0);
        CallRandomState state;
        if (a.ortho)
            runtime(0) = bridge_regression_ortho(beta, u, omega, shape, sig2, tau, alpha, a.y,
                                                 a.X, p(0), p(1), p(2), p(3), p(4), p(5), k(0),
                                                 k(1), k(2), a.burn, a.control);
        else
            runtime(0) = bridge_regression(beta, u, omega, shape, sig2, tau, alpha, a.y, a.X,
                                           p(0), p(1), p(2), p(3), p(4), p(5), k(0), k(1),
                                           k(2), a.burn, niter, false, a.control);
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
        const Frame<double>& p = a.prior;
        const Frame<double>& k = a.known;
        const uint32_t P = a.P(), n = a.nsamp;
        Frame<double> beta = out.chain("beta", P, n, 0.0);
        Frame<double> lambda = out.chain("lambda", P, a.latent_slots(), 1.0);
        Frame<double> sig2 = out.scalar_chain("sig2", n, 0.0);
        Frame<double> tau = out.scalar_chain("tau", n, 0.0);
        Frame<double> alpha = out.scalar_chain("alpha", n, 0.0);
        Frame<double> runtime = out.vector("runtime", 1, 0.0);
        const auto driver = a.ortho ? bridge_regression_stable_ortho
                            : fast  ? bridge_regression_stable_fast
                                    : bridge_regression_stable;
        CallRandomState state;
        runtime(0) = driver(beta, lambda, sig2, tau, alpha, a.y, a.X, p(0), p(1), p(2), p(3),
                            p(4), p(5), k(0), k(1), k(2), a.burn, a.control);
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
