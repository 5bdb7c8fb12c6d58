#ifndef TARNWICK_ENTRY_REGRESSION_ENTRY_H
#define TARNWICK_ENTRY_REGRESSION_ENTRY_H

// The frame that every regression entry shares. The model and the drivers
// never touch host memory: the entry copies y and X into owned blocks,
// gives every output an owned block with its initial fill, holds the
// host's random state around the driver, and copies every output block
// back into its host array at the end, also after an error. No exception
// leaves the entry: an error the driver did not catch itself (while the
// model is built or the starting values are set) is reported as
// "Error: %s\n" and the host arrays receive the initial fill. A jump of the
// host's (an interrupt, a time limit) is resumed once every block is freed.
//
// The .C interface passes bare pointers: the entry cannot check that the
// host's arrays are as long as the counts say, and trusts the caller for
// that. It does check the counts themselves. A negative count (NA is the
// most negative int) is refused before it is cast to an unsigned size,
// where it would become a count of billions; counts whose blocks cannot be
// allocated are refused too. Either way the entry prints the error, writes
// nothing to the host arrays (the sizes they were given for are not to be
// trusted) and returns with runtime 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "sampler/run_settings.h"
#include "host/console.h"
#include "host/entry_guard.h"
#include "host/random_state.h"
#include "matrix/block.h"
#include "matrix/frame.h"

// One output array of a regression entry.
struct HostOutput {
    double* host;   // rows x 1 x nsamp doubles in host memory
    uint32_t rows;  // P for a per-coefficient quantity, 1 for a scalar
    double fill;    // the value of every element the driver does not reach
};

// The output tables of the two schemes' entries, in the order of their
// arguments: per-coefficient quantities then scalars, the mixing variables
// (omega, lambda) filled with 1 and everything else with 0.
inline std::array<HostOutput, 7> triangle_outputs(double* beta, double* u, double* omega,
                                                  double* shape, double* sig2, double* tau,
                                                  double* alpha, const int* P)
{
    const uint32_t p = static_cast<uint32_t>(P[0]);
    return {{{beta, p, 0.0},
             {u, p, 0.0},
             {omega, p, 1.0},
             {shape, p, 0.0},
             {sig2, 1, 0.0},
             {tau, 1, 0.0},
             {alpha, 1, 0.0}}};
}

inline std::array<HostOutput, 5> normal_outputs(double* beta, double* lambda, double* sig2,
                                                double* tau, double* alpha, const int* P)
{
    const uint32_t p = static_cast<uint32_t>(P[0]);
    return {{{beta, p, 0.0}, {lambda, p, 1.0}, {sig2, 1, 0.0}, {tau, 1, 0.0}, {alpha, 1, 0.0}}};
}

// The priors and known values of a host entry, from its one-element arrays.
inline GibbsParameters host_parameters(const double* sig2_shape, const double* sig2_scale,
                                       const double* nu_shape, const double* nu_rate,
                                       const double* alpha_a, const double* alpha_b,
                                       const double* sig2_true, const double* tau_true,
                                       const double* alpha_true)
{
    return {sig2_shape[0], sig2_scale[0], nu_shape[0], nu_rate[0], alpha_a[0],
            alpha_b[0],    sig2_true[0],  tau_true[0], alpha_true[0]};
}

// The owned blocks of one regression call.
template <std::size_t K>
class RegressionFrame {
public:
    RegressionFrame(const double* y_host, const double* X_host, uint32_t N, uint32_t P,
                    uint32_t nsamp, const std::array<HostOutput, K>& outputs)
        : y(N, 1, 1), X(N, P, 1), hosts(outputs), nsamp_(nsamp)
    {
        if (y.size() != 0) y.copy(Frame<double>(const_cast<double*>(y_host), N, 1, 1));
        if (X.size() != 0) X.copy(Frame<double>(const_cast<double*>(X_host), N, P, 1));
        for (std::size_t k = 0; k < K; ++k) {
            out[k].resize(hosts[k].rows, 1, nsamp);
            out[k].fill(hosts[k].fill);
        }
    }

    Block<double> y;                   // N x 1
    Block<double> X;                   // N x P
    std::array<Block<double>, K> out;  // in the order of the host outputs

    // Every output block into its host array, through a view of that array.
    void copy_back() const
    {
        for (std::size_t k = 0; k < K; ++k)
            if (out[k].size() != 0)
                Frame<double>(hosts[k].host, hosts[k].rows, 1, nsamp_).copy(out[k]);
    }

private:
    std::array<HostOutput, K> hosts;
    uint32_t nsamp_;
};

// Runs a regression entry around `driver`, a callable that takes the
// RegressionFrame and returns the driver's seconds, which go to runtime[0]
// (0 when the driver raised). `driver` may cast burn to unsigned.
template <std::size_t K, class Driver>
void regression_entry(const std::array<HostOutput, K>& outputs, const double* y,
                      const double* X, int N, int P, int nsamp, int burn, double* runtime,
                      Driver&& driver)
{
    runtime[0] = 0.0;
    if (N < 0 || P < 0 || nsamp < 0 || burn < 0) {
        console_printf("Error: negative or missing count: P = %d, N = %d, nsamp = %d, burn = %d.\n",
                       P, N, nsamp, burn);
        return;
    }
    const uint32_t n = static_cast<uint32_t>(N), p = static_cast<uint32_t>(P),
                   m = static_cast<uint32_t>(nsamp);
    guard_entry([&] {
        RegressionFrame<K> frame(y, X, n, p, m, outputs);
        {
            RandomState state;
            try {
                runtime[0] = driver(frame);
            } catch (const std::exception& e) {
                console_printf("Error: %s\n", e.what());
            }
        }
        frame.copy_back();
    });
}

#endif
