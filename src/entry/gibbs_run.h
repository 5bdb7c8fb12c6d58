#ifndef TARNWICK_ENTRY_GIBBS_RUN_H
#define TARNWICK_ENTRY_GIBBS_RUN_H

// The run loop that every Gibbs driver shares: the model, the banner, the
// starting values common to all schemes, the clock, the guarded burn-in in
// place in slot 0, storage by slot, the interrupt poll every tenth
// iteration and the timing lines. A scheme supplies its own starting
// values, its draws before the burn-in and its iteration.
#include <cstdint>
#include <ctime>
#include <exception>

#include "entry/gibbs_control.h"
#include "host/console.h"
#include "host/interrupt.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"
#include "rng/rng.h"

// Priors and known values of a run. A parameter is known when its value is
// strictly positive; zero, a negative value or NaN mean it is sampled.
struct GibbsParameters {
    double sig2_shape;
    double sig2_scale;
    double nu_shape;
    double nu_rate;
    double alpha_a;
    double alpha_b;
    double sig2_true;
    double tau_true;
    double alpha_true;

    bool sig2_known() const { return sig2_true > 0.0; }
    bool tau_known() const { return tau_true > 0.0; }
    bool alpha_known() const { return alpha_true > 0.0; }
};

// The chain frames that every scheme stores; slot k of each is sample k.
struct GibbsChain {
    Frame<double>& beta;   // P x 1 x nsamp
    Frame<double>& sig2;   // 1 x 1 x nsamp
    Frame<double>& tau;    // 1 x 1 x nsamp
    Frame<double>& alpha;  // 1 x 1 x nsamp
};

// How one driver's run differs from another's, besides its draws.
struct GibbsLayout {
    const char* title;          // first text of the banner
    bool ortho;                 // announce the orthogonal design
    const char* banner_tail;    // printed after the burn-in line, or nullptr
    uint32_t burn;              // the burn-in length, as reported
    uint64_t burn_iterations;   // the burn-in iterations actually run
};

// Slot k of a chain frame, or its only slot when the chain keeps one draw:
// latent variables that are not kept live in a single slot, which every
// iteration reads and overwrites, as the burn-in does.
inline Frame<double> slot(const Frame<double>& chain, uint32_t k)
{
    return chain.mats == 1 ? chain[0] : chain[k];
}

// The draws of tau, sig2 and alpha that the schemes share, each made only
// when its parameter is sampled; prev is the slot read, next the slot written.
inline void draw_tau_marg(BridgeRegression& model, RNG& r, const GibbsChain& chain,
                          const GibbsParameters& par, uint32_t prev, uint32_t next)
{
    if (par.tau_known()) return;
    model.sample_tau_marg(chain.tau[next], chain.beta[prev], chain.alpha[prev](0), par.nu_shape,
                          par.nu_rate, r);
}

inline void draw_sig2(BridgeRegression& model, RNG& r, const GibbsChain& chain,
                      const GibbsParameters& par, uint32_t prev, uint32_t next)
{
    if (par.sig2_known()) return;
    model.sample_sig2(chain.sig2[next], chain.beta[prev], par.sig2_shape, par.sig2_scale, r);
}

// The alpha step reads the new coefficients. When tau is sampled the
// ratio carries the prior of tau given alpha; when tau is known it is a
// constant and the plain ratio is the right one.
inline void draw_alpha(BridgeRegression& model, RNG& r, const GibbsChain& chain,
                       const GibbsParameters& par, uint32_t prev, uint32_t next)
{
    if (par.alpha_known()) return;
    const double width = 0.1;
    Frame<double> out = chain.alpha[next];
    Frame<double> in = chain.alpha[prev];
    Frame<double> beta = chain.beta[next];
    const double tau = chain.tau[next](0);
    if (par.tau_known())
        model.sample_alpha_marg(out, in, beta, tau, r, par.alpha_a, par.alpha_b, width);
    else
        model.sample_alpha_marg(out, in, beta, tau, r, par.alpha_a, par.alpha_b, width,
                                par.nu_shape, par.nu_rate);
}

inline double seconds_since(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / static_cast<double>(CLOCKS_PER_SEC);
}

// Runs one chain, storing every control.thin-th state after the burn-in.
// The scheme provides
//   void start(BridgeRegression&)                      its own values in slot 0
//   void initial(BridgeRegression&, RNG&)              draws before the burn-in
//   void iterate(BridgeRegression&, RNG&, prev, next)  one iteration
// Errors of the standard family raised from the first draw to the end of
// sampling are reported and end the run early, keeping the slots written;
// errors while the model is built or the starting values are set leave
// this function, and so do those of the sampling phase with
// control.raise_errors. An interrupt unwinds through it. Returns the seconds
// of the sampling phase (of the burn-in, when an error came before it).
template <class Scheme>
double run_gibbs(Scheme& scheme, const GibbsLayout& layout, const GibbsChain& chain,
                 const GibbsParameters& par, const Frame<double>& y, const Frame<double>& X,
                 const GibbsControl& control = GibbsControl())
{
    BridgeRegression model(X, y, control.build);
    const uint32_t nsamp = chain.beta.mats;

    console_printf("%s", layout.title);
    if (par.alpha_known()) console_printf(" known alpha=%g", par.alpha_true);
    if (par.sig2_known()) console_printf(", sig2=%g", par.sig2_true);
    if (par.tau_known()) console_printf(", tau=%g", par.tau_true);
    if (layout.ortho) console_printf("\nAssuming orthogonal design matrix!");
    console_printf("\nBurn-in: %i, Num. Samples: %i\n", static_cast<int>(layout.burn),
                   static_cast<int>(nsamp));
    if (layout.banner_tail) console_printf("%s", layout.banner_tail);

    {
        Block<double> ls;
        model.starting_coefficients(ls);
        chain.beta[0].copy(ls);
    }
    scheme.start(model);
    chain.alpha[0](0) = 0.5;
    if (par.sig2_known()) chain.sig2.fill(par.sig2_true);
    if (par.tau_known()) chain.tau.fill(par.tau_true);
    if (par.alpha_known()) chain.alpha.fill(par.alpha_true);

    RNG r;
    std::clock_t start = std::clock();
    try {
        scheme.initial(model, r);
        for (uint64_t i = 0; i < layout.burn_iterations; ++i) {
            scheme.iterate(model, r, 0, 0);
            if (i % 10 == 0) poll_interrupt();
        }
        const double t = seconds_since(start);
        console_printf("Burn-in complete: %g sec. for %i iterations.\n", t,
                       static_cast<int>(layout.burn));
        console_printf("Expect approx. %g sec. for %i samples.\n",
                       static_cast<double>(nsamp) * control.thin * t /
                           static_cast<double>(layout.burn),
                       static_cast<int>(nsamp));
        start = std::clock();
        uint64_t done = 0;
        for (uint32_t j = 0; j + 1 < nsamp; ++j) {
            scheme.iterate(model, r, j, j + 1);
            if (++done % 10 == 0) poll_interrupt();
            for (uint32_t k = 1; k < control.thin; ++k) {
                scheme.iterate(model, r, j + 1, j + 1);
                if (++done % 10 == 0) poll_interrupt();
            }
        }
    } catch (const std::exception& e) {
        if (control.raise_errors) throw;
        console_printf("Error: %s\n", e.what());
        console_printf("Aborting Gibbs sampler.\n");
    }
    const double t = seconds_since(start);
    console_printf("Sampling complete: %g sec. for %i iterations.\n", t, static_cast<int>(nsamp));
    return t;
}

#endif
