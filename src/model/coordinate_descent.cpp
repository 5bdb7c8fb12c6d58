// Coordinate descent on the penalised weighted least-squares problem, with
// Gram-column or residual updates and active-set cycling.
#include "model/coordinate_descent.h"

#include <algorithm>
#include <cmath>

#include "host/interrupt.h"
#include "linalg/plain_loops.h"
#include "model/bridge_coordinate.h"

namespace {

// The host is asked about an interrupt after every poll_work multiply-adds
// of sweeping: often enough to answer within a fraction of a second,
// rarely enough to cost nothing.
constexpr double poll_work = 2e7;

}

// X, y and weights are kept as pointers and read by later calls, so the caller's arrays must
// outlive the object and stay unchanged; penalty is copied. The automatic choice takes Gram
// storage only when N >= P and P is within gram_limit. The initialiser of columns_ reads gram_, so
// gram_ has to be declared before it.
CoordinateDescent::CoordinateDescent(const double* X, const double* y, uint32_t N, uint32_t P,
                                     const double* weights, const double* penalty,
                                     Storage storage)
    : X_(X), y_(y), w_(weights), N_(N), P_(P),
      gram_(storage == Storage::gram ||
            (storage == Storage::automatic && N >= P && P <= gram_limit)),
      penalty_(P, 1.0), curvature_(P), beta_(P, 0.0),
      columns_(X, weights, gram_ ? N : 0, gram_ ? P : 0)
{
    if (penalty) penalty_.assign(penalty, penalty + P);
    for (uint32_t j = 0; j < P_; ++j) {
        // The size_t cast keeps the offset j * N_ from wrapping in 32 bits on a large design.
        const double* x = X_ + static_cast<size_t>(j) * N_;
        curvature_[j] = weighted_dot(x, x);
    }
    ywy_ = weighted_dot(y_, y_);
    scale_ = ywy_;
    if (gram_) {
        xy_.resize(P_);
        for (uint32_t j = 0; j < P_; ++j) xy_[j] = weighted_dot(X_ + static_cast<size_t>(j) * N_, y_);
        // At beta = 0 the correlations X'W(y - X beta) are just X'Wy. xy_ stays fixed, as set_beta
        // and objective need it, while r_ follows beta.
        r_ = xy_;
    } else {
        // The residual is held without weights; they enter through weighted_dot, so applying them
        // here too would count them twice.
        residual_.assign(y_, y_ + N_);
    }
}

double CoordinateDescent::weighted_dot(const double* a, const double* b) const
{
    // Null weights mean that every observation has weight one.
    if (!w_) return dot_n(N_, a, b);
    double sum = 0.0;
    for (uint32_t i = 0; i < N_; ++i) sum += w_[i] * a[i] * b[i];
    return sum;
}

void CoordinateDescent::prepare(const std::vector<uint32_t>& js)
{
    if (gram_) columns_.form(js);
}

// Gives x_j'W(y - X beta) at the current beta: a lookup in Gram storage, an O(N) product over the
// residual otherwise.
double CoordinateDescent::correlation(uint32_t j) const
{
    if (gram_) return r_[j];
    return weighted_dot(X_ + static_cast<size_t>(j) * N_, residual_.data());
}

// For residual storage only, since residual_ is not filled in Gram storage. The residual and beta_
// change together, which keeps residual_ = y - X beta after each step.
void CoordinateDescent::move(uint32_t j, double delta)
{
    axpy_n(N_, -delta, X_ + static_cast<size_t>(j) * N_, residual_.data());
    beta_[j] += delta;
}

double CoordinateDescent::step(uint32_t j, double lambda, double alpha)
{
    const double c = curvature_[j];
    // A column with no weighted length cannot change the fit and would make z a division by zero,
    // so its coefficient stays as it is. The negated test also catches NaN.
    if (!(c > 0.0)) return 0.0;
    const double old = beta_[j];
    // z minimises the quadratic part along coordinate j. With c = 4, old = 0.5 and a correlation
    // of 2, z = 0.5 + 2 / 4 = 1.
    const double z = old + correlation(j) / c;
    const double b = bridge_coordinate_minimum(z, c, lambda * penalty_[j], alpha);
    if (b == old) return 0.0;
    const double delta = b - old;
    move(j, delta);
    // The weighted squared length of the change in the fitted values, in the units of y'Wy and so
    // comparable with tol * scale_. A move of 0.25 with c = 4 returns 0.25.
    return c * delta * delta;
}

double CoordinateDescent::objective(double lambda, double alpha) const
{
    double fit = 0.0;
    if (gram_) {
        double cross = 0.0;
        for (uint32_t j = 0; j < P_; ++j) {
            if (beta_[j] != 0.0) cross += beta_[j] * (xy_[j] + r_[j]);
        }
        // With r = X'Wy - G beta, where G = X'WX, cross is 2 beta'X'Wy - beta'G beta, so this is
        // half the weighted residual sum of squares without touching the rows. For one column with
        // G = 4, X'Wy = 8, y'Wy = 20 and beta = 1, r is 4, cross is 12 and fit is 4.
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
    std::vector<uint32_t> moved;
    for (uint32_t j = 0; j < P_; ++j) {
        if (beta_[j] != 0.0) moved.push_back(j);
    }
    if (gram_) {
        columns_.form(moved);
        // Starting again from xy_ rather than correcting r_ by the difference drops the rounding
        // gathered over earlier moves.
        r_ = xy_;
        for (uint32_t j : moved) axpy_n(P_, -beta_[j], columns_.column(j), r_.data());
    } else {
        residual_.assign(y_, y_ + N_);
        for (uint32_t j : moved) axpy_n(N_, -beta_[j], X_ + static_cast<size_t>(j) * N_, residual_.data());
    }
}

void CoordinateDescent::sweep_done(size_t steps)
{
    work_ += static_cast<double>(steps) * (gram_ ? P_ : N_);
    if (work_ >= poll_work) {
        work_ = 0.0;
        poll_interrupt();
    }
}

int CoordinateDescent::active_sweeps(double lambda, double alpha, double threshold, int max_pass)
{
    // The list is fixed on entry: a coefficient that reaches zero stays in it and may move again,
    // but one that starts at zero is not visited. A small change here therefore does not prove
    // convergence, and solve follows with another full sweep.
    std::vector<uint32_t> active;
    for (uint32_t j = 0; j < P_; ++j) {
        if (beta_[j] != 0.0) active.push_back(j);
    }
    int passes = 0;
    while (passes < max_pass && !active.empty()) {
        double change = 0.0;
        for (uint32_t j : active) change = std::max(change, step(j, lambda, alpha));
        ++passes;
        sweep_done(active.size());
        if (change <= threshold) break;
    }
    return passes;
}

// Gram storage: the same cycling on compact copies of the candidates'
// coefficients, correlations and Gram block, so that a move costs O(k) for
// k candidates rather than O(P). The correlations of the other coordinates
// catch up once, at the end, from the net change of every coefficient.
CoordinateDescent::Result CoordinateDescent::solve_gram(double lambda, double alpha,
                                                        double threshold, int max_pass,
                                                        const std::vector<unsigned char>& candidate)
{
    std::vector<uint32_t> index;
    for (uint32_t j = 0; j < P_; ++j) {
        // An empty candidate vector admits all coordinates. Coordinates left out keep their
        // coefficients, whose effect is already in r_. Zero curvature is excluded because the
        // sweep divides by it.
        if ((candidate.empty() || candidate[j]) && curvature_[j] > 0.0) index.push_back(j);
    }
    const size_t k = index.size();
    // Needed in both modes: the block is gathered from these columns, and the final catch-up of r_
    // reads them at full length.
    columns_.form(index);
    // Past half the coordinates a gathered block costs more to form than
    // its shorter moves save: the moves then run over full columns.
    const bool whole = 2 * k > P_;
    // The block depends only on X, the weights and the index list, so a later call with the same
    // candidates, say at another lambda, reuses it. With P = 100, 50 candidates use a block and 51
    // use full columns.
    if (!whole && index != block_index_) {
        block_.resize(k * k);
        for (size_t l = 0; l < k; ++l) {
            const double* full = columns_.column(index[l]);
            double* to = block_.data() + l * k;
            for (size_t m = 0; m < k; ++m) to[m] = full[index[m]];
        }
        block_index_ = index;
    }
    const size_t length = whole ? P_ : k;  // of the correlations kept
    std::vector<const double*> column(k);
    std::vector<double> b(k), c(k), weight(k);
    // The sweeps work on local copies of r_ and beta_, so if poll_interrupt throws, the members
    // still agree with each other.
    std::vector<double> r = whole ? r_ : std::vector<double>(k);
    // position of each candidate in r
    std::vector<uint32_t> at(k);
    for (size_t l = 0; l < k; ++l) {
        column[l] = whole ? columns_.column(index[l]) : block_.data() + l * k;
        at[l] = whole ? index[l] : static_cast<uint32_t>(l);
        b[l] = beta_[index[l]];
        if (!whole) r[l] = r_[index[l]];
        c[l] = curvature_[index[l]];
        weight[l] = lambda * penalty_[index[l]];
    }
    const std::vector<double> start = b;
    const auto sweep = [&](const std::vector<uint32_t>& over) {
        double change = 0.0;
        for (uint32_t l : over) {
            const double z = b[l] + r[at[l]] / c[l];
            const double next = bridge_coordinate_minimum(z, c[l], weight[l], alpha);
            if (next == b[l]) continue;
            const double delta = next - b[l];
            // The column includes the diagonal, so r falls by c * delta at the moved coordinate
            // itself and z is unchanged by its own move: with c = 4, b = 0 and r = 8, z is 2, and
            // after moving to 1.5, r is 2 and z is again 2.
            axpy_n(length, -delta, column[l], r.data());
            b[l] = next;
            change = std::max(change, c[l] * delta * delta);
        }
        work_ += static_cast<double>(over.size()) * length;
        if (work_ >= poll_work) {
            work_ = 0.0;
            poll_interrupt();
        }
        return change;
    };
    std::vector<uint32_t> all(k), active;
    for (size_t l = 0; l < k; ++l) all[l] = static_cast<uint32_t>(l);
    int passes = 0;
    bool converged = false;
    while (passes < max_pass) {
        ++passes;
        // Only a sweep over all candidates may declare convergence, because the active passes skip
        // those at zero. Both kinds count towards max_pass.
        if (sweep(all) <= threshold) {
            converged = true;
            break;
        }
        active.clear();
        for (size_t l = 0; l < k; ++l) {
            if (b[l] != 0.0) active.push_back(static_cast<uint32_t>(l));
        }
        while (passes < max_pass && !active.empty()) {
            ++passes;
            if (sweep(active) <= threshold) break;
        }
    }
    if (whole) {
        r_.swap(r);
    } else {
        // Each coefficient's net change is applied once, however many passes moved it. One that
        // went from 1 to 0.25 adds 0.75 times its Gram column to r_.
        for (size_t l = 0; l < k; ++l) {
            const double delta = b[l] - start[l];
            if (delta != 0.0) axpy_n(P_, -delta, columns_.column(index[l]), r_.data());
        }
        // The candidates' own entries take the values the sweeps kept, replacing the ones just
        // caught up, which differ only by rounding.
        for (size_t l = 0; l < k; ++l) r_[index[l]] = r[l];
    }
    for (size_t l = 0; l < k; ++l) beta_[index[l]] = b[l];
    return {passes, converged};
}

CoordinateDescent::Result CoordinateDescent::solve(double lambda, double alpha, double tol,
                                                   int max_pass,
                                                   const std::vector<unsigned char>& candidate)
{
    // Starts from the current beta_, so successive calls warm-start. The tolerance is relative to
    // y'Wy: tol = 1e-7 with y'Wy = 200 gives 2e-5. When y is all zero the threshold is 0, and a
    // sweep that moves nothing still passes because the test is <=.
    const double threshold = tol * scale_;
    if (gram_) return solve_gram(lambda, alpha, threshold, max_pass, candidate);
    const bool all = candidate.empty();
    int passes = 0;
    while (passes < max_pass) {
        double change = 0.0;
        size_t steps = 0;
        for (uint32_t j = 0; j < P_; ++j) {
            if (all || candidate[j]) {
                change = std::max(change, step(j, lambda, alpha));
                ++steps;
            }
        }
        ++passes;
        sweep_done(steps);
        if (change <= threshold) return {passes, true};
        // Passing on only the remaining budget keeps the total within max_pass; with none left the
        // call returns 0 and the loop ends unconverged.
        passes += active_sweeps(lambda, alpha, threshold, max_pass - passes);
    }
    return {passes, false};
}
