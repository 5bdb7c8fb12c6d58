// The host entry for the posterior mode of the coefficients by EM.
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>

#include "entry/entries.h"
#include "host/console.h"
#include "host/entry_guard.h"
#include "host/flag.h"
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/em.h"

// The .C interface cannot check that beta, y and X are as long as P and N
// say; the counts themselves are checked. Negative ones (NA is the most
// negative int) are refused before any cast to an unsigned size, and so
// are counts whose copies cannot be allocated: the entry then prints the
// error, sets max_iter to -1 and writes nothing to beta.
extern "C" void bridge_EM(double* beta, double* y, double* X, double* tau, double* alpha,
                          int* P, int* N, double* lambda_max, double* tol, int* max_iter,
                          bool* use_cg)
{
    if (P[0] < 0 || N[0] < 0) {
        console_printf("Error: negative or missing count: P = %d, N = %d.\n", P[0], N[0]);
        max_iter[0] = -1;
        return;
    }
    guard_entry([&] {
        const uint32_t p = static_cast<uint32_t>(P[0]);
        const uint32_t n = static_cast<uint32_t>(N[0]);
        Frame<double> host_beta(beta, p, 1, 1);
        try {
            // The largest copy first, so that oversized counts fail before
            // anything else is allocated.
            Block<double> X_copy(n, p, 1), y_copy(n, 1, 1), estimate(p, 1, 1);
            if (X_copy.size() != 0) X_copy.copy(Frame<double>(X, n, p, 1));
            if (y_copy.size() != 0) y_copy.copy(Frame<double>(y, n, 1, 1));
            const bool cg = flag_set(use_cg);
            if (cg) console_printf("Using conjugate gradient method.\n");
            // Errors inside EM are reported there and give -1; estimate then
            // holds what EM had written.
            max_iter[0] = EM(estimate, y_copy, X_copy, tau[0], alpha[0], lambda_max[0],
                             tol[0], max_iter[0], cg);
            if (p != 0) host_beta.copy(estimate);
        } catch (const std::length_error& e) {
            // Counts too large for a block: beta is not to be trusted either.
            console_printf("Error: %s\n", e.what());
            max_iter[0] = -1;
        } catch (const std::bad_alloc& e) {
            console_printf("Error: %s\n", e.what());
            max_iter[0] = -1;
        } catch (const std::exception& e) {
            // The data could not be copied or the model could not be built.
            console_printf("Error: %s\n", e.what());
            max_iter[0] = -1;
            host_beta.fill(0.0);
        }
    });
}
