// The .Call entry of EM, which the R layer uses: the driver of the host
// entry bridge_EM on R's vectors in place. It takes y (N), X (an N x P
// matrix), tau, alpha, lambda_max, tol, max_iter, use_cg and build (as
// for bridge_chain_call), and returns list(beta, work), work being EM's
// work count.
#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "entry/model_build_arg.h"
#include "host/console.h"
#include "matrix/block.h"
#include "model/bridge_regression.h"

extern "C" SEXP bridge_em_call(SEXP y_, SEXP X_, SEXP tau_, SEXP alpha_, SEXP lambda_max_,
                               SEXP tol_, SEXP max_iter_, SEXP use_cg_, SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        const double tau = real_scalar(tau_, "tau"), alpha = real_scalar(alpha_, "alpha");
        const double lambda_max = real_scalar(lambda_max_, "lambda_max");
        const double tol = real_scalar(tol_, "tol");
        const int max_iter = int_scalar(max_iter_, "max_iter");
        const bool use_cg = flag_arg(use_cg_, "use_cg");
        Frame<double> beta = out.vector("beta", X.cols, 0.0);
        int& work = out.integer("work", 0);
        if (use_cg) console_printf("Using conjugate gradient method.\n");
        BridgeRegression model(X, y, model_build_arg(build_));
        Block<double> estimate(X.cols, 1, 1);
        work = model.EM(estimate, 1.0, tau, alpha, lambda_max, tol, max_iter, use_cg);
        if (X.cols != 0) beta.copy(estimate);
    });
}
