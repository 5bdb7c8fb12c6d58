#include "model/rotated_box_sweep.h"

#include <cmath>
#include <cstddef>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "linalg/blas_lapack.h"

namespace {
const double kLargest = 1.7976931348623157e308;

// Coefficient j without z_i is v = w_j - c_j z_i, and |v + c_j z| < b_j is
// (s - b_j) / |c_j| < z < (s + b_j) / |c_j| with s = -v when c_j > 0 and
// s = v when c_j < 0 (no constraint when c_j = 0 and |v| < b_j, as the
// infinite quotients say). s is formed from the sign bits, without a
// branch, which the signs of c would mispredict. An end moves only when
// its constraint is tighter, tested as a product.
inline void tighten(double cj, double wj, double bj, double zi, double& L, double& R)
{
    const double v = wj - cj * zi;
    const double s = std::copysign(1.0, -cj) * v;
    const double ac = std::fabs(cj);
    const double lo = s - bj, hi = s + bj;
    if (lo > L * ac) L = lo / ac;
    if (hi < R * ac) R = hi / ac;
}

// The interval (L, R) that the P boxes leave z_i, given in (L, R) as the
// whole line. Where the processor has AVX2, four coefficients at a time:
// all four are tested against the current ends at once, and the rare group
// that moves one is redone in order, which gives the interval of one at a
// time.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) void interval_avx2(const double* c, const double* w,
                                                   const double* b, double zi, uint32_t n,
                                                   double& L, double& R)
{
    uint32_t j = 0;
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d z = _mm256_set1_pd(zi);
    __m256d vL = _mm256_set1_pd(L), vR = _mm256_set1_pd(R);
    for (; j + 4 <= n; j += 4) {
        const __m256d cj = _mm256_loadu_pd(c + j);
        const __m256d v = _mm256_sub_pd(_mm256_loadu_pd(w + j), _mm256_mul_pd(cj, z));
        const __m256d s = _mm256_xor_pd(v, _mm256_andnot_pd(cj, sign));
        const __m256d ac = _mm256_andnot_pd(sign, cj);
        const __m256d bj = _mm256_loadu_pd(b + j);
        const __m256d moves = _mm256_or_pd(
            _mm256_cmp_pd(_mm256_sub_pd(s, bj), _mm256_mul_pd(vL, ac), _CMP_GT_OQ),
            _mm256_cmp_pd(_mm256_add_pd(s, bj), _mm256_mul_pd(vR, ac), _CMP_LT_OQ));
        if (_mm256_movemask_pd(moves) != 0) {
            for (uint32_t k = j; k < j + 4; ++k) tighten(c[k], w[k], b[k], zi, L, R);
            vL = _mm256_set1_pd(L);
            vR = _mm256_set1_pd(R);
        }
    }
    for (; j < n; ++j) tighten(c[j], w[j], b[j], zi, L, R);
}
#endif

void interval(const double* c, const double* w, const double* b, double zi, uint32_t n,
              double& L, double& R)
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return interval_avx2(c, w, b, zi, n, L, R);
#endif
    for (uint32_t j = 0; j < n; ++j) tighten(c[j], w[j], b[j], zi, L, R);
}

// w += step c.
void add_scaled(double* w, const double* c, double step, uint32_t n)
{
    uint32_t j = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    const __m128d t = _mm_set1_pd(step);
    for (; j + 2 <= n; j += 2)
        _mm_storeu_pd(w + j, _mm_add_pd(_mm_loadu_pd(w + j), _mm_mul_pd(t, _mm_loadu_pd(c + j))));
#endif
    for (; j < n; ++j) w[j] += step * c[j];
}

}

RotatedBoxSweep::RotatedBoxSweep(BridgeRegression& model)
    : model_(model), V_(model.P, model.P, 1), z_(model.P, 1, 1), w_(model.P, 1, 1)
{
    const uint32_t n = model.P;
    dimcheck(model.tV.rows == n && model.tV.cols == n);
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i)
            V_.data[size_t(i) * n + j] = model.tV.data[size_t(j) * n + i];
}

void RotatedBoxSweep::run(Frame<double> beta, const Frame<double>& bounds, double sig2, RNG& r)
{
    const uint32_t n = model_.P;
    dimcheck(beta.size() == n && bounds.size() == n);
    if (n == 0) return;
    const int in = static_cast<int>(n);
    double* z = z_.data;
    // beta keeps its values until the sweep is done.
    double* w = w_.data;
    for (uint32_t j = 0; j < n; ++j) w[j] = beta.data[j];
    const double* b = bounds.data;
    const double* a = model_.a.data;
    const double* d = model_.d.data;
    const double sigma = std::sqrt(sig2);
    rgemv('N', in, in, 1.0, model_.tV.data, in, beta.data, 1, 0.0, z, 1);

    for (uint32_t i = 0; i < n; ++i) {
        const double* c = V_.data + size_t(i) * n;  // c[j] = tV(i, j)
        const double zi = z[i];
        double L = -kLargest, R = kLargest;
        interval(c, w, b, zi, n, L, R);
        const double znew = d[i] > 1e-16 ? r.tnorm(L, R, a[i] / (d[i] * d[i]), sigma / d[i])
                                         : r.flat(L, R);
        z[i] = znew;
        const double step = znew - zi;
        add_scaled(w, c, step, n);
    }
    for (uint32_t j = 0; j < n; ++j) beta.data[j] = w[j];
    model_.note_rotated_coefficients(beta, z_);
}
