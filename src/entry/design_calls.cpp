// The .Call entries with which the R layer checks and standardises a design
// without temporary copies of it: design_scan_call and column_moments_call
// read the matrix in place, scale_columns_call makes the one standardised
// copy; residual_check_call gives the least-squares residual. The
// arithmetic of the first three is R's own (colMeans, colSums of squares in long
// double, then the division), so the results are those of the R code they
// replace.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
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
        if (TYPEOF(x) == REALSXP)
            real = REAL(x);
        else if (TYPEOF(x) == INTSXP)
            integer = INTEGER(x);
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
// dimnames of x.
extern "C" SEXP scale_columns_call(SEXP x_, SEXP center_, SEXP scale_)
{
    return call_entry([&](CallOutputs& out) {
        const Columns x(x_, "x");
        const uint32_t p = static_cast<uint32_t>(x.cols);
        const Frame<double> center = real_vector(center_, "center", p);
        const Frame<double> scale = real_vector(scale_, "scale", p);
        Frame<double> z = out.result_matrix(static_cast<uint32_t>(x.rows), p, x_);
        const uint64_t n = x.rows;
        for (uint32_t j = 0; j < p; ++j) {
            const uint64_t first = uint64_t(j) * n;
            const double c = center(j), s = scale(j);
            double* to = z.data + first;
            if (s == 1.0)
                for (uint64_t i = 0; i < n; ++i) to[i] = x(first + i) - c;
            else
                for (uint64_t i = 0; i < n; ++i) to[i] = (x(first + i) - c) / s;
        }
    });
}

// c(rss, fitted) of the least-squares fit of y on x, through the lean model
// (no copy of x): the residual sum of squares, and the size of the fitted
// terms, max_i sum_j |x_ij| |b_j| at the minimum-norm least-squares b.
extern "C" SEXP residual_check_call(SEXP y_, SEXP X_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        Frame<double> r = out.result_vector(2);
        BridgeRegression model(X, y, ModelBuild::lean);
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

// Rows 2..n of x, each plus shift times row 1, as a new (n - 1) x p double
// matrix with the column names of x: R's sweep(x[-1, ], 2, shift * x[1, ], "+").
extern "C" SEXP drop_first_row_call(SEXP x_, SEXP shift_)
{
    return call_entry([&](CallOutputs& out) {
        const Frame<double> x = real_matrix(x_, "x");
        const double shift = real_scalar(shift_, "shift");
        if (x.rows < 1) throw std::invalid_argument("'x' must have a row");
        const uint32_t n = x.rows - 1, p = x.cols;
        Frame<double> z = out.result_matrix(n, p, R_NilValue);
        for (uint32_t j = 0; j < p; ++j) {
            const double* from = x.data + uint64_t(j) * x.rows;
            const double s = shift * from[0];
            double* to = z.data + uint64_t(j) * n;
            for (uint32_t i = 0; i < n; ++i) to[i] = from[i + 1] + s;
        }
        SEXP names = Rf_getAttrib(x_, R_DimNamesSymbol);
        SEXP result = out.list();
        if (names != R_NilValue) {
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
