// The mixture-of-triangles Gibbs drivers: texts, starting values, storage by
// slot, the guard, interrupts, the entry frame, and the posterior they
// sample, checked against numerical integration in R.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "entry/entries.h"
#include "sampler/normal_chains.h"
#include "entry/regression_entry.h"
#include "sampler/triangle_chains.h"
#include "host/interrupt.h"
#include "host/poll_probe.h"
#include "host/random_state.h"
#include "model/bridge_regression.h"
#include "r_session.h"
#include "r_vector.h"
#include "raised.h"
#include "rng/rng.h"

using F = Frame<double>;
using B = Block<double>;
using V = std::vector<double>;

namespace {
const double kSentinel = -7.0;

// A correlated 8 x 3 design.
struct Data {
    uint32_t N, P;
    V x, y;
    F X() { return F(x.data(), N, P); }
    F Y() { return F(y.data(), N); }
};

Data correlated()
{
    return {8,
            3,
            {1.0, 0.4, -0.8, 1.2, 0.1, -0.3, 0.9, -1.1, 0.8, 0.6, -0.5, 1.0, 0.3, -0.1,
             0.5, -0.9, -0.2, 1.1, 0.7, -0.4, 0.9, 0.2, -0.6, 0.3},
            {1.3, 0.2, -0.9, 1.6, 0.5, -0.2, 1.1, -1.4}};
}

struct Params {
    double sig2_true = 0, tau_true = 0, alpha_true = 0;
    double sig2_shape = 2, sig2_scale = 1, nu_shape = 2, nu_rate = 2, alpha_a = 1, alpha_b = 1;
};

// The seven output frames of a run, filled with a sentinel.
struct Chain {
    B beta, u, omega, shape, sig2, tau, alpha;
    Chain(uint32_t P, uint32_t nsamp, uint32_t alpha_slots)
        : beta(P, 1, nsamp), u(P, 1, nsamp), omega(P, 1, nsamp), shape(P, 1, nsamp),
          sig2(1, 1, nsamp), tau(1, 1, nsamp), alpha(1, 1, alpha_slots)
    {
        for (B* b : all()) b->fill(kSentinel);
    }
    Chain(uint32_t P, uint32_t nsamp) : Chain(P, nsamp, nsamp) {}
    std::vector<B*> all() { return {&beta, &u, &omega, &shape, &sig2, &tau, &alpha}; }
};

double run(Chain& c, Data& d, bool ortho, const Params& p, uint32_t burn, int niter = 0,
           bool use_hmc = false)
{
    F X = d.X(), y = d.Y();
    RandomState state;
    if (ortho)
        return bridge_regression_ortho(c.beta, c.u, c.omega, c.shape, c.sig2, c.tau, c.alpha, y,
                                       X, p.sig2_shape, p.sig2_scale, p.nu_shape, p.nu_rate,
                                       p.alpha_a, p.alpha_b, p.sig2_true, p.tau_true,
                                       p.alpha_true, burn);
    return bridge_regression(c.beta, c.u, c.omega, c.shape, c.sig2, c.tau, c.alpha, y, X,
                             p.sig2_shape, p.sig2_scale, p.nu_shape, p.nu_rate, p.alpha_a,
                             p.alpha_b, p.sig2_true, p.tau_true, p.alpha_true, burn, niter,
                             use_hmc);
}

bool slot_equal(const F& a, const F& b, uint32_t ka, uint32_t kb)
{
    F x = a[ka], y = b[kb];
    for (uint32_t i = 0; i < x.size(); ++i)
        if (!(x(i) == y(i))) return false;
    return true;
}

bool slot_is(const F& a, uint32_t k, double value)
{
    F x = a[k];
    for (uint32_t i = 0; i < x.size(); ++i)
        if (x(i) != value) return false;
    return true;
}

const std::string kNumber = "[-+0-9.e]+|-?inf|-?nan";
}

TEST(TriangleSampler, BannerTimingAndKnownValues)
{
    Data d = correlated();
    Params known;
    known.sig2_true = 1.5;
    known.tau_true = 2;
    known.alpha_true = 0.7;
    struct Case {
        const char* what;
        bool ortho, hmc;
        Params p;
        std::string banner;
    };
    const std::vector<Case> cases = {
        {"general, all known, HMC", false, true, known,
         "Bridge Regression \\(mix\\. of triangles\\): known alpha=0\\.7, sig2=1\\.5, tau=2\n"
         "Burn-in: 5, Num\\. Samples: 4\nUsing HMC!\n"},
        {"orthogonal, all known", true, false, known,
         "Bridge Regression \\(mix\\. of triangles\\): known alpha=0\\.7, sig2=1\\.5, tau=2\n"
         "Assuming orthogonal design matrix!\nBurn-in: 5, Num\\. Samples: 4\n"},
        {"general, all sampled", false, false, Params(),
         "Bridge Regression \\(mix\\. of triangles\\):\nBurn-in: 5, Num\\. Samples: 4\n"},
        {"orthogonal, all sampled", true, false, Params(),
         "Bridge Regression \\(mix\\. of triangles\\):\nAssuming orthogonal design matrix!\n"
         "Burn-in: 5, Num\\. Samples: 4\n"},
    };
    for (const Case& c : cases) {
        Chain chain(3, 4);
        take_console();
        double t = run(chain, d, c.ortho, c.p, 5, 0, c.hmc);
        std::string console = take_console();
        std::regex expected(c.banner + "Burn-in complete: (" + kNumber + ") sec\\. for 5 iterations\\.\n" +
                            "Expect approx\\. (" + kNumber + ") sec\\. for 4 samples\\.\n" +
                            "Sampling complete: (" + kNumber + ") sec\\. for 4 iterations\\.\n");
        EXPECT_TRUE(std::regex_match(console, expected)) << c.what << ":\n" << console;
        EXPECT_GE(t, 0.0) << c.what;
        bool all_known = c.p.sig2_true > 0;
        for (uint32_t k = 0; k < 4; ++k) {
            for (B* b : chain.all()) EXPECT_FALSE(slot_is(*b, k, kSentinel)) << c.what << " slot " << k;
            if (all_known) {
                EXPECT_EQ(chain.sig2(k), 1.5) << c.what;
                EXPECT_EQ(chain.tau(k), 2.0) << c.what;
                EXPECT_EQ(chain.alpha(k), 0.7) << c.what;
            }
            for (uint32_t i = 0; i < 3; ++i) {
                double s = chain.shape[k](i);
                EXPECT_TRUE(s == 1.0 || s == 2.0) << c.what;
                if (!all_known) continue;
                double b = (1 - chain.u[k](i)) * std::pow(chain.omega[k](i), 1 / 0.7) * 2.0;
                EXPECT_LT(std::fabs(chain.beta[k](i)), b) << c.what << " the box holds beta";
            }
        }
    }
}

// Slot 0 holds the state after the burn-in, in place; every later slot is
// one more iteration. So slot k of a run with burn b is slot 0 of a run
// with burn b + k, draw for draw.
TEST(TriangleSampler, BurnInRunsInPlaceAndSlotsFollowTheChain)
{
    Data d = correlated();
    for (bool ortho : {false, true}) {
        Chain full(3, 4);
        set_seed(5);
        take_console();
        run(full, d, ortho, Params(), 2, 1);
        for (uint32_t k = 0; k < 4; ++k) {
            Chain one(3, 1);
            set_seed(5);
            run(one, d, ortho, Params(), 2 + k, 1);
            std::string console = take_console();
            EXPECT_NE(console.find("Sampling complete: "), std::string::npos);
            EXPECT_NE(console.find(" sec. for 1 iterations.\n"), std::string::npos) << console;
            for (size_t q = 0; q < 7; ++q)
                EXPECT_TRUE(slot_equal(*full.all()[q], *one.all()[q], k, 0))
                    << "ortho " << ortho << " slot " << k << " quantity " << q;
        }
    }
}

TEST(TriangleSampler, NoBurnInLeavesTheStartingState)
{
    Data d = correlated();
    B ls;
    BridgeRegression model(d.X(), d.Y());
    model.least_squares(ls);
    for (bool ortho : {false, true}) {
        Chain chain(3, 3);
        take_console();
        run(chain, d, ortho, Params(), 0);
        std::string console = take_console();
        EXPECT_NE(console.find("Burn-in complete: "), std::string::npos);
        EXPECT_NE(console.find(" sec. for 0 iterations.\nExpect approx. "), std::string::npos);
        EXPECT_TRUE(slot_equal(chain.beta, ls, 0, 0)) << ortho;
        EXPECT_TRUE(slot_is(chain.u, 0, 0.5)) << ortho;
        EXPECT_EQ(chain.alpha(0), 0.5) << ortho;
        EXPECT_GT(chain.tau(0), 0.0) << ortho;  // the initial tau draw
        EXPECT_TRUE(slot_is(chain.omega, 0, kSentinel)) << ortho;
        EXPECT_TRUE(slot_is(chain.shape, 0, kSentinel)) << ortho;
        // Only the orthogonal driver draws sig2 before the chain starts.
        EXPECT_EQ(chain.sig2(0) == kSentinel, !ortho) << ortho;
        for (uint32_t k = 1; k < 3; ++k) EXPECT_FALSE(slot_is(chain.omega, k, kSentinel));
    }
}

TEST(TriangleSampler, AnErrorInTheRunKeepsTheSlotsWrittenAndReturns)
{
    Data d = correlated();
    // alpha has room for three slots only: iteration j = 2 fails when it
    // comes to write alpha(3), after the other draws of slot 3.
    Chain chain(3, 6, 3);
    take_console();
    double t = run(chain, d, false, Params(), 4);
    std::string console = take_console();
    std::regex expected(
        "Bridge Regression \\(mix\\. of triangles\\):\nBurn-in: 4, Num\\. Samples: 6\n"
        "Burn-in complete: .* sec\\. for 4 iterations\\.\nExpect approx\\. .* sec\\. for 6 samples\\.\n"
        "Error: Index out of bounds\\.\n\nAborting Gibbs sampler\\.\n"
        "Sampling complete: (" + kNumber + ") sec\\. for 6 iterations\\.\n");
    EXPECT_TRUE(std::regex_match(console, expected)) << console;
    EXPECT_GE(t, 0.0);
    for (uint32_t k = 0; k < 6; ++k) {
        bool written = k <= 3;
        for (B* b : {&chain.beta, &chain.u, &chain.omega, &chain.shape, &chain.sig2, &chain.tau})
            EXPECT_EQ(!slot_is(*b, k, kSentinel), written) << "slot " << k;
    }
}

TEST(TriangleSampler, AnErrorInTheRunLeavesItWhenAsked)
{
    // The failure of the test above, under the control of the R layer's
    // entries: the error leaves the driver with its message, and no abort
    // or timing line follows it.
    Data d = correlated();
    Chain chain(3, 6, 3);
    F X = d.X(), y = d.Y();
    GibbsControl control;
    control.raise_errors = true;
    take_console();
    std::string message;
    {
        RandomState state;
        try {
            bridge_regression(chain.beta, chain.u, chain.omega, chain.shape, chain.sig2,
                              chain.tau, chain.alpha, y, X, 2, 1, 2, 2, 1, 1, 0, 0, 0, 4, 0,
                              false, control);
        } catch (const std::exception& e) {
            message = e.what();
        }
    }
    const std::string console = take_console();
    EXPECT_EQ(message, "Index out of bounds.\n");
    EXPECT_EQ(console.find("Aborting"), std::string::npos) << console;
    EXPECT_EQ(console.find("Sampling complete"), std::string::npos) << console;
}

TEST(TriangleSampler, ErrorsBeforeTheRunLeaveTheDriver)
{
    Data d = correlated();
    Chain none(3, 0);
    take_console();
    EXPECT_EQ(raised([&] { run(none, d, false, Params(), 1); }), kIndex);
    EXPECT_EQ(take_console(), "Bridge Regression (mix. of triangles):\nBurn-in: 1, Num. Samples: 0\n");

    Chain chain(3, 2);
    B X(d.X());
    F y(d.y.data(), 7);  // one row short of X
    EXPECT_EQ(raised([&] {
                  RandomState state;
                  bridge_regression_ortho(chain.beta, chain.u, chain.omega, chain.shape,
                                          chain.sig2, chain.tau, chain.alpha, y, X, 2, 1, 2, 2,
                                          1, 1, 0, 0, 0, 1);
              }),
              kDimension);
    EXPECT_EQ(take_console().rfind("Error: X and y do not conform.c_rows: 3\n", 0), 0u);
    for (B* b : chain.all()) EXPECT_TRUE(slot_is(*b, 0, kSentinel) && slot_is(*b, 1, kSentinel));
}

TEST(TriangleSampler, AnInterruptUnwindsTheDriver)
{
    Data d = correlated();
    for (bool ortho : {false, true}) {
        Chain chain(3, 2);
        take_console();
        // R's own time limit, set already passed by the armed poll inside
        // the driver's loop.
        arm_poll_probe(50, ProbeCondition::time_limit, "");
        bool interrupted = false;
        try {
            run(chain, d, ortho, Params(), 2000000000u);
        } catch (const HostUnwind&) {
            interrupted = true;
        }
        arm_poll_probe(0, ProbeCondition::error, "");
        r_eval("setTimeLimit()");
        take_console();
        EXPECT_TRUE(interrupted) << ortho;
    }
}

// The entry: owned copies and outputs with their initial fill, copied back
// whatever happens; errors before the run are reported, not raised.
TEST(TriangleSampler, EntryCopiesBackTheDriversSlotsAndTheInitialFill)
{
    Data d = correlated();
    int P = 3, N = 8, burn = 3, niter = 0;
    double sig2_shape = 2, sig2_scale = 1, nu_shape = 2, nu_rate = 2, a = 1, b = 1, s0 = 0,
           t0 = 0, a0 = 0.6, runtime = -1;
    bool ortho = false, hmc = false;
    for (int nsamp : {4, 0}) {
        V beta(P * nsamp + 1, 99), u(P * nsamp + 1, 99), omega(P * nsamp + 1, 99),
            shape(P * nsamp + 1, 99), sig2(nsamp + 1, 99), tau(nsamp + 1, 99),
            alpha(nsamp + 1, 99);
        set_seed(8);
        take_console();
        ::bridge_regression(beta.data(), u.data(), omega.data(), shape.data(), sig2.data(),
                            tau.data(), alpha.data(), d.y.data(), d.x.data(), &sig2_shape,
                            &sig2_scale, &nu_shape, &nu_rate, &a, &b, &s0, &t0, &a0, &P, &N,
                            &nsamp, &burn, &runtime, &ortho, &niter, &hmc);
        std::string console = take_console();
        // The element past the arrays' extent is never touched.
        for (V* v : {&beta, &u, &omega, &shape, &sig2, &tau, &alpha}) EXPECT_EQ(v->back(), 99);
        if (nsamp == 0) {
            EXPECT_EQ(console, "Bridge Regression (mix. of triangles): known alpha=0.6\n"
                               "Burn-in: 3, Num. Samples: 0\nError: Index out of bounds.\n\n");
            EXPECT_EQ(runtime, 0.0);
            continue;
        }
        // The same run through the driver, from the same seed.
        Chain chain(3, 4);
        for (B* o : chain.all()) o->fill(0.0);
        chain.omega.fill(1.0);
        Params p;
        p.alpha_true = 0.6;
        set_seed(8);
        run(chain, d, false, p, 3);
        take_console();
        V* host[] = {&beta, &u, &omega, &shape, &sig2, &tau, &alpha};
        for (int q = 0; q < 7; ++q)
            for (uint32_t i = 0; i < chain.all()[q]->size(); ++i)
                EXPECT_EQ((*host[q])[i], (*chain.all()[q])(i)) << q << " " << i;
        EXPECT_GE(runtime, 0.0);
    }
}

TEST(TriangleSampler, EntryFrameAfterAnErrorTheDriverDidNotCatch)
{
    V beta(2 * 3, 99), sig2(3, 99), y = {1, 2}, X = {1, 0, 0, 1};
    double runtime = -1;
    const std::array<HostOutput, 2> outputs{{{beta.data(), 2, 0.0}, {sig2.data(), 1, 1.0}}};
    take_console();
    regression_entry(outputs, y.data(), X.data(), 2, 2, 3, 0, &runtime, [&](RegressionFrame<2>& f) {
        EXPECT_EQ(f.X(1, 1), 1.0);
        EXPECT_EQ(f.y(1), 2.0);
        f.out[0][0](0) = 5.0;  // written before the error
        throw std::runtime_error("Incompatible dimension.\n");
        return 1.0;
    });
    EXPECT_EQ(take_console(), "Error: Incompatible dimension.\n\n");
    EXPECT_EQ(runtime, 0.0);
    EXPECT_EQ(beta, V({5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sig2, V({1, 1, 1}));

    // Counts that are negative (NA is the most negative int) or whose blocks
    // cannot be built: reported, the driver never runs, and nothing is
    // written to the host arrays, whose true lengths the entry cannot know.
    V big_y(70000, 1.0);
    const int na = std::numeric_limits<int>::min();
    struct Sizes {
        int N, P, nsamp, burn;
        const char* error;
    } refused[] = {{8, -1, 1, 0, "Error: negative or missing count"},
                   {na, 3, 1, 0, "Error: negative or missing count"},
                   {8, 3, na, 0, "Error: negative or missing count"},
                   {8, 3, 1, -1, "Error: negative or missing count"},
                   {70000, 70000, 1, 0, "Error: Block too large"}};
    for (const Sizes& c : refused) {
        V one(1, 99);
        const std::array<HostOutput, 1> scalar{{{one.data(), 1, 0.5}}};
        bool ran = false;
        runtime = -1;
        regression_entry(scalar, big_y.data(), nullptr, c.N, c.P, c.nsamp, c.burn, &runtime,
                         [&](RegressionFrame<1>&) { ran = true; return 1.0; });
        const std::string label = "N " + std::to_string(c.N) + " P " + std::to_string(c.P) +
                                  " nsamp " + std::to_string(c.nsamp) + " burn " +
                                  std::to_string(c.burn);
        EXPECT_FALSE(ran) << label;
        EXPECT_EQ(take_console().rfind(c.error, 0), 0u) << label;
        EXPECT_EQ(one[0], 99) << label;
        EXPECT_EQ(runtime, 0.0) << label;
    }
}

namespace {
struct Summary {
    double mean, se;
};

// Mean of a long chain and its Monte Carlo standard error by batch means
// over 1000 batches (coda's spectral estimate takes seconds on millions of
// draws and agrees with it here).
Summary summarise(const V& draws)
{
    r_assign("draws", draws);
    return {r_number("mean(draws)"),
            r_number("{b <- length(draws) %/% 1000; m <- colMeans(matrix(draws[1:(1000 * b)], b));"
                     " sd(m) / sqrt(1000)}")};
}

// The sanitizer build checks memory, not statistical power: it runs the
// long chains a tenth as long, with bounds from their own standard errors.
#if defined(__SANITIZE_ADDRESS__)
const uint32_t kChainScale = 10;
#else
const uint32_t kChainScale = 1;
#endif

// Expects a chain's mean within 4 standard errors of its oracle, and
// prints the z-score.
void expect_oracle(const Summary& s, double truth, const std::string& what)
{
    const double z = (s.mean - truth) / s.se;
    EXPECT_LT(std::fabs(z), 4.0) << what << ": " << s.mean << " vs " << truth << " se " << s.se;
    std::printf("%s: %.4f, oracle %.4f, z = %.2f\n", what.c_str(), s.mean, truth, z);
}

// The P = 1 data of the oracles below, x = 1 and y = 0.6 (0.9, 1.4, 0.3,
// 1.1, 0.6), also as y1 in R.
Data single_coefficient()
{
    r_eval("y1 <- c(0.54, 0.84, 0.18, 0.66, 0.36)");
    return {5, 1, {1, 1, 1, 1, 1}, {0.54, 0.84, 0.18, 0.66, 0.36}};
}

// The drivers that must sample the same posterior: the original triangle
// driver and the mixing drivers of both schemes (the normal-mixture one
// stores its lambdas in the frame of u), each general or orthogonal.
struct Driver {
    const char* name;
    bool ortho;
    double (*run)(Chain&, Data&, bool, const Params&, uint32_t);
    uint32_t shorter;  // the mixing drivers reach the same standard errors in fewer draws
};

GibbsParameters gibbs(const Params& p)
{
    return {p.sig2_shape, p.sig2_scale, p.nu_shape,  p.nu_rate,  p.alpha_a,
            p.alpha_b,    p.sig2_true,  p.tau_true,  p.alpha_true};
}

double run_original(Chain& c, Data& d, bool ortho, const Params& p, uint32_t burn)
{
    return run(c, d, ortho, p, burn);
}

double run_improved_triangles(Chain& c, Data& d, bool ortho, const Params& p, uint32_t burn)
{
    F X = d.X(), y = d.Y();
    RandomState state;
    return bridge_regression_improved(c.beta, c.u, c.omega, c.shape, c.sig2, c.tau, c.alpha, y,
                                      X, gibbs(p), burn, ortho, 0);
}

double run_improved_normals(Chain& c, Data& d, bool ortho, const Params& p, uint32_t burn)
{
    F X = d.X(), y = d.Y();
    RandomState state;
    return bridge_regression_stable_improved(c.beta, c.u, c.sig2, c.tau, c.alpha, y, X, gibbs(p),
                                             burn, ortho);
}

const std::vector<Driver> kDrivers = {
    {"original triangles, general", false, run_original, 1},
    {"original triangles, orthogonal", true, run_original, 1},
    {"improved triangles, general", false, run_improved_triangles, 5},
    {"improved triangles, orthogonal", true, run_improved_triangles, 5},
    {"improved normals, general", false, run_improved_normals, 5},
    {"improved normals, orthogonal", true, run_improved_normals, 5}};

V series(const B& b, uint32_t i)
{
    V out(b.mats);
    for (uint32_t k = 0; k < b.mats; ++k) out[k] = b[k](i);
    return out;
}
}

// P = 1 with sigma^2 = 1 and alpha = 0.5 known and tau sampled under
// nu ~ Gamma(2, 2). With nu integrated out, p(b | y) is proportional to
// exp(-|y - x b|^2 / 2) (2 + |b|^0.5)^-4.
TEST(TriangleSampler, SampledTauMatchesTheIntegratedPosterior)
{
    Data d = single_coefficient();
    ASSERT_TRUE(r_eval(" post1 <- function(b) sapply(b, function(b) exp(-sum((y1 - b)^2) / 2) * (2 + abs(b)^0.5)^-4)"));
    const double Z = r_number("integrate(post1, -Inf, Inf)$value");
    const double mean = r_number("integrate(function(b) b * post1(b), -Inf, Inf)$value") / Z;
    const double mean_abs = r_number("integrate(function(b) abs(b) * post1(b), -Inf, Inf)$value") / Z;
    Params p;
    p.sig2_true = 1;
    p.alpha_true = 0.5;
    // Without the fresh slice draw before omega, this chain sits about 5.5
    // standard errors above the oracle at this length.
    const uint32_t n = 2500000 / kChainScale;
    int seed = 90;
    for (const Driver& driver : kDrivers) {
        Chain chain(1, n / driver.shorter);
        set_seed(seed++);
        driver.run(chain, d, driver.ortho, p, 1000);
        take_console();
        V b = series(chain.beta, 0), ab(b);
        for (double& v : ab) v = std::fabs(v);
        const std::string what = std::string("tau sampled, ") + driver.name;
        expect_oracle(summarise(b), mean, what + ", E b");
        expect_oracle(summarise(ab), mean_abs, what + ", E|b|");
    }
}

// The same data with tau and alpha both sampled, alpha ~ Beta(1, 1). With
// nu integrated out, p(b, alpha | y) is proportional to
// exp(-|y - x b|^2 / 2) alpha Gamma(2 + 1/alpha) / Gamma(1/alpha) (2 + |b|^alpha)^-(2 + 1/alpha).
TEST(TriangleSampler, SampledTauAndAlphaMatchTheIntegratedPosterior)
{
    Data d = single_coefficient();
    ASSERT_TRUE(r_eval(
        " post2 <- function(b, a) exp(-sapply(b, function(b) sum((y1 - b)^2)) / 2) *"
        "   a * exp(lgamma(2 + 1 / a) - lgamma(1 / a)) * (2 + abs(b)^a)^-(2 + 1 / a);"
        " inner <- function(a, g) integrate(function(b) g(b) * post2(b, a), -Inf, Inf)$value;"
        " m2 <- function(g, h) integrate(function(a) sapply(a, function(a) h(a) * inner(a, g)), 0, 1)$value"));
    const double Z = r_number("m2(function(b) 1, function(a) 1)");
    const double mean_alpha = r_number("m2(function(b) 1, function(a) a)") / Z;
    const double mean_beta = r_number("m2(function(b) b, function(a) 1)") / Z;
    Params p;
    p.sig2_true = 1;
    // Without the prior of tau in the alpha step, E alpha sits about 7.5
    // standard errors above the oracle at this length.
    const uint32_t n = 1500000 / kChainScale;
    int seed = 92;
    for (const Driver& driver : kDrivers) {
        Chain chain(1, n / driver.shorter);
        set_seed(seed++);
        driver.run(chain, d, driver.ortho, p, 1000);
        take_console();
        const std::string what = std::string("tau and alpha sampled, ") + driver.name;
        expect_oracle(summarise(series(chain.alpha, 0)), mean_alpha, what + ", E alpha");
        expect_oracle(summarise(series(chain.beta, 0)), mean_beta, what + ", E b");
    }
}
