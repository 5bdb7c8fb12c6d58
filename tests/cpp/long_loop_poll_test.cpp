// Every loop that can run long asks the host whether to stop: with the
// first poll armed to raise an error (host/poll_probe.h), each of them
// unwinds at its first poll instead of running to its end, and frees what
// it holds on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "host/interrupt.h"
#include "host/poll_probe.h"
#include "host/random_state.h"
#include "linalg/linalg.h"
#include "model/bridge_regression.h"
#include "model/gaussian_coefficients.h"
#include "r_session.h"
#include "random_data.h"
#include "rng/rng.h"

using F = Frame<double>;
using V = std::vector<double>;

namespace {

struct LongLoop {
    const char* name;
    std::function<void(RNG&)> run;
};

}

TEST(LongLoops, EachUnwindsSoonAfterTheHostStops)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Five correlated predictors for EM and the sweeps.
    const uint32_t N = 30, P = 5;
    V x = normal_values(N * P, 41), y = normal_values(N, 42);
    for (uint32_t i = 0; i < N; ++i) x[N + i] += x[i];
    BridgeRegression model(F(x.data(), N, P), F(y.data(), N));
    // A wide design for the fast Gaussian draw.
    const uint32_t wN = 4, wP = 9;
    V wx = normal_values(wN * wP, 43), wy = normal_values(wN, 44), lambda(wP, 1.5);
    BridgeRegression wide(F(wx.data(), wN, wP), F(wy.data(), wN));
    // A system large enough that conjugate gradients poll every iteration.
    const uint32_t k = 400;
    V A(k * k, 0.0), b = normal_values(k, 45), sol(k, 0.0);
    for (uint32_t j = 0; j < k; ++j) A[j * k + j] = 1.0 + j;
    V u(P, 0.5), omega(P, 1.0), prev(P, 0.0), beta(P);
    take_console();

    // A design wide enough that X D X' takes many blocks of columns.
    const uint32_t gN = 200, gP = 256 * 60;
    V gx = normal_values(gN * gP, 46), gs(gP, 1.0), gM(gN * gN, 0.0);
    // Each would run for a second or so if it did not poll.
    const LongLoop loops[] = {
        {"the scaled Gram product X D X' of the fast draw",
         [&](RNG&) {
             for (int k = 0; k < 5; ++k)
                 add_scaled_gram(F(gM.data(), gN, gN), F(gx.data(), gN, gP), F(gs.data(), gP));
         }},
        {"fast Gaussian draws",
         [&](RNG& r) {
             // Each draw polls twice.
             V wbeta(wP);
             for (int draw = 0; draw < 1000; ++draw)
                 wide.sample_beta_stable_fast(F(wbeta.data(), wP), F(lambda.data(), wP), 0.5,
                                              1.0, 1.0, r);
         }},
        {"EM by Cholesky, unreachable tolerance",
         [&](RNG&) {
             Block<double> est;
             model.EM(est, 1.0, 1.0, 0.5, inf, 5e-324, 1000000, false);
         }},
        {"EM by conjugate gradients, unreachable tolerance",
         [&](RNG&) {
             Block<double> est;
             model.EM(est, 1.0, 1.0, 0.5, inf, 5e-324, 1000000, true);
         }},
        {"conjugate gradients",
         [&](RNG&) { cg(F(sol.data(), k), F(A.data(), k, k), F(b.data(), k), 0.0, 1000000); }},
        {"coefficient sweeps (niter)",
         [&](RNG& r) {
             model.sample_beta(F(beta.data(), P), F(prev.data(), P), F(u.data(), P),
                               F(omega.data(), P), 1.0, 1.0, 0.5, r, 1000000, false);
         }},
        {"orthogonal coefficient sweeps (niter)",
         [&](RNG& r) {
             model.sample_beta_ortho(F(beta.data(), P), F(prev.data(), P), F(u.data(), P),
                                     F(omega.data(), P), 1.0, 1.0, 0.5, r, 1000000);
         }},
    };
    for (const LongLoop& loop : loops) {
        set_seed(1);
        arm_poll_probe(1, ProbeCondition::error, "stopped at the armed poll");
        bool unwound = false;
        try {
            RandomState state;
            RNG r;
            loop.run(r);
        } catch (const HostUnwind&) {
            unwound = true;
        }
        arm_poll_probe(0, ProbeCondition::error, "");
        take_console();
        EXPECT_TRUE(unwound) << loop.name << " ran to its end without asking the host";
    }
}
