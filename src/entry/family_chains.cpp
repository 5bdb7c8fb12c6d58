// The robust and count families: their likelihoods built from the entry's
// arguments and run on the normal-mixture chain of any likelihood.
#include "entry/family_chains.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "likelihood/negative_binomial.h"
#include "likelihood/poisson.h"
#include "likelihood/scale_mixture.h"
#include "sampler/likelihood_chain.h"

namespace {

// Passed as the layout's third value when the "fast" setting is on; nullptr takes its place for
// the Cholesky draw.
const char* const kFastTail = "Using the fast Gaussian coefficient draw.\n";

// The variance of y about its mean, where a chain of t or Laplace errors
// starts sig2 (with the coefficients at 0).
double start_scale(const Frame<double>& y)
{
    // Two passes, the mean and then the squared deviations: y = 1, 2, 3 gives mean 2, ss 2 and a
    // variance of 2 / 2 = 1.
    const uint32_t N = y.rows;
    double mean = 0.0, ss = 0.0;
    for (uint32_t i = 0; i < N; ++i) mean += y(i) / N;
    for (uint32_t i = 0; i < N; ++i) ss += (y(i) - mean) * (y(i) - mean);
    // N is unsigned, so the test also keeps N - 1 from wrapping at N = 0; with fewer than two
    // values there is no spread to measure and 1 stands in.
    const double v = N > 1 ? ss / (N - 1) : 1.0;
    // A constant y gives 0, and overflow or a NaN in y gives a non-finite v; each falls back to 1,
    // so the result is strictly positive and finite.
    return v > 0.0 && std::isfinite(v) ? v : 1.0;
}

// A parameter held when its setting is > 0, else sampled under the gamma
// prior of its companion setting.
struct HeldOrSampled {
    // A value of 0 marks the parameter as sampled; shape and rate then matter.
    double value, shape, rate;
};

// Reads both settings even when the value is held, but checks the prior's signs only when it will
// be used.
HeldOrSampled held_or_sampled(SEXP settings, const char* name, const char* prior_name)
{
    const double value = real_scalar(setting(settings, name), name);
    const Frame<double> prior = real_vector(setting(settings, prior_name), prior_name, 2);
    // Written as negated comparisons so that a NaN value counts as not held and a NaN prior is
    // refused.
    if (!(value > 0.0) && !(prior(0) > 0.0 && prior(1) > 0.0))
        throw std::invalid_argument(std::string("'") + prior_name +
                                    "' must be two positive numbers");
    // Negative and NaN values collapse to exactly 0, which run_family relies on when it compares
    // the value with 0.0.
    return {value > 0.0 ? value : 0.0, prior(0), prior(1)};
}

// The draws of a family parameter at the stored iterations, from its value
// after every augmentation: stored draw k is iteration first + thin k.
void stored_draws(Frame<double> out, const std::vector<double>& every, uint64_t first,
                  uint32_t thin)
{
    // With first = 100 and thin = 5, slot 2 takes every[110]. The product is formed in 64 bits so
    // it cannot wrap, and a slot past the end of the record becomes NaN.
    for (uint32_t k = 0; k < out.mats; ++k) {
        const uint64_t i = first + uint64_t(thin) * k;
        out[k](0) = i < every.size() ? every[i] : NAN;
    }
}

}

double run_family(CallOutputs& out, ChainArguments& a, SEXP data, SEXP settings,
                  const std::string& family)
{
    const Frame<double> p = real_vector(setting(settings, "prior"), "prior", 6);
    const Frame<double> k = real_vector(setting(settings, "known"), "known", 3);
    // Filled by position, so the order of both vectors must match the field order of
    // GibbsParameters.
    const GibbsParameters par{p(0), p(1), p(2), p(3), p(4), p(5), k(0), k(1), k(2)};
    const bool intercept = flag_arg(setting(settings, "intercept"), "intercept");
    const bool fast = flag_arg(setting(settings, "fast"), "fast");

    std::unique_ptr<Likelihood> likelihood;
    // Non-owning views of the object that likelihood owns, kept because the family's own draws are
    // read through the concrete type after the run. At most one is set.
    ScaleMixtureLikelihood* robust = nullptr;
    NegativeBinomialLikelihood* counts = nullptr;
    // The nonzero value keeps a family without an extra parameter from looking sampled below.
    HeldOrSampled extra{1.0, 0.0, 0.0};
    const char* title = nullptr;
    if (family == "student_t" || family == "laplace") {
        const bool t = family == "student_t";
        if (t) extra = held_or_sampled(settings, "df", "df_prior");
        auto l = std::make_unique<ScaleMixtureLikelihood>(
            a.X, a.y, intercept,
            ErrorSpec{t ? ErrorLaw::student_t : ErrorLaw::laplace, extra.value, extra.shape,
                      extra.rate},
            a.control.build);
        robust = l.get();
        likelihood = std::move(l);
        title = t ? "Bridge regression with t errors (mix. of normals):"
                  : "Bridge regression with Laplace errors (mix. of normals):";
    } else if (family == "negative_binomial" || family == "poisson") {
        const Frame<double> offset =
            real_vector(list_element(data, "data", "offset"), "offset", a.X.rows);
        if (family == "poisson") {
            likelihood = std::make_unique<PoissonLikelihood>(a.X, a.y, offset, intercept,
                                                             a.control.build);
            title = "Bridge Poisson regression (Fisher-scoring Metropolis-Hastings, mix. of normals):";
        } else {
            extra = held_or_sampled(settings, "size", "size_prior");
            auto l = std::make_unique<NegativeBinomialLikelihood>(
                a.X, a.y, offset, intercept, CountSpec{extra.value, extra.shape, extra.rate},
                a.control.build);
            counts = l.get();
            likelihood = std::move(l);
            title = "Bridge negative binomial regression (Polya-Gamma, mix. of normals):";
        }
    } else {
        // Raised before any output is requested from out.
        throw std::invalid_argument("'family' must be \"gaussian\", \"binomial\", "
                                    "\"student_t\", \"laplace\", \"negative_binomial\" or "
                                    "\"poisson\"");
    }
    // Laplace also sets robust, hence the check on the family name.
    const bool sampled_extra = ((robust && family == "student_t") || counts) && extra.value == 0.0;

    Trace& trace = a.trace;
    trace.beta = a.chain(out, "beta", a.nsamp, 0.0);
    if (intercept) trace.intercept = out.scalar_chain("intercept", a.nsamp, 0.0);
    trace.lambda = a.chain(out, "lambda", a.latent, 1.0);
    trace.tau = out.scalar_chain("tau", a.nsamp, 0.0);
    trace.alpha = out.scalar_chain("alpha", a.nsamp, 0.0);
    // The first iteration's augmentation reads sig2 from slot 0.
    if (robust) trace.sig2 = out.scalar_chain("sig2", a.nsamp, start_scale(a.y));
    Frame<double> extra_draws;
    if (sampled_extra)
        extra_draws = out.scalar_chain(family == "student_t" ? "df" : "size", a.nsamp, NAN);

    // One iteration more than the reported burn-in is run, and the sum is taken in 64 bits so that
    // the largest burn cannot wrap to 0.
    const RunLayout layout{title, false, fast ? kFastTail : nullptr, a.burn,
                           uint64_t(a.burn) + 1};
    double seconds = 0.0;
    {
        // The inner block ends this object's life as soon as the chain returns or throws, before
        // the results are gathered.
        CallRandomState state;
        seconds = run_likelihood_chain(*likelihood, trace, par, layout,
                                       fast ? CoefficientDraw::fast : CoefficientDraw::cholesky,
                                       a.control);
    }
    a.likelihood_parameter = likelihood->own_parameter();
    // Zero-based index of the augmentation behind slot 0. A fresh run with burn = 100 runs 101
    // iterations first, so it is 100; a resumed run with burn = 0 and thin = 5 stores its first
    // draw after five, so it is 4.
    const uint64_t first =
        (a.control.resume ? uint64_t(a.burn) + a.control.thin : layout.burn_iterations) - 1;
    if (sampled_extra)
        stored_draws(extra_draws, robust ? robust->df_draws() : counts->size_draws(), first,
                     a.control.thin);
    return seconds;
}
