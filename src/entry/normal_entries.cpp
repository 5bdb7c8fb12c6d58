// The host entries of the mixture of normals: bridge_reg_stable,
// bridge_reg_stable_fast and bridge_reg_stable_improved, which share the
// arguments of bridge_reg_stable.
#include "entry/entries.h"
#include "entry/regression_entry.h"
#include "host/flag.h"
#include "sampler/normal_chains.h"

namespace {

using NormalDriver = double (*)(Frame<double>&, Frame<double>&, Frame<double>&, Frame<double>&,
                                Frame<double>&, const Frame<double>&, const Frame<double>&,
                                double, double, double, double, double, double, double, double,
                                double, uint32_t, const GibbsControl&);

// The entry frame of both normal-mixture entries, which differ only in the
// driver for a general design.
void normal_entry(double* beta, double* lambda, double* sig2, double* tau, double* alpha,
                  double* y, double* X, double* sig2_shape, double* sig2_scale, double* nu_shape,
                  double* nu_rate, double* alpha_a, double* alpha_b, double* sig2_true,
                  double* tau_true, double* alpha_true, int* P, int* N, int* nsamp, int* burn,
                  double* runtime, bool* ortho, NormalDriver general)
{
    // The callback passes o[0] to o[4] on by position, so the outputs must keep the order beta,
    // lambda, sig2, tau, alpha that the drivers take; all five have the same type, and the
    // compiler would not notice a swap.
    const auto outputs = normal_outputs(beta, lambda, sig2, tau, alpha, P);
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime,
                     [&](RegressionFrame<5>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        // The orthogonal design has one driver for both entries: with ortho set, general is
        // ignored, and bridge_reg_stable and bridge_reg_stable_fast run the same code.
        const NormalDriver driver = flag_set(ortho) ? bridge_regression_stable_ortho : general;
        // The nine scalars are the six priors and then the three known values, all plain doubles
        // told apart only by position. A function pointer carries no default arguments, so the
        // GibbsControl has to be written out here, default constructed.
        return driver(o[0], o[1], o[2], o[3], o[4], yv, Xv, sig2_shape[0], sig2_scale[0],
                      nu_shape[0], nu_rate[0], alpha_a[0], alpha_b[0], sig2_true[0],
                      tau_true[0], alpha_true[0], static_cast<uint32_t>(burn[0]), GibbsControl());
    });
}

}

// The host passes every argument as a pointer, scalars as arrays of length one, which is why
// normal_entry reads them with [0]. The parameter order must match bridge_reg_stable_args in the
// registration, type by type.
extern "C" void bridge_reg_stable(double* beta, double* lambda, double* sig2, double* tau,
                                  double* alpha, double* y, double* X, double* sig2_shape,
                                  double* sig2_scale, double* nu_shape, double* nu_rate,
                                  double* alpha_a, double* alpha_b, double* sig2_true,
                                  double* tau_true, double* alpha_true, int* P, int* N,
                                  int* nsamp, int* burn, double* runtime, bool* ortho)
{
    normal_entry(beta, lambda, sig2, tau, alpha, y, X, sig2_shape, sig2_scale, nu_shape, nu_rate,
                 alpha_a, alpha_b, sig2_true, tau_true, alpha_true, P, N, nsamp, burn, runtime,
                 ortho, bridge_regression_stable);
}

// Same arguments and frame as bridge_reg_stable; only the driver for a general design differs, so
// a change to the argument list has to be made in both, and in the shared registration types.
extern "C" void bridge_reg_stable_fast(double* beta, double* lambda, double* sig2, double* tau,
                                       double* alpha, double* y, double* X, double* sig2_shape,
                                       double* sig2_scale, double* nu_shape, double* nu_rate,
                                       double* alpha_a, double* alpha_b, double* sig2_true,
                                       double* tau_true, double* alpha_true, int* P, int* N,
                                       int* nsamp, int* burn, double* runtime, bool* ortho)
{
    normal_entry(beta, lambda, sig2, tau, alpha, y, X, sig2_shape, sig2_scale, nu_shape, nu_rate,
                 alpha_a, alpha_b, sig2_true, tau_true, alpha_true, P, N, nsamp, burn, runtime,
                 ortho, bridge_regression_stable_fast);
}

// Does not go through normal_entry, because its driver has another signature: the priors and known
// values travel as one GibbsParameters, and the orthogonal flag is handed to the driver instead of
// choosing between two drivers here.
extern "C" void bridge_reg_stable_improved(double* beta, double* lambda, double* sig2,
                                           double* tau, double* alpha, double* y, double* X,
                                           double* sig2_shape, double* sig2_scale,
                                           double* nu_shape, double* nu_rate, double* alpha_a,
                                           double* alpha_b, double* sig2_true, double* tau_true,
                                           double* alpha_true, int* P, int* N, int* nsamp,
                                           int* burn, double* runtime, bool* ortho)
{
    const auto outputs = normal_outputs(beta, lambda, sig2, tau, alpha, P);
    // Built before regression_entry runs and captured by reference; that holds because par lives
    // in this function's frame until the call returns.
    const GibbsParameters par = host_parameters(sig2_shape, sig2_scale, nu_shape, nu_rate,
                                                alpha_a, alpha_b, sig2_true, tau_true,
                                                alpha_true);
    regression_entry(outputs, y, X, N[0], P[0], nsamp[0], burn[0], runtime,
                     [&](RegressionFrame<5>& f) {
        Frame<double> yv = f.y, Xv = f.X;
        auto& o = f.out;
        // Called by name and not through a NormalDriver, so the driver's default for the trailing
        // control argument applies and none is passed.
        return bridge_regression_stable_improved(o[0], o[1], o[2], o[3], o[4], yv, Xv, par,
                                                 static_cast<uint32_t>(burn[0]),
                                                 flag_set(ortho));
    });
}
