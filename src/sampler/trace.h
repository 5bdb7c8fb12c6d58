#ifndef TARNWICK_SAMPLER_TRACE_H
#define TARNWICK_SAMPLER_TRACE_H

// The stored draws of one run: slot k of every frame is sample k. A latent
// frame with a single slot (latents not kept) holds the current state,
// which every iteration reads and overwrites, as the burn-in does; a
// quantity the scheme does not have is an empty frame, and its slot
// points at a spare value no step reads.
#include <cstdint>

#include "matrix/frame.h"
#include "sampler/chain_state.h"

struct Trace {
    Frame<double> beta;       // P x 1 x nsamp
    Frame<double> sig2;       // 1 x 1 x nsamp, or empty
    Frame<double> tau;        // 1 x 1 x nsamp
    Frame<double> alpha;      // 1 x 1 x nsamp
    Frame<double> intercept;  // 1 x 1 x nsamp, or empty
    Frame<double> u, omega, shape, lambda;  // P x 1 x (nsamp or 1), or empty

    uint32_t samples() const { return beta.mats; }

    // The views of slot k.
    ChainSlot slot(uint32_t k)
    {
        ChainSlot s;
        s.beta = beta[k];
        s.u = latent(u, k);
        s.omega = latent(omega, k);
        s.shape = latent(shape, k);
        s.lambda = latent(lambda, k);
        s.intercept = scalar(intercept, k);
        s.sig2 = scalar(sig2, k);
        s.tau = scalar(tau, k);
        s.alpha = scalar(alpha, k);
        return s;
    }

    // Every element of a scalar chain set to value (a known parameter).
    static void fill(Frame<double>& chain, double value)
    {
        if (chain.size() != 0) chain.fill(value);
    }

private:
    // A slot the frame does not have is empty, so that the step that
    // reads or writes it fails ("Index out of bounds.") where it comes to it.
    static Frame<double> latent(const Frame<double>& f, uint32_t k)
    {
        if (f.size() == 0) return Frame<double>();
        if (f.mats == 1) return f[0];
        return k < f.mats ? f[k] : Frame<double>();
    }
    Frame<double> scalar(const Frame<double>& f, uint32_t k)
    {
        if (f.size() == 0) return Frame<double>(&spare_, 1, 1, 1);
        return k < f.mats ? f[k] : Frame<double>();
    }
    double spare_ = 0.0;
};

#endif
