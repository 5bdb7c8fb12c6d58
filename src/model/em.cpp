// The posterior mode of the coefficients by EM: iteratively reweighted ridge
// regression in which a coefficient whose weight reaches the ceiling is set
// to zero and leaves the problem for good.
#include "model/em.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "host/console.h"
#include "host/interrupt.h"
#include "linalg/linalg.h"

namespace {

// XA = the columns of X listed in active (all rows), in the list's order.
void gather_columns(Block<double>& XA, const Frame<double>& X, const Frame<double>& active)
{
    const uint32_t k = active.matsize();
    XA.resize(X.rows, k, 1);
    for (uint32_t j = 0; j < k; ++j) {
        const uint32_t c = static_cast<uint32_t>(active(j));
        idxcheck(c < X.cols);
        Frame<double> to(XA.data + j * X.rows, X.rows, 1, 1);
        to.copy(Frame<double>(X.data + c * X.rows, X.rows, 1, 1));
    }
}

}

int BridgeRegression::EM(Block<double>& beta, double sig, double tau, double alpha,
                         double lambda_max, double tol, int max_iter, bool use_cg)
{
    // The weight of coefficient b is c_w |b|^(alpha - 2); it enters the ridge
    // system scaled by c_d = (tau / sig)^(-2), that is as c_dw |b|^(alpha - 2).
    const double log_c_w = std::log(alpha) + (2.0 - alpha) * (std::log(tau) - std::log(sig));
    const double c_dw = alpha * std::exp(-alpha * (std::log(tau) - std::log(sig)));

    Block<double> active("W", P);
    Block<double> w(P, 1, 1);
    Block<double> Xy_all;
    if (has_rows())
        matprod(Xy_all, X, y, 'T');
    else
        Xy_all.clone(Xy);
    Block<double> Xy_A(Xy_all);
    Block<double> beta_old(Xy_all);

    // Start from the least-squares solution. A failed solve has printed its
    // lines; the iteration goes on from what the solver left.
    Block<double> beta_A(Xy_all);
    symsolve(XX, beta_A);

    // Gram matrix of the active columns: the model's X'X until the active
    // set first shrinks, then a working matrix recomputed at each shrink.
    // A holds a copy of G with the weights on its diagonal. Neither solver
    // writes A, so its off-diagonal part stays a copy of G until G changes,
    // and each iteration only rewrites the diagonal.
    Frame<double> G = XX;
    Block<double> G_active;
    Block<double> XA;
    Block<double> A;
    Block<double> delta;
    bool A_is_copy_of_G = false;

    uint32_t k = P;
    int work = static_cast<int>(P);

    if (max_iter >= 1 && tol + 1.0 > tol) {
        int i = 0;
        double dist;
        do {
            // E-step weights; keep a coefficient only while its weight is
            // below the ceiling (a NaN weight fails the test). Compared as
            // logarithms: c_w overflows for a large tau, which made every
            // weight infinite and dropped every coefficient even under an
            // infinite ceiling.
            uint32_t kept = 0;
            for (uint32_t j = 0; j < k; ++j) {
                const double log_wj =
                    (alpha - 2.0) * std::log(std::fabs(beta_A(j))) + log_c_w;
                const double wj = std::exp(log_wj);
                if (std::log(lambda_max) > log_wj) {
                    active(kept) = active(j);
                    w(kept) = wj;
                    beta_old(kept) = beta_A(j);
                    ++kept;
                }
            }
            if (kept == 0) {
                beta.resize(P, 1, 1);
                beta.fill(0.0);
                return i;
            }
            if (kept < k) {
                active.resize(kept, 1, 1);
                w.resize(kept, 1, 1);
                beta_old.resize(kept, 1, 1);
                G_active.resize(kept, kept, 1);
                if (has_rows()) {
                    gather_columns(XA, X, active);
                    gemm(G_active, XA, XA, 'T', 'N', 1.0, 0.0);
                } else {
                    // Without rows, the Gram matrix of the active set is a
                    // part of X'X.
                    for (uint32_t q = 0; q < kept; ++q)
                        for (uint32_t p = 0; p < kept; ++p)
                            G_active(p, q) = XX(static_cast<uint32_t>(active(p)),
                                                static_cast<uint32_t>(active(q)));
                }
                G = G_active;
                A_is_copy_of_G = false;
                Xy_A.resize(kept, 1, 1);
                gather(Xy_A, Xy_all, active);
                k = kept;
            }

            // M-step: (G + c_d diag(w)) beta_A = Xy_A.
            if (!A_is_copy_of_G) {
                A.clone(G);
                A_is_copy_of_G = true;
            }
            // c_d w_j = alpha |beta_j|^(alpha - 2) (tau / sig)^(-alpha), formed
            // from logs: for a tiny tau, c_d overflows and w_j underflows,
            // and their product was inf * 0.
            for (uint32_t j = 0; j < k; ++j)
                A(j, j) = c_dw * std::exp((alpha - 2.0) * std::log(std::fabs(beta_old(j)))) +
                          G(j, j);
            if (use_cg) {
                beta_A.clone(beta_old);
                // Ridge weights past 1e100 (a tiny tau) overflow the products
                // of conjugate gradients (p'Ap), which then leave beta where it
                // started; such a system is solved divided by its largest
                // diagonal element.
                double top = 0.0;
                for (uint32_t j = 0; j < k; ++j) top = std::fmax(top, A(j, j));
                if (top > 1e100) {
                    Block<double> As(A), bs(Xy_A);
                    for (uint32_t i = 0; i < As.size(); ++i) As(i) /= top;
                    for (uint32_t j = 0; j < k; ++j) bs(j) /= top;
                    work += cg(beta_A, As, bs, tol, static_cast<int>(k));
                } else {
                    work += cg(beta_A, A, Xy_A, tol, static_cast<int>(k));
                }
            } else {
                beta_A.clone(Xy_A);
                symsolve(A, beta_A);
                work += static_cast<int>(k);
            }

            delta.clone(beta_A);
            hsubeq(delta, beta_old, 1.0);
            dist = std::sqrt(dot(delta, delta));
            ++i;
            // A tolerance below what the iteration can reach runs it to
            // max_iter, and one iteration of a large model takes seconds.
            poll_interrupt();
        } while (dist > tol && i < max_iter);
    }

    // Scatter the active coefficients back to their columns.
    beta.resize(P, 1, 1);
    beta.fill(0.0);
    for (uint32_t j = 0; j < k; ++j) beta(static_cast<uint32_t>(active(j)), 0) = beta_A(j);
    return work;
}

int guarded_EM(BridgeRegression& model, Block<double>& beta, double tau, double alpha,
               double lambda_max, double tol, int max_iter, bool use_cg)
{
    try {
        return model.EM(beta, 1.0, tau, alpha, lambda_max, tol, max_iter, use_cg);
    } catch (const std::exception& e) {
        console_printf("Error: %s\n", e.what());
        console_printf("Aborting EM.\n");
        return -1;
    }
}

int EM(Block<double>& beta, Frame<double>& y, Frame<double>& X, double tau, double alpha,
       double lambda_max, double tol, int max_iter, bool use_cg)
{
    BridgeRegression model(X, y);
    return guarded_EM(model, beta, tau, alpha, lambda_max, tol, max_iter, use_cg);
}
