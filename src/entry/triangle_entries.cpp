// The host entries of the mixture of triangles: bridge_regression and
// bridge_regression_improved, whose arguments are those of
// bridge_regression (use_hmc is read and ignored there).
#include "entry/entries.h"
#include "entry/regression_entry.h"
#include "host/flag.h"
#include "sampler/triangle_chains.h"

// Connects the host's pointer arguments to the samplers of the triangle mixture. Each entry
// describes its seven output arrays with triangle_outputs, then gives regression_entry a lambda
// that runs on the wrapped frames and returns the driver's result. The first entry chooses between
// two drivers by the ortho flag, while the second has one driver for both designs and passes the
// flag on.
extern "C" void bridge_regression(double* beta, double* u, double* omega, double* shape,
                                  double* sig2, double* tau, double* alpha, double* y,
                                  double* X, double* sig2_shape, double* sig2_scale,
                                  double* nu_shape, double* nu_rate, double* alpha_a,
                                  double* alpha_b, double* sig2_true, double* tau_true,
                                  double* alpha_true, int* P, int* N, int* nsamp, int* burn,
                                  double* runtime, bool* ortho, int* niter, bool* use_hmc)
{
    const auto outputs = triangle_outputs(beta, u, omega, shape, sig2, tau, alpha, P);
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime, [&](RegressionFrame<7>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        const uint32_t b = static_cast<uint32_t>(burn[0]);
        // The orthogonal driver takes neither niter nor use_hmc, so those two pointers are read
        // only when this branch is not taken.
        if (flag_set(ortho))
            return bridge_regression_ortho(o[0], o[1], o[2], o[3], o[4], o[5], o[6], yv, Xv,
                                           sig2_shape[0], sig2_scale[0], nu_shape[0],
                                           nu_rate[0], alpha_a[0], alpha_b[0], sig2_true[0],
                                           tau_true[0], alpha_true[0], b);
        // Not a recursive call: the Frame arguments select the C++ overload, while the entry of
        // the same name takes pointers.
        return bridge_regression(o[0], o[1], o[2], o[3], o[4], o[5], o[6], yv, Xv,
                                 sig2_shape[0], sig2_scale[0], nu_shape[0], nu_rate[0],
                                 alpha_a[0], alpha_b[0], sig2_true[0], tau_true[0],
                                 alpha_true[0], b, niter[0], flag_set(use_hmc));
    });
}

extern "C" void bridge_regression_improved(double* beta, double* u, double* omega,
                                           double* shape, double* sig2, double* tau,
                                           double* alpha, double* y, double* X,
                                           double* sig2_shape, double* sig2_scale,
                                           double* nu_shape, double* nu_rate, double* alpha_a,
                                           double* alpha_b, double* sig2_true, double* tau_true,
                                           double* alpha_true, int* P, int* N, int* nsamp,
                                           int* burn, double* runtime, bool* ortho, int* niter,
                                           bool*)
{
    // The outputs are ordered beta, u, omega, shape, sig2, tau, alpha, and o[0] to o[6] below rely
    // on that order.
    const auto outputs = triangle_outputs(beta, u, omega, shape, sig2, tau, alpha, P);
    // Gathered before the frame is entered. The lambda captures par by reference, so it must not
    // be kept beyond this function's return.
    const GibbsParameters par = host_parameters(sig2_shape, sig2_scale, nu_shape, nu_rate,
                                                alpha_a, alpha_b, sig2_true, tau_true,
                                                alpha_true);
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime,
                     [&](RegressionFrame<7>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        // Here niter[0] is read for an orthogonal design too, unlike in bridge_regression, so the
        // host has to supply it in both cases.
        return bridge_regression_improved(o[0], o[1], o[2], o[3], o[4], o[5], o[6], yv, Xv, par,
                                          static_cast<uint32_t>(burn[0]), flag_set(ortho),
                                          niter[0]);
    });
}
