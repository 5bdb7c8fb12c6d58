#ifndef TARNWICK_SAMPLER_TRACE_H
#define TARNWICK_SAMPLER_TRACE_H

// The stored draws of one run: slot k of every frame is sample k. A latent
// frame with a single slot (latents not kept) holds the current state,
// which every iteration reads and overwrites, as the burn-in does; a
// quantity the scheme does not have is an empty frame, and its slot
// points at a spare value no step reads.
//
// A run may instead write its per-coefficient draws straight into arrays
// laid out [draw, chain, coefficient] (a DrawSink): the coefficient and
// kept latent frames then hold two working slots, which the iterations
// alternate between, and each stored draw is written once into its place
// in the arrays, the coefficients divided by the sink's scale.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "matrix/frame.h"
#include "sampler/chain_state.h"

// Where one quantity's stored draws go: coefficient j of draw k at
// data[k + j * stride]; null data for a quantity the frames keep.
struct DrawTarget {
    double* data = nullptr;
    size_t stride = 0;
};

struct DrawSink {
    uint32_t samples = 0;
    DrawTarget beta, u, omega, shape, lambda;
    Frame<double> scale;  // P divisors of the coefficients
    // The first stored coefficient that is not finite (draw, coefficient,
    // both from 0, and its value before the division), if any.
    bool nonfinite = false;
    uint32_t nonfinite_draw = 0, nonfinite_coefficient = 0;
    double nonfinite_value = 0.0;
};

struct Trace {
    Frame<double> beta;       // P x 1 x nsamp (a sink's: P x 1 x 2)
    Frame<double> sig2;       // 1 x 1 x nsamp, or empty
    Frame<double> tau;        // 1 x 1 x nsamp
    Frame<double> alpha;      // 1 x 1 x nsamp
    Frame<double> intercept;  // 1 x 1 x nsamp, or empty
    Frame<double> u, omega, shape, lambda;  // P x 1 x (nsamp or 1), or empty

    uint32_t samples() const { return sink_ ? sink_->samples : beta.mats; }

    // Draws stored through `sink` from now on; the frames with a target
    // there hold two slots.
    void write_through(DrawSink* sink) { sink_ = sink; }

    // The views of slot k.
    ChainSlot slot(uint32_t k)
    {
        ChainSlot s;
        s.beta = sink_ && sink_->beta.data ? beta[k % 2] : beta[k];
        s.u = latent(u, k, sink_ ? sink_->u : DrawTarget());
        s.omega = latent(omega, k, sink_ ? sink_->omega : DrawTarget());
        s.shape = latent(shape, k, sink_ ? sink_->shape : DrawTarget());
        s.lambda = latent(lambda, k, sink_ ? sink_->lambda : DrawTarget());
        s.intercept = scalar(intercept, k);
        s.sig2 = scalar(sig2, k);
        s.tau = scalar(tau, k);
        s.alpha = scalar(alpha, k);
        return s;
    }

    // Slot k holds its final draw: written to the sink, if there is one.
    void store(uint32_t k)
    {
        if (!sink_ || k >= sink_->samples) return;
        const ChainSlot s = slot(k);
        if (sink_->beta.data) {
            double* to = sink_->beta.data + k;
            for (uint32_t j = 0; j < s.beta.size(); ++j, to += sink_->beta.stride) {
                const double b = s.beta(j);
                if (!std::isfinite(b) && !sink_->nonfinite) {
                    sink_->nonfinite = true;
                    sink_->nonfinite_draw = k;
                    sink_->nonfinite_coefficient = j;
                    sink_->nonfinite_value = b;
                }
                *to = b / sink_->scale(j);
            }
        }
        put(sink_->u, s.u, k);
        put(sink_->omega, s.omega, k);
        put(sink_->shape, s.shape, k);
        put(sink_->lambda, s.lambda, k);
    }

    // Every element of a scalar chain set to value (a known parameter).
    static void fill(Frame<double>& chain, double value)
    {
        if (chain.size() != 0) chain.fill(value);
    }

private:
    // A slot the frame does not have is empty, so that the step that
    // reads or writes it fails ("Index out of bounds.") where it comes to it.
    static Frame<double> latent(const Frame<double>& f, uint32_t k, const DrawTarget& target)
    {
        if (f.size() == 0) return Frame<double>();
        if (f.mats == 1) return f[0];
        if (target.data) return f[k % 2];
        return k < f.mats ? f[k] : Frame<double>();
    }
    Frame<double> scalar(const Frame<double>& f, uint32_t k)
    {
        if (f.size() == 0) return Frame<double>(&spare_, 1, 1, 1);
        return k < f.mats ? f[k] : Frame<double>();
    }
    static void put(const DrawTarget& target, const Frame<double>& from, uint32_t k)
    {
        if (!target.data) return;
        double* to = target.data + k;
        for (uint32_t j = 0; j < from.size(); ++j, to += target.stride) *to = from(j);
    }
    double spare_ = 0.0;
    DrawSink* sink_ = nullptr;
};

#endif
