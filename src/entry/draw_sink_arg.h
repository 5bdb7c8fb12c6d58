#ifndef TARNWICK_ENTRY_DRAW_SINK_ARG_H
#define TARNWICK_ENTRY_DRAW_SINK_ARG_H

// The arrays that a chain of the chain entry writes its stored draws into,
// in place, from its settings (entry/chain_call.cpp):
//   draws      a named list of double arrays [draw, chain, coefficient], for
//              "beta" and any of the latent variables "u", "omega",
//              "shape", "lambda" that are kept
//   draws_at   c(row, chain): this chain's first stored draw goes to
//              [row, chain, ], counted from 1
//   draw_scale the P divisors that put the coefficients on their scale
// The chain's draws of a quantity with an array there are written into it
// once each and are not among the entry's outputs.
#include <cstdint>

#include <Rinternals.h>

#include "matrix/block.h"
#include "sampler/trace.h"

class DrawSinkArg {
public:
    DrawSink sink;

    // Reads the settings; false when they give no arrays.
    bool read(SEXP settings, uint32_t nsamp, uint32_t P);
    // Two working slots of P values set to fill, for the quantity `name`
    // when it has an array; else an empty frame.
    Frame<double> working(const char* name, uint32_t P, double fill);
    // The first coefficient draw that was not finite, as
    // c(draw, coefficient, value) counted from 1, or R_NilValue; through
    // r_call(), since it allocates.
    SEXP nonfinite() const;

private:
    // The index of `name` among the quantities, or -1.
    static int index(const char* name);
    DrawTarget& target(int i);
    Block<double> slots_[5];
};

#endif
