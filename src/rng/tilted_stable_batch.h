#ifndef TARNWICK_RNG_TILTED_STABLE_BATCH_H
#define TARNWICK_RNG_TILTED_STABLE_BATCH_H

// Tilted positive stable variates that share their index: the law of
// retstable_LD(h, alpha, rng, 1) by the same double rejection, with what
// depends on alpha alone computed once, Zolotarev's two functions of the
// angle formed from one set of sines and logs (A_(U) is A_(0) / BdB0(U)),
// and the host polled by work instead of twice per variate; a small tilt
// by rejection from the untilted law; most angles that the first stage
// rejects are rejected by a bound from a table of B, which leaves every
// decision, and the stream, as the exact test makes them. The draws follow
// the same law as retstable_LD's, not its stream of values.
#include <vector>

#include "host/interrupt.h"
#include "rng/rng.h"

class TiltedStableBatch {
public:
    // Index 0 < alpha <= 1. Without angle_bound every angle is tested
    // exactly: the same draws, more slowly.
    explicit TiltedStableBatch(double alpha, bool angle_bound = true);

    // One variate with Laplace transform exp(-((h + s)^alpha - h^alpha)),
    // for a finite tilt h >= 0.
    double draw(double h, RNG& rng);

private:
    // ln BdB0(U, alpha).
    double log_B(double U) const;
    // The draw for a tilt with h^alpha below kSmallTilt.
    double draw_small_tilt(double h, RNG& rng);
    // The table of B on a grid of the angle, made at the first double
    // rejection.
    void make_angle_table();

    double alpha_;
    double beta_;      // 1 - alpha
    double b_;         // (1 - alpha) / alpha
    double log_b_;     // ln b
    double log_A0_;    // ln A_(0, alpha) = alpha ln alpha + (1 - alpha) ln(1 - alpha)
    double inv_alpha_;
    double inv_beta_;
    PollMeter meter_;
    bool angle_bound_;
    // B decreases from 1 at U = 0 to 0 at pi; at the grid points
    // U_k = pi k / K: 1 / B(U_k) - 1 and B(U_k)^(-1/2). Between two of them
    // they bound the first stage's test from below, so that most rejected
    // angles are rejected without the sines and logs of B(U).
    std::vector<double> grid_;
    std::vector<double> excess_;
    std::vector<double> inv_root_;
};

#endif
