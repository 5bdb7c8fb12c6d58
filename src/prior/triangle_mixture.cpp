// The data-free draws of the mixture of triangles.
#include "prior/triangle_mixture.h"

#include <cmath>

#include "host/console.h"
#include "prior/slice_draw.h"
#include "rng/rng.h"

namespace bridge_prior {

void sample_u(Frame<double> u, const Frame<double>& beta, const Frame<double>& omega, double tau,
              double alpha, RNG& r)
{
    for (uint32_t i = 0; i < beta.rows; ++i) {
        // This is omega^(-1/alpha). For omega = 4 and alpha = 0.5 it is 1/16, so beta = 8 with tau
        // = 1 leaves u the range (0, 0.5).
        double w = std::exp(-std::log(omega(i)) / alpha);
        double right = 1.0 - (std::fabs(beta(i)) / tau) * w;
        u(i) = r.flat(0.0, right);
        // The warning does not stop the sweep, and the negative value stays in u.
        if (u(i) < 0.0) {
            console_printf("Warning: sampled negative value for u.\n");
            console_printf("%g %g %g %g\n", beta(i), omega(i), tau, right);
        }
    }
}

void sample_u_marg(Frame<double> u, const Frame<double>& beta, double tau, double alpha, RNG& r)
{
    // No omega is read here, so sample_omega run afterwards on this u completes a joint draw of
    // both.
    for (uint32_t i = 0; i < beta.rows; ++i)
        u(i) = slice_draw_marg(std::fabs(beta(i)) / tau, alpha, r);
}

void sample_omega(Frame<double> omega, Frame<double>* shape, const Frame<double>& beta,
                  const Frame<double>& u, double tau, double alpha, RNG& r)
{
    for (uint32_t i = 0; i < beta.rows; ++i) {
        // Solves the box condition for omega: beta = 8, u = 0.5, tau = 1 and alpha = 0.5 give
        // 16^0.5 = 4. A zero coefficient gives 0.
        double lb = std::exp(alpha * std::log(std::fabs(beta(i)) / ((1.0 - u(i)) * tau)));
        // With omega = lb + e the density is (1 - alpha + alpha lb + alpha e) exp(-e), a mix of
        // Gamma(1) and Gamma(2) whose second weight is alpha out of 1 + alpha lb. For lb = 4 and
        // alpha = 0.5 that is 1/6.
        double p2 = alpha / (alpha * lb + 1.0);
        double k = r.unif() > p2 ? 1.0 : 2.0;
        if (shape) (*shape)(i) = k;
        omega(i) = r.gamma_rate(k, 1.0) + lb;
    }
}

void sample_tau_tri(Frame<double> tau, const Frame<double>& beta, const Frame<double>& u,
                    const Frame<double>& omega, double alpha, double tau_shape, double tau_rate,
                    RNG& r)
{
    // m: the smallest tau that keeps every coefficient in its box.
    double m = -1.0;
    for (uint32_t i = 0; i < beta.rows; ++i) {
        double c = std::fabs(beta(i)) / (std::exp(std::log(omega(i)) / alpha) * (1.0 - u(i)));
        if (c > m) m = c;
    }
    // x stands for tau^-2, so tau above m means x below 1 / m^2: m = 2 caps x at 0.25. If every
    // coefficient is zero, m is 0 and the cap is infinite.
    double x = r.rtgamma_rate(beta.rows * 0.5 + tau_shape, tau_rate, 1.0 / (m * m));
    tau(0) = std::sqrt(1.0 / x);
}

void box_bounds(Frame<double> bounds, const Frame<double>& u, const Frame<double>& omega,
                double tau, double alpha)
{
    for (uint32_t j = 0; j < u.rows; ++j)
        bounds(j) = (1.0 - u(j)) * std::exp(std::log(omega(j)) / alpha) * tau;
}

}
