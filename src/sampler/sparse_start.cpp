// The sparse start; see the header.
#include "sampler/sparse_start.h"

#include <cmath>
#include <vector>

#include "model/coordinate_descent.h"

namespace {

// The path: lambda_max times kRatio^k for k = 1 .. kSteps.
const double kRatio = 0.7;
// If the path runs to its end, the last penalty is 0.7^25, about 0.00013, of lambda_max.
const int kSteps = 25;
const double kTolerance = 1e-7;
const int kPasses = 200;
const double kSmall = 0.01;

}

void sparse_start(Frame<double> beta, const Frame<double>& X, const Frame<double>& y)
{
    const uint32_t N = X.rows, P = X.cols;
    dimcheck(beta.size() == P && y.size() == N);
    CoordinateDescent cd(X.data, y.data, N, P, nullptr, nullptr,
                         CoordinateDescent::Storage::residual);
    double lambda = 0.0;
    for (uint32_t j = 0; j < P; ++j) lambda = std::fmax(lambda, std::fabs(cd.correlation(j)));
    const std::vector<unsigned char> all;
    uint32_t selected = 0;
    // The count is tested before each solve, so the last one may overshoot: at N = 200 the path
    // stops after the first solve that leaves 50 or more non-zero coefficients. Below N = 4 the
    // bound is 0, no solve runs and beta stays as it was.
    for (int k = 0; k < kSteps && selected < N / 4; ++k) {
        lambda *= kRatio;
        cd.solve(lambda, 1.0, kTolerance, kPasses, all);
        selected = 0;
        for (double b : cd.beta()) selected += b != 0.0;
    }
    if (selected == 0) return;
    // Selected coefficients keep their penalised values, with no refit; the others scale the
    // minimum-norm value still in beta(j).
    for (uint32_t j = 0; j < P; ++j)
        beta(j) = cd.beta()[j] != 0.0 ? cd.beta()[j] : kSmall * beta(j);
}
