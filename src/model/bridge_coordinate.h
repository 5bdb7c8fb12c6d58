#ifndef TARNWICK_MODEL_BRIDGE_COORDINATE_H
#define TARNWICK_MODEL_BRIDGE_COORDINATE_H

// The exact minimiser over b of the one-dimensional bridge objective
//
//     c (b - z)^2 / 2 + lambda |b|^alpha,       c >= 0, lambda >= 0, 0 < alpha <= 2,
//
// which is what a coordinate-descent step solves: z is the coordinate's
// value plus its residual correlation over c, and lambda = tau^(-alpha).
//   alpha = 1       soft thresholding, sign(z) max(|z| - lambda / c, 0);
//   alpha = 2       c z / (c + 2 lambda);
//   1 < alpha < 2   the one root of c (b - z) + alpha lambda |b|^(alpha-1) sign(b)
//                   between 0 and z, by safeguarded Newton;
//   alpha < 1       0 when |z| <= bridge_zero_threshold(c, lambda, alpha), otherwise
//                   the larger root of that equation between the threshold point
//                   and z, by Newton from z, or in closed form for alpha = 1/2
//                   (see bridge_coordinate.cpp).
// A zero curvature gives 0 (the penalty alone), a zero lambda gives z.
double bridge_coordinate_minimum(double z, double c, double lambda, double alpha);

// For alpha < 1: the |z| at and below which 0 is the minimiser,
//   z_t = b_t (2 - alpha) / (2 (1 - alpha)),  b_t = (2 lambda (1 - alpha) / c)^(1 / (2 - alpha)),
// where b_t is the smallest non-zero value a minimiser can take. For
// alpha = 1 it is lambda / c; for alpha > 1 it is 0.
double bridge_zero_threshold(double c, double lambda, double alpha);

// |b|^alpha: |b|, b^2 and sqrt|b| for alpha = 1, 2 and 1/2, otherwise
// exp(alpha ln |b|) (0 at b = 0).
double bridge_penalty(double b, double alpha);

#endif
