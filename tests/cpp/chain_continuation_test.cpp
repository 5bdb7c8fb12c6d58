// A chain stopped after n draws and continued from its exported state (and
// the random stream where it stopped) gives the draws of one run of 2n:
// every coefficient, latent variable and scalar, bit for bit, for each kind
// of scheme and with thinning.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/random_state.h"
#include "matrix/block.h"
#include "r_session.h"
#include "random_data.h"
#include "sampler/chain_state.h"
#include "sampler/logistic_chain.h"
#include "sampler/normal_chains.h"
#include "sampler/trace.h"
#include "sampler/triangle_chains.h"

namespace {

using B = Block<double>;
using F = Frame<double>;

// More rows than columns, and small enough that every scheme can be run three times per thinning
// value.
const uint32_t kN = 12, kP = 4;

// One fixed data set for all schemes. The seeds 5 and 6 are constants, so the runs being compared
// see identical numbers.
struct Data {
    B X, y, trials, successes;
    Data() : X(kN, kP, 1), y(kN, 1, 1), trials(kN, 1, 1), successes(kN, 1, 1)
    {
        const std::vector<double> x = normal_values(kN * kP, 5), e = normal_values(kN, 6);
        for (uint32_t k = 0; k < kN * kP; ++k) X.data[k] = x[k];
        for (uint32_t i = 0; i < kN; ++i) {
            // The response depends on columns 0 and 2 only, with coefficients 1 and -0.5.
            y(i) = X(i, 0) - 0.5 * X(i, 2) + 0.5 * e[i];
            trials(i) = 1.0 + i % 3;
            // Counts stay between 0 and the trials. A positive y gives all successes; otherwise a
            // row with three trials gets 1 and the others 0, so row 2 with y <= 0 has 1 of 3 and
            // row 1 has 0 of 2.
            successes(i) = y(i) > 0.0 ? trials(i) : (i % 3 == 2 ? 1.0 : 0.0);
        }
    }
};

// The frames of one run of nsamp draws: per-coefficient frames in
// `vectors`, scalars in `scalars`, and the trace over them.
struct RunFrames {
    std::vector<B> vectors, scalars;
    RunFrames(uint32_t nvectors, uint32_t nscalars, uint32_t nsamp)
        : vectors(nvectors, B(kP, 1, nsamp)), scalars(nscalars, B(1, 1, nsamp))
    {
        // Zeroed storage gives the compared runs the same starting contents.
        for (B& b : vectors) b.fill(0.0);
        for (B& b : scalars) b.fill(0.0);
    }
};

// A scheme under test: how many frames of each kind it writes, how to run
// it, and the trace over its frames in the order it writes them.
struct Case {
    const char* name;
    uint32_t vectors, scalars;
    // Burn-in is an argument of its own because the continued run must pass 0 while the others
    // pass 5.
    std::function<void(RunFrames&, uint32_t burn, const GibbsControl&)> run;
    std::function<Trace(RunFrames&)> trace;
};

// Shared by the two improved schemes; the other two spell out their own numbers.
const GibbsParameters kPar{2, 1, 2, 2, 1, 1, 0, 0, 0};

// The indices must agree with the order in which the run lambdas pass the frames, because the
// exported state is read through this trace. A swapped pair would resume the chain from the wrong
// values.
Trace triangle_trace(RunFrames& r)
{
    Trace t;
    t.beta = r.vectors[0];
    t.u = r.vectors[1];
    t.omega = r.vectors[2];
    t.shape = r.vectors[3];
    t.sig2 = r.scalars[0];
    t.tau = r.scalars[1];
    t.alpha = r.scalars[2];
    return t;
}

Trace normal_trace(RunFrames& r)
{
    Trace t;
    t.beta = r.vectors[0];
    t.lambda = r.vectors[1];
    t.sig2 = r.scalars[0];
    t.tau = r.scalars[1];
    t.alpha = r.scalars[2];
    return t;
}

// The lambdas capture frames over the blocks of d, so d has to outlive the returned cases.
std::vector<Case> cases(Data& d)
{
    const F X = d.X, y = d.y;
    std::vector<Case> out;
    out.push_back({"improved triangles", 4, 3,
                   [=](RunFrames& r, uint32_t burn, const GibbsControl& c) {
                       // Frames over the blocks of r, so the sampler's draws land where the test
                       // later reads them.
                       F f[7] = {r.vectors[0], r.vectors[1], r.vectors[2], r.vectors[3],
                                 r.scalars[0], r.scalars[1], r.scalars[2]};
                       bridge_regression_improved(f[0], f[1], f[2], f[3], f[4], f[5], f[6], y,
                                                  X, kPar, burn, false, 1, c);
                   },
                   triangle_trace});
    out.push_back({"original triangles, tau and alpha known", 4, 3,
                   [=](RunFrames& r, uint32_t burn, const GibbsControl& c) {
                       F f[7] = {r.vectors[0], r.vectors[1], r.vectors[2], r.vectors[3],
                                 r.scalars[0], r.scalars[1], r.scalars[2]};
                       // Covers continuation when tau and alpha are held fixed instead of drawn.
                       bridge_regression(f[0], f[1], f[2], f[3], f[4], f[5], f[6], y, X, 2, 1, 2,
                                         2, 1, 1, 0, 0.8, 0.6, burn, 0, false, c);
                   },
                   triangle_trace});
    out.push_back({"improved normals", 2, 3,
                   [=](RunFrames& r, uint32_t burn, const GibbsControl& c) {
                       F f[5] = {r.vectors[0], r.vectors[1], r.scalars[0], r.scalars[1],
                                 r.scalars[2]};
                       bridge_regression_stable_improved(f[0], f[1], f[2], f[3], f[4], y, X,
                                                         kPar, burn, false, c);
                   },
                   normal_trace});
    const F successes = d.successes, trials = d.trials;
    out.push_back({"logistic", 2, 3,
                   [=](RunFrames& r, uint32_t burn, const GibbsControl& c) {
                       // The order differs from the other schemes: the intercept, a scalar, comes
                       // between the two per-coefficient frames. The trace below has no sig2 and
                       // names the intercept instead.
                       F f[5] = {r.vectors[0], r.scalars[0], r.vectors[1], r.scalars[1],
                                 r.scalars[2]};
                       // Burn-in travels inside the run description here, not as a separate
                       // argument.
                       const LogisticRun run{2, 2, 1, 1, 0, 0, burn, true, false};
                       bridge_regression_logistic(f[0], f[1], f[2], f[3], f[4], successes,
                                                  trials, X, run, c);
                   },
                   [](RunFrames& r) {
                       Trace t;
                       t.beta = r.vectors[0];
                       t.lambda = r.vectors[1];
                       t.intercept = r.scalars[0];
                       t.tau = r.scalars[1];
                       t.alpha = r.scalars[2];
                       return t;
                   }});
    return out;
}

}

TEST(ChainContinuation, TwoRunsFromTheExportedStateAreOneRun)
{
    Data d;
    const uint32_t n = 15;
    // With thinning, the first run must also stop exactly at its last kept draw; sweeps beyond it
    // would advance the stream and shift the second half.
    for (uint32_t thin : {1u, 3u}) {
        for (const Case& c : cases(d)) {
            const std::string label = std::string(c.name) + ", thin " + std::to_string(thin);
            GibbsControl control;
            control.thin = thin;
            RunFrames whole(c.vectors, c.scalars, 2 * n), first(c.vectors, c.scalars, n),
                second(c.vectors, c.scalars, n);
            set_seed(17);
            {
                RandomState state;
                c.run(whole, 5, control);
            }
            // Same seed and burn-in as the long run, so these 15 draws must equal its first 15
            // although the frames are half as long.
            set_seed(17);
            {
                RandomState state;
                c.run(first, 5, control);
            }
            Trace t = c.trace(first);
            // Slot 14 is the last kept draw. The control holds only a pointer to this state, so it
            // must live until the resumed run ends.
            const ChainState where = export_state(t.slot(n - 1));
            GibbsControl resume = control;
            resume.resume = &where;
            {
                // There is no set_seed here: this run must take up the stream where the first left
                // it. That is why each run keeps its RandomState in a block of its own, closed
                // before the next begins.
                RandomState state;
                // The long run burns in once, at its start, so a burn-in here would use up random
                // numbers and break the match.
                c.run(second, 0, resume);
            }
            take_console();
            // Per-coefficient frames come first, then scalars: with 4 and 3 of them, f = 5 is
            // scalars[1].
            for (uint32_t f = 0; f < c.vectors + c.scalars; ++f) {
                const B& w = f < c.vectors ? whole.vectors[f] : whole.scalars[f - c.vectors];
                const B& a = f < c.vectors ? first.vectors[f] : first.scalars[f - c.vectors];
                const B& b = f < c.vectors ? second.vectors[f] : second.scalars[f - c.vectors];
                const uint32_t rows = w.rows;
                for (uint32_t k = 0; k < n; ++k) {
                    for (uint32_t i = 0; i < rows; ++i) {
                        ASSERT_EQ(a.data[k * rows + i], w.data[k * rows + i])
                            << label << ", frame " << f << ", draw " << k;
                        // Draw k of the second run sits n draws later in the long one. With 4
                        // rows, k = 2 and i = 1, element 9 is compared with element 17 * 4 + 1 =
                        // 69. Equality is exact, since a tolerance would hide a state restored
                        // only approximately.
                        ASSERT_EQ(b.data[k * rows + i], w.data[(n + k) * rows + i])
                            << label << ", frame " << f << ", draw " << n + k;
                    }
                }
            }
        }
    }
}
