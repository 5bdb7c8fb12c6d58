// The .Call entries with which the R layer checks and standardises a design
// without temporary copies of it: design_scan_call and column_moments_call
// read the matrix in place, scale_columns_call makes the one standardised
// copy (rotated off the constant direction with an intercept);
// residual_check_call gives the least-squares residual. The
// arithmetic of the first three is R's own (colMeans, colSums of squares in long
// double, then the division), so the results are those of the R code they
// replace.
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "entry/chain_setup.h"
#include "matrix/block.h"
#include "model/bridge_regression.h"

namespace {

// Element (i, j) of a double or integer matrix as a double (NA as NA).
struct Columns {
    const double* real = nullptr;
    const int* integer = nullptr;
    uint64_t rows = 0, cols = 0;

    Columns(SEXP x, const char* name)
    {
        // Read-only access: a deferred copy (the matrix R makes when only
        // the attributes of a shared one change) is read in place, where
        // the writable REAL() would first copy all of it.
        if (TYPEOF(x) == REALSXP)
            real = REAL_RO(x);
        else if (TYPEOF(x) == INTSXP)
            integer = INTEGER_RO(x);
        else
            throw std::invalid_argument(std::string("'") + name + "' must be a numeric vector");
        SEXP dim = Rf_getAttrib(x, R_DimSymbol);
        if (TYPEOF(dim) == INTSXP && XLENGTH(dim) == 2) {
            rows = uint64_t(INTEGER(dim)[0]);
            cols = uint64_t(INTEGER(dim)[1]);
        } else {
            rows = uint64_t(XLENGTH(x));
            cols = 1;
        }
    }

    double operator()(uint64_t k) const
    {
        if (real) return real[k];
        return integer[k] == NA_INTEGER ? NA_REAL : double(integer[k]);
    }
};

// Rows skip..n - 1 of one column of x (starting at element first),
// standardised by f, into to[0..n - skip), plus shift times its
// standardised row 0 when that row is skipped.
template <class F>
void standardise_column(const Columns& x, uint64_t first, uint64_t n, uint64_t skip,
                        double c, double s, double shift, double* to, F f)
{
    if (skip == 0) {
        for (uint64_t i = 0; i < n; ++i) to[i] = f(x(first + i), c, s);
        return;
    }
    const double lift = shift * f(x(first), c, s);
    for (uint64_t i = skip; i < n; ++i) to[i - skip] = f(x(first + i), c, s) + lift;
}

}

// c(nonfinite, max_abs): whether any element is infinite or missing, and
// the largest absolute value among the finite ones (0 for no element).
extern "C" SEXP design_scan_call(SEXP x_)
{
    return call_entry([&](CallOutputs& out) {
        const Columns x(x_, "x");
        Frame<double> r = out.result_vector(2);
        bool nonfinite = false;
        double top = 0.0;
        const uint64_t n = x.rows * x.cols;
        for (uint64_t k = 0; k < n; ++k) {
            const double v = x(k);
            if (std::isfinite(v))
                top = std::fmax(top, std::fabs(v));
            else
                nonfinite = true;
        }
        r(0) = nonfinite ? 1.0 : 0.0;
        r(1) = top;
    });
}

// list(center, sumsq, magnitude) by column: the mean (with center, else
// 0), the sum of squares about it, and the largest absolute value.
extern "C" SEXP column_moments_call(SEXP x_, SEXP center_)
{
    return call_entry([&](CallOutputs& out) {
        const Columns x(x_, "x");
        const bool centre = flag_arg(center_, "center");
        const uint32_t p = static_cast<uint32_t>(x.cols);
        Frame<double> center = out.vector("center", p, 0.0);
        Frame<double> sumsq = out.vector("sumsq", p, 0.0);
        Frame<double> magnitude = out.vector("magnitude", p, 0.0);
        const uint64_t n = x.rows;
        for (uint32_t j = 0; j < p; ++j) {
            const uint64_t first = uint64_t(j) * n;
            if (centre) {
                long double s = 0.0;
                for (uint64_t i = 0; i < n; ++i) s += x(first + i);
                center(j) = static_cast<double>(s / static_cast<long double>(n));
            }
            long double s2 = 0.0;
            double top = 0.0;
            const double c = center(j);
            for (uint64_t i = 0; i < n; ++i) {
                const double v = x(first + i);
                const double e = v - c;
                s2 += e * e;
                top = std::fmax(top, std::fabs(v));
            }
            sumsq(j) = static_cast<double>(s2);
            magnitude(j) = top;
        }
    });
}

// (x - center) / scale column by column, as a new double matrix with the
// dimnames of x. With a shift (not NULL), the centred columns are also
// rotated off the constant direction in the same pass: row 1 of the
// standardised z is dropped and rows 2..n become z[i] + shift * z[1], an
// (n - 1) x p matrix with the column names of x (R's
// sweep(z[-1, ], 2, shift * z[1, ], "+")), so that the data are copied once.
extern "C" SEXP scale_columns_call(SEXP x_, SEXP center_, SEXP scale_, SEXP shift_)
{
    return call_entry([&](CallOutputs& out) {
        const Columns x(x_, "x");
        const uint32_t p = static_cast<uint32_t>(x.cols);
        const Frame<double> center = real_vector(center_, "center", p);
        const Frame<double> scale = real_vector(scale_, "scale", p);
        const bool rotate = shift_ != R_NilValue;
        const double shift = rotate ? real_scalar(shift_, "shift") : 0.0;
        if (rotate && x.rows < 1) throw std::invalid_argument("'x' must have a row");
        const uint64_t n = x.rows, skip = rotate ? 1 : 0, rows = n - skip;
        Frame<double> z = out.result_matrix(static_cast<uint32_t>(rows), p,
                                            rotate ? R_NilValue : x_);
        for (uint32_t j = 0; j < p; ++j) {
            const uint64_t first = uint64_t(j) * n;
            const double c = center(j), s = scale(j);
            double* to = z.data + uint64_t(j) * rows;
            if (s == 1.0)
                standardise_column(x, first, n, skip, c, s, shift, to,
                                   [](double v, double c, double) { return v - c; });
            else
                standardise_column(x, first, n, skip, c, s, shift, to,
                                   [](double v, double c, double s) { return (v - c) / s; });
        }
        SEXP names = rotate ? Rf_getAttrib(x_, R_DimNamesSymbol) : R_NilValue;
        if (names != R_NilValue) {
            SEXP result = out.list();
            r_call([result, names] {
                SEXP dn = PROTECT(Rf_allocVector(VECSXP, 2));
                SET_VECTOR_ELT(dn, 1, VECTOR_ELT(names, 1));
                Rf_setAttrib(result, R_DimNamesSymbol, dn);
                UNPROTECT(1);
                return R_NilValue;
            });
        }
    });
}

// c(rss, fitted) of the least-squares fit of y on x, through the lean model
// (no copy of x): the residual sum of squares, and the size of the fitted
// terms, max_i sum_j |x_ij| |b_j| at the minimum-norm least-squares b.
// setup: NULL, or a lean set-up of the same X and y (entry/chain_setup.h),
// whose model is read instead of building one.
extern "C" SEXP residual_check_call(SEXP y_, SEXP X_, SEXP setup)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        Frame<double> r = out.result_vector(2);
        std::unique_ptr<BridgeRegression> own;
        BridgeRegression* shared =
            setup == R_NilValue ? nullptr : shared_model(setup, X, y, ModelBuild::lean, own);
        if (!shared) own = std::make_unique<BridgeRegression>(X, y, ModelBuild::lean);
        BridgeRegression& model = shared ? *shared : *own;
        Block<double> b;
        model.starting_coefficients(b);
        double top_x = 0.0;
        for (uint32_t i = 0; i < X.rows; ++i) {
            long double s = 0.0;
            for (uint32_t j = 0; j < X.cols; ++j)
                s += std::fabs(X.data[uint64_t(j) * X.rows + i]) * std::fabs(b(j));
            top_x = std::fmax(top_x, static_cast<double>(s));
        }
        r(0) = model.residual_ss(b);
        r(1) = top_x;
    });
}
