// The host entry for the posterior mode of the coefficients by EM.
#include <cstdint>
#include <exception>

#include "entry/entries.h"
#include "host/console.h"
#include "host/entry_guard.h"
#include "host/flag.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/em.h"

extern "C" void bridge_EM(double* beta, double* y, double* X, double* tau, double* alpha,
                          int* P, int* N, double* lambda_max, double* tol, int* max_iter,
                          bool* use_cg)
{
    guard_entry([&] {
        const uint32_t p = static_cast<uint32_t>(P[0]);
        const uint32_t n = static_cast<uint32_t>(N[0]);
        Frame<double> host_beta(beta, p, 1, 1);
        try {
            Block<double> estimate(p, 1, 1);
            Block<double> y_copy(Frame<double>(y, n, 1, 1));
            Block<double> X_copy(Frame<double>(X, n, p, 1));
            const bool cg = flag_set(use_cg);
            if (cg) console_printf("Using conjugate gradient method.\n");
            // Errors inside EM are reported there and give -1; estimate then
            // holds what EM had written.
            max_iter[0] = EM(estimate, y_copy, X_copy, tau[0], alpha[0], lambda_max[0],
                             tol[0], max_iter[0], cg);
            if (p != 0) host_beta.copy(estimate);
        } catch (const std::exception& e) {
            // The data could not be copied or the model could not be built.
            console_printf("Error: %s\n", e.what());
            max_iter[0] = -1;
            host_beta.fill(0.0);
        }
    });
}
