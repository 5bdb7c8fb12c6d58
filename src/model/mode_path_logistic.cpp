// Proximal Newton around the weighted coordinate descent, for the
// logistic mode path.
#include "model/mode_path_logistic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/bridge_coordinate.h"
#include "model/coordinate_descent.h"
#include "model/mode_path.h"

namespace {

// log(1 + exp(eta)) without overflow.
double log1pexp(double eta)
{
    // Either branch passes exp a non-positive argument, so eta = 1000 gives 1000 instead of
    // infinity.
    return eta > 0.0 ? eta + std::log1p(std::exp(-eta)) : std::log1p(std::exp(eta));
}

// An iterate with its cached linear predictor. Whoever changes b0 or b must call linear_predictor
// before objective_at or the weights read eta.
struct Point {
    double b0;
    std::vector<double> b;
    std::vector<double> eta;
};

void linear_predictor(const LogisticData& d, Point& point)
{
    point.eta.assign(d.N, point.b0);
    for (uint32_t j = 0; j < d.P; ++j) {
        const double bj = point.b[j];
        // Coefficients at zero cost nothing, so a sparse iterate needs N operations per nonzero
        // column only.
        if (bj == 0.0) continue;
        const double* x = d.X + static_cast<size_t>(j) * d.N;
        for (uint32_t i = 0; i < d.N; ++i) point.eta[i] += bj * x[i];
    }
}

// Reads the fit from point.eta and the penalty from point.b; b0 enters through eta alone. With
// lambda = 0 it returns the likelihood part by itself.
double objective_at(const LogisticData& d, const Point& point, double lambda, double alpha)
{
    double F = 0.0;
    for (uint32_t i = 0; i < d.N; ++i)
        F += d.trials[i] * (log1pexp(point.eta[i]) - d.y[i] * point.eta[i]);
    double penalty = 0.0;
    for (uint32_t j = 0; j < d.P; ++j) penalty += bridge_penalty(point.b[j], alpha);
    return F + lambda * penalty;
}

// The smallest weight a working observation keeps: a fitted probability
// within 1e-5 of 0 or 1 is held there, as glmnet does.
constexpr double p_floor = 1e-5;

}

void solve_logistic_path(const LogisticData& d, const double* lambda, uint32_t L, double alpha,
                         double tol, int max_pass, int max_newton, const double* start,
                         double* beta, double* intercept, double* objective, int* passes,
                         int* converged)
{
    const uint32_t N = d.N, P = d.P;
    Point point;
    point.b.assign(P, 0.0);
    double successes = 0.0, total = 0.0;
    for (uint32_t i = 0; i < N; ++i) {
        successes += d.trials[i] * d.y[i];
        total += d.trials[i];
    }
    // Clipping keeps the logit finite when every trial succeeds or fails: a mean of 1 becomes
    // 0.99999 and b0 about 11.5.
    const double mean = std::min(std::max(successes / total, p_floor), 1.0 - p_floor);
    point.b0 = std::log(mean / (1.0 - mean));
    if (start) {
        point.b0 = start[0];
        point.b.assign(start + 1, start + 1 + P);
    }
    linear_predictor(d, point);
    // The stopping scale comes from the intercept-only fit even when start is given, so the
    // tolerance does not depend on the starting point.
    Point null_fit{std::log(mean / (1.0 - mean)), std::vector<double>(P, 0.0), {}};
    linear_predictor(d, null_fit);
    const double scale = objective_at(d, null_fit, 0.0, alpha);
    std::vector<double> w(N), z(N), Xc(static_cast<size_t>(N) * P), xbar(P), b_new(P);
    for (uint32_t k = 0; k < L; ++k) {
        // The point is carried over from the previous weight, but its penalty is not, so F is
        // evaluated again before any step is compared with it.
        double F = objective_at(d, point, lambda[k], alpha);
        int used = 0;
        bool done = false;
        // The sweeps of all Newton steps draw on one max_pass, and each inner solve receives what
        // is left.
        for (int step = 0; step < max_newton && used < max_pass; ++step) {
            double sw = 0.0, zbar = 0.0;
            for (uint32_t i = 0; i < N; ++i) {
                double p = 1.0 / (1.0 + std::exp(-point.eta[i]));
                // The bounds keep p (1 - p) away from zero, which the working response divides by.
                // For p = 0.5, y = 1 and 4 trials, w is 1 and z is eta + 2.
                p = std::min(std::max(p, p_floor), 1.0 - p_floor);
                w[i] = d.trials[i] * p * (1.0 - p);
                z[i] = point.eta[i] + (d.y[i] - p) / (p * (1.0 - p));
                sw += w[i];
                zbar += w[i] * z[i];
            }
            zbar /= sw;
            for (uint32_t j = 0; j < P; ++j) {
                const double* x = d.X + static_cast<size_t>(j) * N;
                double s = 0.0;
                for (uint32_t i = 0; i < N; ++i) s += w[i] * x[i];
                xbar[j] = s / sw;
                double* to = Xc.data() + static_cast<size_t>(j) * N;
                for (uint32_t i = 0; i < N; ++i) to[i] = x[i] - xbar[j];
            }
            for (uint32_t i = 0; i < N; ++i) z[i] -= zbar;
            // Built anew in each Newton step, since the weights, the centred columns and the
            // centred response all change with eta.
            CoordinateDescent solver(Xc.data(), z.data(), N, P, w.data());
            solver.set_beta(point.b.data());
            double inner_objective = 0.0;
            int inner_passes = 0, inner_converged = 0;
            // A path of one point, started from the coefficients just set, so the screening and
            // optimality checks for alpha <= 1 apply to the quadratic problem too.
            solve_path(solver, &lambda[k], 1, alpha, tol, max_pass - used, b_new.data(),
                       &inner_objective, &inner_passes, &inner_converged);
            used += inner_passes;
            // Undoes the centring: the intercept that goes with b_new is zbar - xbar' b_new.
            double b0_new = zbar;
            for (uint32_t j = 0; j < P; ++j) b0_new -= xbar[j] * b_new[j];
            // The step, halved until F does not rise.
            Point next{0.0, std::vector<double>(P), {}};
            double F_next = F;
            double t = 1.0;
            // Intercept and coefficients move together along one line: from b0 = 1 towards 3 the
            // trials are 3, 2, 1.5. The relative slack of 1e-12 keeps rounding near the optimum
            // from rejecting a step.
            for (int half = 0; half < 30; ++half, t *= 0.5) {
                next.b0 = point.b0 + t * (b0_new - point.b0);
                for (uint32_t j = 0; j < P; ++j) next.b[j] = point.b[j] + t * (b_new[j] - point.b[j]);
                linear_predictor(d, next);
                F_next = objective_at(d, next, lambda[k], alpha);
                if (F_next <= F + 1e-12 * std::fabs(F)) break;
            }
            // Measures the step actually taken, after halving. The intercept's curvature is the
            // total weight sw, which puts it on the same footing as the coefficients.
            double change = sw * (next.b0 - point.b0) * (next.b0 - point.b0);
            for (uint32_t j = 0; j < P; ++j) {
                const double delta = next.b[j] - point.b[j];
                change = std::max(change, solver.curvature(j) * delta * delta);
            }
            // next.eta was computed from these very coefficients, so the following step can form
            // its weights without another linear_predictor call.
            point = std::move(next);
            F = F_next;
            // A small move proves little if the inner solve ran out of sweeps, so both conditions
            // are required.
            if (change <= tol * scale && inner_converged) {
                done = true;
                break;
            }
        }
        std::copy(point.b.begin(), point.b.end(), beta + static_cast<size_t>(k) * P);
        intercept[k] = point.b0;
        objective[k] = F;
        passes[k] = used;
        converged[k] = done ? 1 : 0;
    }
}
