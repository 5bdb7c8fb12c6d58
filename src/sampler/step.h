#ifndef TARNWICK_SAMPLER_STEP_H
#define TARNWICK_SAMPLER_STEP_H

// A chain is a list of steps that one run loop repeats. A step is one
// update of some of the chain's quantities given the others: it reads slot
// `prev` of the trace and writes slot `next` (the same slot during the
// burn-in and between two stored draws). A step that reads a quantity
// another step of the same iteration has already written reads it from
// `next`. Steps hold what they need besides the chain (the likelihood, the
// priors, known values, work space), built before the run.
//
// A new update (a collapsed global-scale step, an interweaving step, a
// likelihood's augmentation) is a new Step; a scheme is the list of its
// steps, and the specified schemes keep theirs so that their streams never
// change by accident.
#include <memory>
#include <vector>

#include "sampler/chain_state.h"

class RNG;

class Step {
public:
    virtual ~Step() = default;
    virtual void run(const ChainSlot& prev, const ChainSlot& next, RNG& r) = 0;
};

// Which alpha a latent draw reads: the previous one (the original chains
// draw alpha last) or the one this iteration drew first.
enum class AlphaSlot { prev, next };

// The steps run once, in slot 0, before the burn-in, and those of every
// iteration, in order.
struct Scheme {
    std::vector<std::unique_ptr<Step>> initial;
    std::vector<std::unique_ptr<Step>> iteration;
};

#endif
