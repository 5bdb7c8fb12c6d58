// The defaults of the likelihood interface, on a likelihood written here
// the way a new family is written: a working Gaussian view (rows, a
// response and fixed precision weights, as a Student-t chain has them given
// its latent precisions) and nothing else. Its draws are checked against the
// Gaussian they must come from, formed here without the centring and the
// blocks the defaults use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/random_state.h"
#include "likelihood/likelihood.h"
#include "likelihood/rows_likelihood.h"
#include "likelihood/weighted_gaussian.h"
#include "linalg/linalg.h"
#include "matrix/block.h"
#include "random_data.h"
#include "r_session.h"
#include "rng/rng.h"
#include "sampler/likelihood_chain.h"
#include "seeded.h"

namespace {

using B = Block<double>;

// X is read in place: the tests keep it alive for the life of the object.
class WeightedRows : public RowsLikelihood {
public:
    WeightedRows(const B& X, const B& z, const B& w, bool intercept)
        : RowsLikelihood(X, intercept), z_(z), w_(w)
    {
    }
    WorkingGaussian working() const override { return view(z_, w_); }
    bool has_scale() const override { return true; }

private:
    B z_, w_;
};

B column(const std::vector<double>& v)
{
    B b(static_cast<uint32_t>(v.size()), 1, 1);
    for (uint32_t i = 0; i < b.rows; ++i) b(i) = v[i];
    return b;
}

B matrix(uint32_t rows, uint32_t cols, unsigned seed)
{
    const std::vector<double> v = normal_values(rows * cols, seed);
    B m(rows, cols, 1);
    for (uint32_t k = 0; k < rows * cols; ++k) m.data[k] = v[k] + (k % 3 == 0 ? 2.0 : 0.0);
    return m;
}

B positive_weights(uint32_t n, unsigned seed)
{
    B w = column(normal_values(n, seed));
    for (uint32_t i = 0; i < n; ++i) w(i) = 0.2 + w(i) * w(i);
    return w;
}

}

TEST(WeightedGaussian, GramOfCentredScaledRowsAcrossColumnBlocks)
{
    // 300 columns: two blocks of the default width.
    const uint32_t N = 7, P = 300;
    const B X = matrix(N, P, 3), z = column(normal_values(N, 4)), w = positive_weights(N, 5);
    WorkingGaussian v;
    v.X = X;
    v.z = z;
    v.weights = w;
    B mean, G, r;
    const double total = weighted_means(mean, v, true);
    weighted_gram(G, r, v, mean);
    double expected_total = 0.0;
    for (uint32_t i = 0; i < N; ++i) expected_total += w(i);
    EXPECT_NEAR(total, expected_total, 1e-12);
    for (uint32_t j = 0; j < P; ++j) {
        double m = 0.0;
        for (uint32_t i = 0; i < N; ++i) m += w(i) * X(i, j) / expected_total;
        ASSERT_NEAR(mean(j), m, 1e-12) << j;
    }
    for (uint32_t j = 0; j < P; j += 7) {
        double rj = 0.0;
        for (uint32_t i = 0; i < N; ++i) rj += w(i) * (X(i, j) - mean(j)) * z(i);
        EXPECT_NEAR(r(j), rj, 1e-10) << j;
        for (uint32_t k = 0; k < P; k += 11) {
            double g = 0.0;
            for (uint32_t i = 0; i < N; ++i) g += w(i) * (X(i, j) - mean(j)) * (X(i, k) - mean(k));
            ASSERT_NEAR(G(j, k), g, 1e-10) << j << ", " << k;
        }
    }
}

// (b0, beta) drawn by the defaults (beta with b0 integrated out, then b0
// given beta) against the joint Gaussian of (b0, beta) under a flat prior
// on b0, formed from [1 X] directly: means and variances within 5 Monte
// Carlo standard errors, for the Cholesky and the fast draw.
TEST(WeightedGaussian, CoefficientsAndInterceptHaveTheirJointGaussianLaw)
{
    const uint32_t N = 9, P = 3;
    const B X = matrix(N, P, 11), z = column(normal_values(N, 12)), w = positive_weights(N, 13);
    const B lambda = column({0.5, 2.0, 1.2});
    const double tau = 1.3, sig2 = 0.7;

    // The precision of (b0, beta) divided by 1 / sig2: [1 X]' W [1 X] +
    // sig2 diag(0, lambda / tau^2), and its right-hand side [1 X]' W z.
    const uint32_t K = P + 1;
    B A(K, K, 1), rhs(K, 1, 1);
    A.fill(0.0);
    rhs.fill(0.0);
    for (uint32_t i = 0; i < N; ++i) {
        for (uint32_t a = 0; a < K; ++a) {
            const double xa = a == 0 ? 1.0 : X(i, a - 1);
            rhs(a) += w(i) * xa * z(i);
            for (uint32_t b = 0; b < K; ++b) A(a, b) += w(i) * xa * (b == 0 ? 1.0 : X(i, b - 1));
        }
    }
    for (uint32_t j = 0; j < P; ++j) A(j + 1, j + 1) += sig2 * lambda(j) / (tau * tau);
    B mean(rhs), cov("I", K);
    B A2(A);
    posv(A2, mean, 'U');
    B A3(A);
    posv(A3, cov, 'U');

    WeightedRows likelihood(X, z, w, true);
    for (CoefficientDraw how : {CoefficientDraw::cholesky, CoefficientDraw::fast}) {
        const int n = 20000;
        std::vector<double> s1(K, 0.0), s2(K, 0.0);
        seeded(7, [&](RNG& r) {
            B beta(P, 1, 1);
            for (int k = 0; k < n; ++k) {
                likelihood.draw_coefficients(beta, lambda, tau, sig2, how, r);
                const double b0 = likelihood.draw_intercept(beta, sig2, r);
                for (uint32_t a = 0; a < K; ++a) {
                    const double x = a == 0 ? b0 : beta(a - 1);
                    s1[a] += x;
                    s2[a] += x * x;
                }
            }
        });
        for (uint32_t a = 0; a < K; ++a) {
            const double m = s1[a] / n, var = s2[a] / n - m * m;
            const double sd = std::sqrt(sig2 * cov(a, a));
            EXPECT_NEAR(m, mean(a), 5 * sd / std::sqrt(double(n)))
                << "draw " << int(how) << " coordinate " << a;
            EXPECT_NEAR(var, sd * sd, 5 * sd * sd * std::sqrt(2.0 / n))
                << "draw " << int(how) << " coordinate " << a;
        }
    }
}

// sig2 given (b0, beta): InvGamma(shape + N / 2, scale + weighted RSS / 2),
// whose mean is checked within 5 Monte Carlo standard errors.
TEST(WeightedGaussian, ScaleDrawIsTheInverseGammaOfTheWeightedResiduals)
{
    const uint32_t N = 6, P = 2;
    const B X = matrix(N, P, 21), z = column(normal_values(N, 22)), w = positive_weights(N, 23);
    const B beta = column({0.4, -0.3});
    const double b0 = 0.25;
    double rss = 0.0;
    for (uint32_t i = 0; i < N; ++i) {
        const double e = z(i) - b0 - X(i, 0) * beta(0) - X(i, 1) * beta(1);
        rss += w(i) * e * e;
    }
    const double shape = 2.0 + 0.5 * N, scale = 1.0 + 0.5 * rss;
    const double mean = scale / (shape - 1), sd = mean / std::sqrt(shape - 2);
    WeightedRows likelihood(X, z, w, true);
    const int n = 20000;
    double s = 0.0;
    seeded(9, [&](RNG& r) {
        for (int k = 0; k < n; ++k) s += likelihood.draw_scale(beta, b0, {2.0, 1.0}, r);
    });
    EXPECT_NEAR(s / n, mean, 5 * sd / std::sqrt(double(n)));
}

// The test likelihood as a whole chain (run_likelihood_chain, the chain of
// every likelihood) with tau, alpha and sig2 held: the posterior of two
// coefficients under the weighted Gaussian likelihood and the bridge prior
// exp(-|beta_j / tau|^alpha), against its integral on a grid. Means and
// mean absolute values within 5 Monte Carlo standard errors from batch
// means.
TEST(LikelihoodChain, ANewLikelihoodSamplesItsPosterior)
{
    const uint32_t N = 6, P = 2;
    const B X = matrix(N, P, 31), w = positive_weights(N, 33);
    B z = column(normal_values(N, 32));
    for (uint32_t i = 0; i < N; ++i) z(i) += 0.8 * X(i, 0) / 2.0;
    const double tau = 0.6, alpha = 0.5, sig2 = 0.5;

    // The grid: log posterior on [-4, 4]^2.
    const int n = 401;
    const double lo = -4.0, h = 8.0 / (n - 1);
    std::vector<double> logp(n * n);
    double top = -1e300;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const double b1 = lo + a * h, b2 = lo + b * h;
            double rss = 0.0;
            for (uint32_t i = 0; i < N; ++i) {
                const double e = z(i) - X(i, 0) * b1 - X(i, 1) * b2;
                rss += w(i) * e * e;
            }
            const double lp = -rss / (2 * sig2) - std::pow(std::fabs(b1 / tau), alpha) -
                              std::pow(std::fabs(b2 / tau), alpha);
            logp[a * n + b] = lp;
            top = std::max(top, lp);
        }
    }
    double mass = 0.0, m[2] = {0, 0}, am[2] = {0, 0};
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const double p = std::exp(logp[a * n + b] - top);
            const double b1 = lo + a * h, b2 = lo + b * h;
            mass += p;
            m[0] += p * b1;
            m[1] += p * b2;
            am[0] += p * std::fabs(b1);
            am[1] += p * std::fabs(b2);
        }
    }

    const uint32_t nsamp = 40000;
    B beta(P, 1, nsamp), lambda(P, 1, 1), sig2s(1, 1, nsamp), taus(1, 1, nsamp),
        alphas(1, 1, nsamp);
    beta.fill(0.0);
    lambda.fill(1.0);
    Trace trace;
    trace.beta = beta;
    trace.lambda = lambda;
    trace.sig2 = sig2s;
    trace.tau = taus;
    trace.alpha = alphas;
    const GibbsParameters par{2, 1, 2, 2, 1, 1, sig2, tau, alpha};
    const RunLayout layout{"Test chain:", false, nullptr, 500, 500};
    WeightedRows likelihood(X, z, w, false);
    set_seed(5);
    {
        RandomState state;
        run_likelihood_chain(likelihood, trace, par, layout, CoefficientDraw::cholesky,
                             GibbsControl());
    }
    take_console();
    const uint32_t batches = 40, size = nsamp / batches;
    for (uint32_t j = 0; j < P; ++j) {
        for (bool absolute : {false, true}) {
            std::vector<double> means(batches, 0.0);
            double all = 0.0;
            for (uint32_t k = 0; k < nsamp; ++k) {
                const double x = absolute ? std::fabs(beta.data[k * P + j]) : beta.data[k * P + j];
                means[k / size] += x / size;
                all += x / nsamp;
            }
            double var = 0.0;
            for (double b : means) var += (b - all) * (b - all) / (batches - 1);
            const double mcse = std::sqrt(var / batches);
            const double want = (absolute ? am[j] : m[j]) / mass;
            EXPECT_NEAR(all, want, 5 * mcse) << "coefficient " << j << (absolute ? ", |beta|" : "");
        }
    }
}
