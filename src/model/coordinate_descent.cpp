// Coordinate descent on the penalised weighted least-squares problem, with
// Gram-column or residual updates and active-set cycling.
#include "model/coordinate_descent.h"

#include <cmath>

#include "host/interrupt.h"
#include "linalg/blas_lapack.h"
#include "model/bridge_coordinate.h"

namespace {

// Plain loops rather than BLAS calls: the vectors are short enough that a
// threaded BLAS spends more on waking its threads than on the arithmetic,
// and a Gram column is one dot product per predictor.
// Four partial sums let the compiler keep several multiply-adds in flight.
double dot(uint32_t n, const double* x, const double* y)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += x[i] * y[i];
        s1 += x[i + 1] * y[i + 1];
        s2 += x[i + 2] * y[i + 2];
        s3 += x[i + 3] * y[i + 3];
    }
    for (; i < n; ++i) s0 += x[i] * y[i];
    return (s0 + s1) + (s2 + s3);
}

void axpy(uint32_t n, double a, const double* x, double* y)
{
    for (uint32_t i = 0; i < n; ++i) y[i] += a * x[i];
}

// Past this many multiply-adds a Gram column is one BLAS product, which
// then outruns the loops.
constexpr double blas_work = 1e6;

}

CoordinateDescent::CoordinateDescent(const double* X, const double* y, uint32_t N, uint32_t P,
                                     const double* weights, const double* penalty,
                                     Storage storage)
    : X_(X), y_(y), w_(weights), N_(N), P_(P),
      gram_(storage == Storage::gram ||
            (storage == Storage::automatic && N >= P && P <= gram_limit)),
      penalty_(P, 1.0), curvature_(P), beta_(P, 0.0)
{
    if (penalty) penalty_.assign(penalty, penalty + P);
    for (uint32_t j = 0; j < P_; ++j) {
        const double* x = X_ + static_cast<size_t>(j) * N_;
        curvature_[j] = weighted_dot(x, x);
    }
    if (gram_) {
        xy_.resize(P_);
        for (uint32_t j = 0; j < P_; ++j) xy_[j] = weighted_dot(X_ + static_cast<size_t>(j) * N_, y_);
        r_ = xy_;
        ywy_ = weighted_dot(y_, y_);
        slot_.assign(P_, -1);
    } else {
        residual_.assign(y_, y_ + N_);
    }
}

double CoordinateDescent::weighted_dot(const double* a, const double* b) const
{
    if (!w_) return dot(N_, a, b);
    double sum = 0.0;
    for (uint32_t i = 0; i < N_; ++i) sum += w_[i] * a[i] * b[i];
    return sum;
}

const double* CoordinateDescent::gram_column(uint32_t j)
{
    if (slot_[j] < 0) {
        std::vector<double> column(P_);
        const double* xj = X_ + static_cast<size_t>(j) * N_;
        std::vector<double> weighted;
        if (w_) {
            weighted.resize(N_);
            for (uint32_t i = 0; i < N_; ++i) weighted[i] = w_[i] * xj[i];
            xj = weighted.data();
        }
        if (static_cast<double>(N_) * P_ < blas_work) {
            for (uint32_t k = 0; k < P_; ++k) column[k] = dot(N_, X_ + static_cast<size_t>(k) * N_, xj);
        } else {
            // X' (W x_j); the BLAS takes non-const pointers but reads them only.
            rgemm('T', 'N', static_cast<int>(P_), 1, static_cast<int>(N_), 1.0,
                  const_cast<double*>(X_), static_cast<int>(N_), const_cast<double*>(xj),
                  static_cast<int>(N_), 0.0, column.data(), static_cast<int>(P_));
        }
        slot_[j] = static_cast<int64_t>(columns_.size());
        columns_.push_back(std::move(column));
    }
    return columns_[static_cast<size_t>(slot_[j])].data();
}

double CoordinateDescent::correlation(uint32_t j) const
{
    if (gram_) return r_[j];
    return weighted_dot(X_ + static_cast<size_t>(j) * N_, residual_.data());
}

void CoordinateDescent::move(uint32_t j, double delta)
{
    if (gram_) {
        axpy(P_, -delta, gram_column(j), r_.data());
    } else {
        axpy(N_, -delta, X_ + static_cast<size_t>(j) * N_, residual_.data());
    }
    beta_[j] += delta;
}

double CoordinateDescent::step(uint32_t j, double lambda, double alpha)
{
    const double c = curvature_[j];
    if (!(c > 0.0)) return 0.0;
    const double old = beta_[j];
    const double z = old + correlation(j) / c;
    const double weight = lambda * penalty_[j];
    const double b = bridge_coordinate_minimum(z, c, weight, alpha);
    if (b == old) return 0.0;
    const double delta = b - old;
    double decrease = 0.5 * c * delta * (2.0 * z - old - b);
    if (weight != 0.0) {
        decrease += weight * (bridge_penalty(old, alpha) - bridge_penalty(b, alpha));
    }
    move(j, delta);
    return decrease;
}

double CoordinateDescent::objective(double lambda, double alpha) const
{
    double fit = 0.0;
    if (gram_) {
        double cross = 0.0;
        for (uint32_t j = 0; j < P_; ++j) {
            if (beta_[j] != 0.0) cross += beta_[j] * (xy_[j] + r_[j]);
        }
        fit = 0.5 * (ywy_ - cross);
        if (fit < 0.0) fit = 0.0;  // rounding when the fit is exact
    } else {
        fit = 0.5 * weighted_dot(residual_.data(), residual_.data());
    }
    double penalty = 0.0;
    if (lambda != 0.0) {
        for (uint32_t j = 0; j < P_; ++j) {
            if (beta_[j] != 0.0 && penalty_[j] != 0.0) {
                penalty += penalty_[j] * bridge_penalty(beta_[j], alpha);
            }
        }
        penalty *= lambda;
    }
    return fit + penalty;
}

void CoordinateDescent::set_beta(const double* beta)
{
    beta_.assign(beta, beta + P_);
    if (gram_) {
        r_ = xy_;
        for (uint32_t j = 0; j < P_; ++j) {
            if (beta_[j] != 0.0) axpy(P_, -beta_[j], gram_column(j), r_.data());
        }
    } else {
        residual_.assign(y_, y_ + N_);
        for (uint32_t j = 0; j < P_; ++j) {
            if (beta_[j] != 0.0) axpy(N_, -beta_[j], X_ + static_cast<size_t>(j) * N_, residual_.data());
        }
    }
}

CoordinateDescent::Result CoordinateDescent::solve(double lambda, double alpha, double tol,
                                                   int max_pass,
                                                   const std::vector<unsigned char>& candidate)
{
    const bool all = candidate.empty();
    // The host is asked about an interrupt after every poll_work
    // multiply-adds of sweeping: often enough to answer within a fraction
    // of a second, rarely enough to cost nothing.
    const double poll_work = 2e7;
    const double step_cost = gram_ ? P_ : N_;
    double work = 0.0;
    const auto sweep_done = [&](size_t steps) {
        work += static_cast<double>(steps) * step_cost;
        if (work >= poll_work) {
            work = 0.0;
            poll_interrupt();
        }
    };
    double F = objective(lambda, alpha);
    int passes = 0;
    std::vector<uint32_t> active;
    while (passes < max_pass) {
        double decrease = 0.0;
        for (uint32_t j = 0; j < P_; ++j) {
            if (all || candidate[j]) decrease += step(j, lambda, alpha);
        }
        ++passes;
        F -= decrease;
        sweep_done(P_);
        if (decrease <= tol * std::fabs(F)) return {passes, true};
        active.clear();
        for (uint32_t j = 0; j < P_; ++j) {
            if (beta_[j] != 0.0) active.push_back(j);
        }
        while (passes < max_pass) {
            decrease = 0.0;
            for (uint32_t j : active) decrease += step(j, lambda, alpha);
            ++passes;
            F -= decrease;
            sweep_done(active.size());
            if (decrease <= tol * std::fabs(F)) break;
        }
    }
    return {passes, false};
}
