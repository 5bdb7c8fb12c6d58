// The .Call entries of the R layer's variate functions: rtnorm_call,
// rtexp_call, rrtgamma_call, retstable_call and rpg_call. Each takes the count n and
// its parameters (double, integer or logical vectors, recycled along the output;
// an empty one reads NA), checks each element's parameters, draws the
// valid ones in order with the kernels of the host entries rtnorm,
// rtexpon_rate, rrtgamma_rate, retstable_LD and rpolya_gamma, so that the
// stream is
// theirs, and gives NaN for the others, with one warning "NAs produced"
// when the result holds any NaN. One pass, no temporary vectors.
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include <R_ext/Arith.h>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "host/interrupt.h"
#include "rng/polya_gamma.h"
#include "rng/rng.h"
#include "rng/tilted_stable.h"

namespace {

// A parameter vector read along the output, element i being x[i mod length].
class Recycled {
public:
    Recycled(SEXP x, const char* name) : length_(XLENGTH(x))
    {
        if (TYPEOF(x) == REALSXP)
            real_ = REAL(x);
        else if (TYPEOF(x) == INTSXP)
            integer_ = INTEGER(x);
        else if (TYPEOF(x) == LGLSXP)
            integer_ = LOGICAL(x);  // NA_LOGICAL is NA_INTEGER
        else
            throw std::invalid_argument(std::string("'") + name + "' must be numeric");
    }

    bool scalar() const { return length_ == 1; }

    double next()
    {
        if (length_ == 0) return NA_REAL;
        const double v = real_ ? real_[k_]
                               : (integer_[k_] == NA_INTEGER ? NA_REAL : double(integer_[k_]));
        if (++k_ == length_) k_ = 0;
        return v;
    }

private:
    const double* real_ = nullptr;
    const int* integer_ = nullptr;
    R_xlen_t length_;
    R_xlen_t k_ = 0;
};

template <std::size_t K, std::size_t... I>
std::array<Recycled, K> make_recycled(const std::array<SEXP, K>& params,
                                      const std::array<const char*, K>& names,
                                      std::index_sequence<I...>)
{
    return {{Recycled(params[I], names[I])...}};
}

// Fills the result with element(rng, parameters) for each position, the
// parameters in the order given.
template <std::size_t K, class Element>
SEXP variate_call(SEXP n_, const std::array<SEXP, K>& params,
                  const std::array<const char*, K>& names, Element element)
{
    return call_entry([&](CallOutputs& out) {
        const uint32_t n = count_arg(n_, "n");
        std::array<Recycled, K> p = make_recycled(params, names, std::make_index_sequence<K>());
        Frame<double> x = out.result_vector(n);
        CallRandomState state;
        RNG rng;
        bool nan = false;
        std::array<double, K> v;
        bool scalars = true;
        for (Recycled& r : p) scalars = scalars && r.scalar();
        if (scalars)
            for (std::size_t k = 0; k < K; ++k) v[k] = p[k].next();
        for (uint32_t i = 0; i < n; ++i) {
            // The unwinding poll, every 4096 elements: the body owns memory.
            if ((i & 4095u) == 4095u) poll_interrupt();
            if (!scalars)
                for (std::size_t k = 0; k < K; ++k) v[k] = p[k].next();
            const double value = element(rng, v);
            nan = nan || std::isnan(value);
            x.data[i] = value;
        }
        if (nan) out.warn("NAs produced");
    });
}


}

extern "C" SEXP rtnorm_call(SEXP n, SEXP mean, SEXP sd, SEXP left, SEXP right)
{
    return variate_call<4>(
        n, {left, right, mean, sd}, {"left", "right", "mean", "sd"},
        [](RNG& rng, const std::array<double, 4>& v) {
            const double left = v[0], right = v[1], mu = v[2], s = v[3];
            // NaN compares false: every test below fails for a missing value.
            if (!(std::isfinite(mu) && std::isfinite(s) && s >= 0.0 && left <= right &&
                  left < R_PosInf && right > R_NegInf))
                return R_NaN;
            if (s == 0.0) return left <= mu && mu <= right ? mu : R_NaN;
            if (left == R_NegInf && right == R_PosInf) return rng.norm(mu, s);
            if (left == R_NegInf) return -rng.tnorm(-right, -mu, s);
            if (right == R_PosInf) return rng.tnorm(left, mu, s);
            return rng.tnorm(left, right, mu, s);
        });
}

extern "C" SEXP rtexp_call(SEXP n, SEXP rate, SEXP left, SEXP right)
{
    return variate_call<3>(n, {left, right, rate}, {"left", "right", "rate"},
                           [](RNG& rng, const std::array<double, 3>& v) {
                               const double left = v[0], right = v[1], rate = v[2];
                               if (!(std::isfinite(rate) && rate > 0.0 && std::isfinite(left) &&
                                     right >= left))
                                   return R_NaN;
                               if (std::isfinite(right)) return rng.texpon_rate(left, right, rate);
                               return rng.texpon_rate(left, rate);
                           });
}

extern "C" SEXP rrtgamma_call(SEXP n, SEXP shape, SEXP rate, SEXP right)
{
    return variate_call<3>(n, {shape, rate, right}, {"shape", "rate", "right"},
                           [](RNG& rng, const std::array<double, 3>& v) {
                               for (double e : v)
                                   if (!(std::isfinite(e) && e > 0.0)) return R_NaN;
                               return rng.rtgamma_rate(v[0], v[1], v[2]);
                           });
}

extern "C" SEXP retstable_call(SEXP n, SEXP alpha, SEXP V0, SEXP h)
{
    return variate_call<3>(n, {alpha, V0, h}, {"alpha", "V0", "h"},
                           [](RNG& rng, const std::array<double, 3>& v) {
                               const double alpha = v[0], V0 = v[1], h = v[2];
                               if (!(std::isfinite(alpha) && alpha > 0.0 && alpha <= 1.0 &&
                                     std::isfinite(V0) && V0 >= 0.0 && std::isfinite(h) &&
                                     h >= 0.0))
                                   return R_NaN;
                               return retstable_LD(h, alpha, rng, V0);
                           });
}

extern "C" SEXP rpg_call(SEXP n, SEXP b, SEXP z)
{
    return variate_call<2>(n, {b, z}, {"b", "z"}, [](RNG& rng, const std::array<double, 2>& v) {
        const double b = v[0], z = v[1];
        if (!(std::isfinite(b) && b >= 0.0 && std::isfinite(z)))
            return R_NaN;
        return polya_gamma(b, z, rng);
    });
}
