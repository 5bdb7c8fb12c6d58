#include "diagnostics/draw_order.h"

#include <cmath>
#include <cstring>

namespace {

// A key whose unsigned order is the order of the doubles: the sign bit set
// for positive numbers, every bit flipped for negative ones.
uint64_t order_key(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

}

void order_draws(const double* x, uint64_t count, std::vector<OrderedDraw>& out,
                 std::vector<OrderedDraw>& scratch)
{
    out.resize(count);
    scratch.resize(count);
    for (uint64_t k = 0; k < count; ++k) out[k] = OrderedDraw{x[k], k};
    // Least significant digit first, eight bits at a time; a digit that all
    // keys share (the sign and the exponent of draws of one size, often)
    // costs only its count.
    std::vector<uint64_t> counts(256);
    for (int shift = 0; shift < 64; shift += 8) {
        std::fill(counts.begin(), counts.end(), 0);
        for (uint64_t k = 0; k < count; ++k) ++counts[(order_key(out[k].value) >> shift) & 255];
        bool shared = false;
        for (uint64_t c : counts) shared = shared || c == count;
        if (shared) continue;
        uint64_t start = 0;
        for (uint64_t& c : counts) {
            const uint64_t n = c;
            c = start;
            start += n;
        }
        for (uint64_t k = 0; k < count; ++k)
            scratch[counts[(order_key(out[k].value) >> shift) & 255]++] = out[k];
        out.swap(scratch);
    }
}

double sorted_quantile(const std::vector<OrderedDraw>& sorted, double p)
{
    const double index = 1 + double(sorted.size() - 1) * p;
    const double lo = std::floor(index), hi = std::ceil(index);
    const double at_lo = sorted[uint64_t(lo) - 1].value, at_hi = sorted[uint64_t(hi) - 1].value;
    if (!(index > lo && at_hi != at_lo)) return at_lo;
    const double h = index - lo;
    return (1 - h) * at_lo + h * at_hi;
}

double sorted_median(const std::vector<OrderedDraw>& sorted)
{
    const uint64_t n = sorted.size(), half = (n + 1) / 2;
    if (n % 2 == 1) return sorted[half - 1].value;
    // R's mean() of the two middle values: in long double, with its
    // correction pass.
    const double a = sorted[half - 1].value, b = sorted[half].value;
    long double s = ((long double)a + b) / 2;
    s += ((a - s) + (b - s)) / 2;
    return double(s);
}

void order_distances(const std::vector<OrderedDraw>& sorted, double centre,
                     std::vector<OrderedDraw>& out)
{
    const uint64_t n = sorted.size();
    out.resize(n);
    // below: sorted[0..split) taken downwards; above: sorted[split..n) upwards
    uint64_t split = 0;
    while (split < n && sorted[split].value < centre) ++split;
    uint64_t down = split, up = split, k = 0;
    while (down > 0 || up < n) {
        const double d_down = down > 0 ? std::fabs(sorted[down - 1].value - centre) : INFINITY;
        const double d_up = up < n ? std::fabs(sorted[up].value - centre) : INFINITY;
        if (up >= n || (down > 0 && d_down <= d_up)) {
            out[k++] = OrderedDraw{d_down, sorted[--down].position};
        } else {
            out[k++] = OrderedDraw{d_up, sorted[up++].position};
        }
    }
}
