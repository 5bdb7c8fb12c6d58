/*
 * Computes starting values for a chain. Counts are first turned into a log-scale response, which
 * then goes through the same least-squares fit, made by a BridgeRegression that lives only for the
 * call.
 */
#include "likelihood/least_squares_start.h"

#include <algorithm>
#include <cmath>

void least_squares_start(Block<double>& beta, const Frame<double>& X,
                         const Frame<double>& response, ModelBuild build)
{
    BridgeRegression model(X, response, build);
    model.starting_coefficients(beta);
}

double count_start_intercept(const Frame<double>& y, const Frame<double>& offset)
{
    const uint32_t N = y.rows;
    double count = 0.0, shift = 0.0;
    for (uint32_t i = 0; i < N; ++i) {
        count += y(i);
        shift += offset(i);
    }
    // The half keeps the log finite when every count is zero: with no offsets b0 is then log 0.5,
    // about -0.69.
    const double b0 = std::log(count / N + 0.5) - shift / N;
    return std::min(10.0, std::max(-10.0, b0));
}

void count_start_coefficients(Block<double>& beta, const Frame<double>& X, const Frame<double>& y,
                              const Frame<double>& offset, ModelBuild build)
{
    Block<double> response(y.rows, 1, 1);
    for (uint32_t i = 0; i < y.rows; ++i) response(i) = std::log(y(i) + 0.5) - offset(i);
    least_squares_start(beta, X, response, build);
}
