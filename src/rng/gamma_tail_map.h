#ifndef TARNWICK_RNG_GAMMA_TAIL_MAP_H
#define TARNWICK_RNG_GAMMA_TAIL_MAP_H

// The tail probabilities of a unit-rate gamma variable and their inverse,
// for many values at one shape: ln Gamma(shape) is computed once per shape,
// not once per value, and the inverse starts from a guess the caller gives
// (the Wilson-Hilferty image of the value under another shape), so that a
// few Newton steps reach it. The map W -> W' with the same tail probability
// under two shapes, which carries a coefficient's prior quantile from one
// bridge exponent to another, costs a fraction of a general quantile
// routine. Accurate to about 1e-14 relative in W' over the whole range of
// doubles; where the steps do not settle the general routine gives it.

struct GammaShape {
    explicit GammaShape(double shape);
    double shape;
    double log_gamma;  // ln Gamma(shape)
};

// ln P(G <= x) (lower) or ln P(G > x) for G ~ Gamma(shape, 1), x > 0.
double log_gamma_tail(double x, const GammaShape& s, bool lower);

// The x at which that ln tail probability is log_p, from the guess start
// (any positive value; the closer, the fewer steps).
double gamma_tail_quantile(double log_p, const GammaShape& s, bool lower, double start);

// W under Gamma(from) to the W' of the same tail probability under
// Gamma(to), given ln of that probability (the tail that is the lower one
// where W < from).
double gamma_tail_transport(double W, double log_tail, const GammaShape& from,
                            const GammaShape& to);

#endif
