#ifndef TARNWICK_SAMPLER_CHAIN_STATE_H
#define TARNWICK_SAMPLER_CHAIN_STATE_H

// Where a chain stands: every quantity that an iteration reads, in one
// slot of the trace (ChainSlot, views) or owned (ChainState, for a chain
// that is stopped and continued later). An iteration reads the
// coefficients, the scalars and, in the triangle mixture with tau and
// alpha known, the slices u; everything else it draws afresh before it
// reads it, except a parameter that a likelihood draws itself and starts
// its next draw from (Likelihood::own_parameter(): the df of t errors, the
// size of counts), which the state carries beside the slot. So a run started from the ChainState of another run's last
// slot (and the random stream as that run left it) continues that run
// draw for draw.
#include <cmath>
#include <cstdint>

#include "matrix/block.h"
#include "matrix/frame.h"

// One slot of a chain: views of P x 1 frames and of 1 x 1 scalars. A
// frame the scheme does not have is empty; a scalar it does not have views
// a value of its own that no step reads.
struct ChainSlot {
    Frame<double> beta;       // the coefficients
    Frame<double> u;          // triangle mixture: the slices
    Frame<double> omega;      //   the mixing variables
    Frame<double> shape;      //   the gamma shape chosen with each omega
    Frame<double> lambda;     // normal mixture: the precisions of beta_j / tau
    Frame<double> intercept;  // b0, where the likelihood has one
    Frame<double> sig2;
    Frame<double> tau;
    Frame<double> alpha;
};

struct ChainState {
    Block<double> beta, u, omega, shape, lambda;
    double intercept = 0.0;
    double sig2 = 0.0;
    double tau = 0.0;
    double alpha = 0.5;
    double likelihood_parameter = NAN;  // Likelihood::own_parameter(); NaN for none
};

namespace chain_state_detail {
inline void take(Block<double>& to, const Frame<double>& from)
{
    if (from.size() == 0)
        to.resize(0, 1, 1);
    else
        to.clone(from);
}
inline void give(Frame<double> to, const Block<double>& from)
{
    dimcheck(to.size() == from.size());
    if (to.size() != 0) to.copy(from);
}
}

// The state held in a slot, copied (without a likelihood's own parameter,
// which its holder adds).
inline ChainState export_state(const ChainSlot& slot)
{
    using chain_state_detail::take;
    ChainState s;
    take(s.beta, slot.beta);
    take(s.u, slot.u);
    take(s.omega, slot.omega);
    take(s.shape, slot.shape);
    take(s.lambda, slot.lambda);
    s.intercept = slot.intercept(0);
    s.sig2 = slot.sig2(0);
    s.tau = slot.tau(0);
    s.alpha = slot.alpha(0);
    return s;
}

// A state written into a slot of the same shapes (else "Incompatible
// dimension.").
inline void import_state(const ChainSlot& slot, const ChainState& s)
{
    using chain_state_detail::give;
    give(slot.beta, s.beta);
    give(slot.u, s.u);
    give(slot.omega, s.omega);
    give(slot.shape, s.shape);
    give(slot.lambda, s.lambda);
    slot.intercept(0) = s.intercept;
    slot.sig2(0) = s.sig2;
    slot.tau(0) = s.tau;
    slot.alpha(0) = s.alpha;
}

#endif
