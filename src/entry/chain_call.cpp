// The one .Call entry of the Gibbs chains, through which the R layer runs
// every chain: bridge_chain_call(data, settings). The same drivers as the
// host entries bridge_regression, bridge_reg_stable(_fast),
// bridge_regression_improved, bridge_reg_stable_improved and
// bridge_reg_logistic, on R's vectors in place: for the same arguments and
// seed it gives their draws.
//
// data: list(y = <N doubles>, X = <N x P double matrix>, and for the
// binomial family n = <N trials>; optionally setup = the set-up of
// bridge_setup_call on the same X and y and build, whose model the linear
// model's chains read instead of building one, entry/chain_setup.h).
// settings, a named list:
//   family     "gaussian" or "binomial"
//   mixture    "triangles" or "normals" (the binomial family: "normals")
//   chain      "original" or "improved", or for the normal mixture
//              "collapsed": the improved chain with tau and sig2 drawn with
//              the coefficients integrated out and the quantile move of
//              alpha, or "transport": the same with the transport move of
//              (alpha, tau) instead (not read for the binomial family,
//              whose one chain draws alpha and tau jointly)
//   prior      sig2_shape, sig2_scale, nu_shape, nu_rate, alpha_a, alpha_b
//              (the binomial family: the last four)
//   known      sig2, tau, alpha (binomial: tau, alpha); a value > 0 holds
//              the parameter
//   nsamp, burn (as the drivers count it), thin (iterations per stored draw)
//   keep_latent  whether the latent variables are returned for every
//              stored draw, or only their last state
//   build      "standard" (the model of the host entries, the same draws),
//              "lean" or "wide" (ModelBuild, model/bridge_regression.h)
//   ortho      (gaussian) the orthogonal-design chain
//   niter      (triangles) extra coefficient sweeps per iteration
//   fast       (original normals, binomial) the O(N^2 P) coefficient draw;
//              the improved normal chain takes it itself when P > N
//   intercept  (binomial) sample an intercept with a flat prior
//   fast_kernels  (optional, improved and collapsed chains of the linear
//              model) the faster kernels (GibbsControl::fast_kernels):
//              the same chain in law, another stream of draws
//   resume     (optional) the "state" of an earlier run (below): the chain
//              continues from it, takes no starting values, runs `burn`
//              iterations and stores the state `thin` iterations on as its
//              first draw; with burn 0 and the random stream as the earlier
//              run left it, the draws are those that run would have made
//              next
//   progress   (optional) an R function f(iterations, sampling), called now
//              and then with the iterations run since its last call and
//              whether they were of the sampling phase; in all, it is told
//              burn + (nsamp - 1) * thin iterations, as the driver counts
//              burn (entry/progress_callback.h). An error or interrupt in
//              it ends the call as that condition; the draws do not depend
//              on it
//   progress_seconds  (with progress) the least time between two calls
//   draws, draws_at, draw_scale  (optional) arrays [draw, chain,
//              coefficient] that the chain writes its coefficients (divided
//              by draw_scale) and kept latent variables into, in place, at
//              row draws_at[1] and chain draws_at[2] (entry/draw_sink_arg.h);
//              those are then not among the outputs
// Returns the chains as a named list: P x nsamp matrices for
// per-coefficient quantities (beta, u, omega, shape or lambda), vectors
// for scalars (sig2, tau, alpha, or intercept, tau, alpha), and runtime.
// What the run reports besides its draws is data, in attributes of the
// list: "out_of_bounds", the truncated-normal draws that could not be
// placed inside their interval and took its midpoint, and "error", the
// message of an error that ended the sampling early (the draws made until
// then are returned), absent when there was none; "state", where the chain
// stands after its last draw (entry/chain_state_value.h), absent after an
// error or without draws; "nonfinite", with draws, c(draw, coefficient,
// value) of the first coefficient draw that is not finite, if there is
// one. Arguments that cannot be read are an R error of
// class "tarnwick_entry_error".
#include <cstdint>
#include <stdexcept>
#include <string>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "entry/chain_arguments.h"
#include "entry/chain_state_value.h"
#include "entry/family_chains.h"
#include "host/event_tally.h"
#include "sampler/logistic_chain.h"
#include "sampler/normal_chains.h"
#include "sampler/run_settings.h"
#include "sampler/trace.h"
#include "sampler/triangle_chains.h"

namespace {

// One of the choices of a string setting.
std::string choice(SEXP settings, const char* name, const char* a, const char* b)
{
    const std::string value = string_arg(setting(settings, name), name);
    if (value != a && value != b)
        throw std::invalid_argument(std::string("'") + name + "' must be \"" + a + "\" or \"" +
                                    b + "\"");
    return value;
}

GibbsParameters gaussian_parameters(SEXP settings)
{
    const Frame<double> p = real_vector(setting(settings, "prior"), "prior", 6);
    const Frame<double> k = real_vector(setting(settings, "known"), "known", 3);
    return {p(0), p(1), p(2), p(3), p(4), p(5), k(0), k(1), k(2)};
}

// The chains of the linear model that follow its latent ones: sig2, tau
// and alpha.
void scale_chains(CallOutputs& out, ChainArguments& a)
{
    a.trace.sig2 = out.scalar_chain("sig2", a.nsamp, 0.0);
    a.trace.tau = out.scalar_chain("tau", a.nsamp, 0.0);
    a.trace.alpha = out.scalar_chain("alpha", a.nsamp, 0.0);
}

double run_triangles(CallOutputs& out, ChainArguments& a, SEXP settings, bool improved)
{
    const GibbsParameters p = gaussian_parameters(settings);
    const bool ortho = flag_arg(setting(settings, "ortho"), "ortho");
    const int niter = int_scalar(setting(settings, "niter"), "niter");
    Trace& t = a.trace;
    t.beta = a.chain(out, "beta", a.nsamp, 0.0);
    t.u = a.chain(out, "u", a.latent, 0.0);
    t.omega = a.chain(out, "omega", a.latent, 1.0);
    t.shape = a.chain(out, "shape", a.latent, 0.0);
    scale_chains(out, a);
    CallRandomState state;
    if (improved)
        return bridge_regression_improved(t.beta, t.u, t.omega, t.shape, t.sig2, t.tau, t.alpha,
                                          a.y, a.X, p, a.burn, ortho, niter, a.control);
    if (ortho)
        return bridge_regression_ortho(t.beta, t.u, t.omega, t.shape, t.sig2, t.tau, t.alpha,
                                       a.y, a.X, p.sig2_shape, p.sig2_scale, p.nu_shape,
                                       p.nu_rate, p.alpha_a, p.alpha_b, p.sig2_true, p.tau_true,
                                       p.alpha_true, a.burn, a.control);
    return bridge_regression(t.beta, t.u, t.omega, t.shape, t.sig2, t.tau, t.alpha, a.y, a.X,
                             p.sig2_shape, p.sig2_scale, p.nu_shape, p.nu_rate, p.alpha_a,
                             p.alpha_b, p.sig2_true, p.tau_true, p.alpha_true, a.burn, niter,
                             false, a.control);
}

double run_normals(CallOutputs& out, ChainArguments& a, SEXP settings, bool improved,
                   GlobalMoves moves)
{
    const GibbsParameters p = gaussian_parameters(settings);
    const bool ortho = flag_arg(setting(settings, "ortho"), "ortho");
    const bool fast = !improved && flag_arg(setting(settings, "fast"), "fast");
    Trace& t = a.trace;
    t.beta = a.chain(out, "beta", a.nsamp, 0.0);
    t.lambda = a.chain(out, "lambda", a.latent, 1.0);
    scale_chains(out, a);
    CallRandomState state;
    if (improved)
        return bridge_regression_stable_improved(t.beta, t.lambda, t.sig2, t.tau, t.alpha, a.y,
                                                 a.X, p, a.burn, ortho, a.control, moves);
    const auto driver = ortho  ? bridge_regression_stable_ortho
                        : fast ? bridge_regression_stable_fast
                               : bridge_regression_stable;
    return driver(t.beta, t.lambda, t.sig2, t.tau, t.alpha, a.y, a.X, p.sig2_shape,
                  p.sig2_scale, p.nu_shape, p.nu_rate, p.alpha_a, p.alpha_b, p.sig2_true,
                  p.tau_true, p.alpha_true, a.burn, a.control);
}

double run_binomial(CallOutputs& out, ChainArguments& a, SEXP data, SEXP settings)
{
    choice(settings, "mixture", "normals", "normals");
    const Frame<double> n = real_vector(list_element(data, "data", "n"), "n", a.X.rows);
    const Frame<double> prior = real_vector(setting(settings, "prior"), "prior", 4);
    const Frame<double> known = real_vector(setting(settings, "known"), "known", 2);
    const LogisticRun run{prior(0), prior(1), prior(2), prior(3), known(0), known(1), a.burn,
                          flag_arg(setting(settings, "intercept"), "intercept"),
                          flag_arg(setting(settings, "fast"), "fast")};
    Trace& t = a.trace;
    t.beta = a.chain(out, "beta", a.nsamp, 0.0);
    t.intercept = out.scalar_chain("intercept", a.nsamp, 0.0);
    t.lambda = a.chain(out, "lambda", a.latent, 1.0);
    t.tau = out.scalar_chain("tau", a.nsamp, 0.0);
    t.alpha = out.scalar_chain("alpha", a.nsamp, 0.0);
    CallRandomState state;
    return bridge_regression_logistic(t.beta, t.intercept, t.lambda, t.tau, t.alpha, a.y, n,
                                      a.X, run, a.control);
}

}

extern "C" SEXP bridge_chain_call(SEXP data, SEXP settings)
{
    return call_entry([&](CallOutputs& out) {
        ChainArguments a(data, settings);
        EventTally tally;
        double runtime = 0.0;
        const std::string family = string_arg(setting(settings, "family"), "family");
        if (family == "binomial") {
            runtime = run_binomial(out, a, data, settings);
        } else if (family != "gaussian") {
            runtime = run_family(out, a, data, settings, family);
        } else {
            const bool triangles =
                choice(settings, "mixture", "triangles", "normals") == "triangles";
            const std::string chain = string_arg(setting(settings, "chain"), "chain");
            const bool collapsed = chain == "collapsed" || chain == "transport";
            if (chain != "original" && chain != "improved" && (triangles || !collapsed))
                throw std::invalid_argument(
                    triangles
                        ? "'chain' must be \"original\" or \"improved\""
                        : "'chain' must be \"original\", \"improved\", \"collapsed\" or \"transport\"");
            if (triangles)
                runtime = run_triangles(out, a, settings, chain == "improved");
            else
                runtime = run_normals(out, a, settings, chain != "original",
                                      chain == "transport"   ? GlobalMoves::transport
                                      : chain == "collapsed" ? GlobalMoves::collapsed
                                                             : GlobalMoves::given_beta);
        }
        out.vector("runtime", 1, 0.0)(0) = runtime;
        out.attach("out_of_bounds", tally.count(SamplerEvent::tnorm_out_of_bounds));
        if (a.sink.sink.nonfinite) out.attach("nonfinite", a.sink.nonfinite());
        if (!a.error.empty())
            out.attach("error", a.error);
        else if (a.nsamp > 0) {
            ChainState last = export_state(a.trace.slot(a.nsamp - 1));
            last.likelihood_parameter = a.likelihood_parameter;
            out.attach("state", chain_state_value(last));
        }
    });
}
