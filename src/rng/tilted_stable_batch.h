#ifndef TARNWICK_RNG_TILTED_STABLE_BATCH_H
#define TARNWICK_RNG_TILTED_STABLE_BATCH_H

// Tilted positive stable variates that share their index: the law of
// retstable_LD(h, alpha, rng, 1) by the same double rejection, with what
// depends on alpha alone computed once, Zolotarev's two functions of the
// angle formed from one set of sines and logs (A_(U) is A_(0) / BdB0(U)),
// and the host polled by work instead of twice per variate; a small tilt
// by rejection from the untilted law. The draws follow the same law as
// retstable_LD's, not its stream of values.
#include "host/interrupt.h"
#include "rng/rng.h"

class TiltedStableBatch {
public:
    // Index 0 < alpha <= 1.
    explicit TiltedStableBatch(double alpha);

    // One variate with Laplace transform exp(-((h + s)^alpha - h^alpha)),
    // for a finite tilt h >= 0.
    double draw(double h, RNG& rng);

private:
    // ln BdB0(U, alpha).
    double log_B(double U) const;
    // The draw for a tilt with h^alpha below kSmallTilt.
    double draw_small_tilt(double h, RNG& rng);

    double alpha_;
    double beta_;      // 1 - alpha
    double b_;         // (1 - alpha) / alpha
    double log_b_;     // ln b
    double log_A0_;    // ln A_(0, alpha) = alpha ln alpha + (1 - alpha) ln(1 - alpha)
    double inv_alpha_;
    double inv_beta_;
    PollMeter meter_;
};

#endif
