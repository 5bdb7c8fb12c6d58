#ifndef TARNWICK_MODEL_COORDINATE_DESCENT_H
#define TARNWICK_MODEL_COORDINATE_DESCENT_H

#include <cstdint>
#include <vector>

#include "model/coordinate_descent_gram.h"

// Coordinate descent with exact one-dimensional updates for
//
//     F(b) = 1/2 sum_i w_i (y_i - x_i'b)^2 + lambda sum_j p_j |b_j|^alpha,
//
// X the N x P design in column-major order, held by the caller for the
// solver's life and never written; w observation weights (all 1 when none
// are given) and p penalty factors (all 1 when none are given; 0 leaves a
// coefficient unpenalised, as an intercept column needs). With X and y
// divided by sigma, F is the negative log posterior of the bridge
// regression with lambda = tau^(-alpha).
//
// The residual information is kept in one of two ways:
//   gram      the correlations r = X'W(y - Xb) of all P coordinates, updated
//             by the Gram columns X'W x_j (coordinate_descent_gram.h). Within
//             solve() only the k candidates' correlations are kept up to
//             date, so that a move costs O(k); the others catch up once, at
//             its end, in O(P) per coefficient that moved. The automatic
//             choice when N >= P and P <= gram_limit (X'X in 512 MiB).
//   residual  the residual y - Xb; a step costs O(N). The choice when N < P.
//
// Convergence is measured as in glmnet: a sweep converges when no
// coordinate moved by more than tol in the curvature-weighted square
// c_j (change of b_j)^2, relative to y'Wy (the scale set_scale() changes).
//
// For a weighted problem solved repeatedly, such as IRLS for a logistic
// likelihood: build one solver per working response and weights, hand it
// the previous estimate by set_beta(), then solve().
class CoordinateDescent {
public:
    enum class Storage { automatic, gram, residual };
    static constexpr uint32_t gram_limit = 8192;

    struct Result {
        int passes;      // sweeps made, over the candidates or the active set
        bool converged;  // the last sweep over the candidates met the tolerance
    };

    CoordinateDescent(const double* X, const double* y, uint32_t N, uint32_t P,
                      const double* weights = nullptr, const double* penalty = nullptr,
                      Storage storage = Storage::automatic);

    // Lowers F from the current coefficients at penalty weight lambda,
    // moving only the coordinates j with candidate[j] != 0 (all of them when
    // candidate is empty). Active-set cycling: one sweep over the
    // candidates, then sweeps over the non-zero ones until they converge,
    // then a sweep over the candidates again. Stops when a sweep over the
    // candidates converges, or after max_pass sweeps. Polls the host for an
    // interrupt between sweeps, every 2e7 multiply-adds or so (throws
    // HostUnwind).
    Result solve(double lambda, double alpha, double tol, int max_pass,
                 const std::vector<unsigned char>& candidate);

    // Gram storage: forms the missing Gram columns of the coordinates js
    // together, ahead of their moves (a no-op with residual storage).
    void prepare(const std::vector<uint32_t>& js);

    // x_j'W(y - Xb) at the current coefficients.
    double correlation(uint32_t j) const;
    double curvature(uint32_t j) const { return curvature_[j]; }
    double penalty_factor(uint32_t j) const { return penalty_[j]; }
    // F at the current coefficients.
    double objective(double lambda, double alpha) const;
    const std::vector<double>& beta() const { return beta_; }
    // Replaces the coefficients (P values) and brings the residual
    // information up to date.
    void set_beta(const double* beta);
    // The scale the tolerance of solve() is relative to (y'Wy by default).
    void set_scale(double scale) { scale_ = scale; }
    uint32_t predictors() const { return P_; }
    bool uses_gram() const { return gram_; }

private:
    // Residual storage: one exact coordinate step; returns c_j (change)^2.
    double step(uint32_t j, double lambda, double alpha);
    // Residual storage: sweeps over the non-zero coordinates until they
    // converge or the passes run out; returns the passes made.
    int active_sweeps(double lambda, double alpha, double threshold, int max_pass);
    Result solve_gram(double lambda, double alpha, double threshold, int max_pass,
                      const std::vector<unsigned char>& candidate);
    void move(uint32_t j, double delta);  // of the residual
    double weighted_dot(const double* a, const double* b) const;
    void sweep_done(size_t steps);

    const double* X_;
    const double* y_;
    const double* w_;
    uint32_t N_;
    uint32_t P_;
    bool gram_;
    std::vector<double> penalty_;
    std::vector<double> curvature_;  // x_j'W x_j
    std::vector<double> beta_;
    double scale_ = 0.0;
    double work_ = 0.0;              // multiply-adds since the last poll
    // gram storage
    std::vector<double> xy_;         // X'W y
    std::vector<double> r_;          // X'W (y - Xb)
    double ywy_ = 0.0;               // y'W y
    GramColumns columns_;
    std::vector<uint32_t> block_index_;  // the candidates of block_
    std::vector<double> block_;          // their Gram block, kept while they stay
    // residual storage
    std::vector<double> residual_;   // y - Xb
};

#endif
