// The readers, the outputs and the unwinding R calls of the .Call frame.
#include "entry/call_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <R_ext/Random.h>

namespace {

// Because this is [[noreturn]], a reader can go straight on to use x after a failed check, and
// int_scalar() may leave its value unset on the refusing branch.
[[noreturn]] void refuse(const char* name, const char* what)
{
    throw std::invalid_argument(std::string("'") + name + "' must be " + what);
}

uint32_t frame_length(SEXP x, const char* name)
{
    const R_xlen_t n = XLENGTH(x);
    // Frames count in uint32_t, so a longer R vector is refused before the cast could shorten it:
    // 2^32 + 3 elements would otherwise read as 3.
    if (static_cast<uint64_t>(n) > std::numeric_limits<uint32_t>::max())
        refuse(name, "shorter than 2^32 elements");
    return static_cast<uint32_t>(n);
}

}

Frame<double> real_any(SEXP x, const char* name)
{
    if (TYPEOF(x) != REALSXP) refuse(name, "a double vector");
    const uint32_t n = frame_length(x, name);
    return Frame<double>(n ? REAL(x) : nullptr, n, 1, 1);
}

Frame<double> real_vector(SEXP x, const char* name, uint32_t n)
{
    Frame<double> f = real_any(x, name);
    if (f.rows != n) refuse(name, ("a double vector of length " + std::to_string(n)).c_str());
    return f;
}

Frame<double> real_matrix(SEXP x, const char* name)
{
    if (TYPEOF(x) != REALSXP) refuse(name, "a double matrix");
    SEXP dim = Rf_getAttrib(x, R_DimSymbol);
    // A plain vector has a NULL dim, which is not an INTSXP, so it stops here and INTEGER(dim)
    // below is read only with two elements present.
    if (TYPEOF(dim) != INTSXP || XLENGTH(dim) != 2) refuse(name, "a double matrix");
    const uint32_t n = frame_length(x, name);
    const uint32_t rows = static_cast<uint32_t>(INTEGER(dim)[0]);
    const uint32_t cols = static_cast<uint32_t>(INTEGER(dim)[1]);
    // n decides only whether there is data to point at. A 3 x 0 matrix gets a null pointer but
    // keeps rows = 3 and cols = 0, so shape checks still work on it.
    return Frame<double>(n ? REAL(x) : nullptr, rows, cols, 1);
}

Frame<double> real_matrix(SEXP x, const char* name, uint32_t rows, uint32_t cols)
{
    Frame<double> f = real_matrix(x, name);
    if (f.rows != rows || f.cols != cols)
        refuse(name, ("a " + std::to_string(rows) + " x " + std::to_string(cols) +
                      " double matrix").c_str());
    return f;
}

double real_scalar(SEXP x, const char* name)
{
    if (TYPEOF(x) != REALSXP || XLENGTH(x) != 1) refuse(name, "a single double");
    return REAL(x)[0];
}

// Takes 3L and 3.0 alike, since R users rarely type the L; 3.5, NaN and infinities are refused.
// The value is held as a double, which represents every int exactly, and the magnitude test keeps
// the final cast in range.
int int_scalar(SEXP x, const char* name, int lower)
{
    double value;
    if (TYPEOF(x) == INTSXP && XLENGTH(x) == 1 && INTEGER(x)[0] != NA_INTEGER)
        value = INTEGER(x)[0];
    else if (TYPEOF(x) == REALSXP && XLENGTH(x) == 1 && std::isfinite(REAL(x)[0]) &&
             REAL(x)[0] == std::floor(REAL(x)[0]) &&
             std::fabs(REAL(x)[0]) <= std::numeric_limits<int>::max())
        value = REAL(x)[0];
    else
        refuse(name, "a single whole number");
    if (value < lower) refuse(name, ("at least " + std::to_string(lower)).c_str());
    return static_cast<int>(value);
}

uint32_t count_arg(SEXP x, const char* name)
{
    // The lower bound of 0 is what makes the cast to unsigned lossless; the largest count is 2^31
    // - 1.
    return static_cast<uint32_t>(int_scalar(x, name, 0));
}

bool flag_arg(SEXP x, const char* name)
{
    // NA_LOGICAL is a nonzero int, so without its own test NA would be read as TRUE.
    if (TYPEOF(x) != LGLSXP || XLENGTH(x) != 1 || LOGICAL(x)[0] == NA_LOGICAL)
        refuse(name, "TRUE or FALSE");
    return LOGICAL(x)[0] != 0;
}

std::string string_arg(SEXP x, const char* name)
{
    // NA_STRING is one shared object whose text is "NA", so the pointer is compared; comparing
    // text would also refuse a genuine "NA" string.
    if (TYPEOF(x) != STRSXP || XLENGTH(x) != 1 || STRING_ELT(x, 0) == NA_STRING)
        refuse(name, "a single string");
    return std::string(CHAR(STRING_ELT(x, 0)));
}

SEXP list_element(SEXP list, const char* list_name, const char* name, bool required)
{
    if (TYPEOF(list) != VECSXP) refuse(list_name, "a list");
    SEXP names = Rf_getAttrib(list, R_NamesSymbol);
    const R_xlen_t n = XLENGTH(list);
    if (names != R_NilValue) {
        for (R_xlen_t i = 0; i < n; ++i) {
            // With duplicate names the first match wins. An element that is present but NULL comes
            // back as R_NilValue even when required, and an optional one then looks the same as an
            // absent one.
            if (std::strcmp(CHAR(STRING_ELT(names, i)), name) == 0) return VECTOR_ELT(list, i);
        }
    }
    if (required)
        throw std::invalid_argument(std::string("'") + list_name + "' has no element '" + name +
                                    "'");
    return R_NilValue;
}

void call_frame_detail::raise_entry_error(const char* message)
{
    // The calls below may jump and are not run through r_call(), so this may be called only once
    // no C++ object is left to destroy, as call_entry() does. The "call" element keeps the NULL
    // that a new list starts with.
    SEXP condition = PROTECT(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(condition, 0, Rf_mkString(message));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 2));
    SET_STRING_ELT(names, 0, Rf_mkChar("message"));
    SET_STRING_ELT(names, 1, Rf_mkChar("call"));
    Rf_setAttrib(condition, R_NamesSymbol, names);
    SEXP classes = PROTECT(Rf_allocVector(STRSXP, 3));
    SET_STRING_ELT(classes, 0, Rf_mkChar("tarnwick_entry_error"));
    SET_STRING_ELT(classes, 1, Rf_mkChar("error"));
    SET_STRING_ELT(classes, 2, Rf_mkChar("condition"));
    Rf_setAttrib(condition, R_ClassSymbol, classes);
    // Evaluating stop() on the condition object preserves its class, which Rf_error() could not
    // carry. Lookup starts in the base environment, so a user's own function named stop is not
    // picked up.
    SEXP call = PROTECT(Rf_lang2(Rf_install("stop"), condition));
    Rf_eval(call, R_BaseEnv);
    UNPROTECT(4);
    Rf_error("%s", message);  // not reached: stop() does not return
}

void call_frame_detail::copy_message(char* to, std::size_t size, const char* message)
{
    std::size_t n = std::strlen(message);
    while (n > 0 && message[n - 1] == '\n') --n;
    // Longer text is cut to leave room for the terminator: 300 characters into a 256-byte buffer
    // keep 255. size must be at least 1, or size - 1 would wrap.
    if (n >= size) n = size - 1;
    std::memcpy(to, message, n);
    to[n] = '\0';
}

CallRandomState::CallRandomState()
{
    // If this throws, the object was never constructed, so its destructor does not hand back a
    // stream that was not fetched.
    r_call([] {
        GetRNGstate();
        return R_NilValue;
    });
}

CallRandomState::~CallRandomState() { PutRNGstate(); }

// UNPROTECT pops the top of R's stack rather than particular objects, so a body that calls PROTECT
// itself must have balanced it by now.
CallOutputs::~CallOutputs() { UNPROTECT(protected_); }

SEXP CallOutputs::keep(const char* name, SEXP x)
{
    // x is unprotected until here, so callers must not allocate from R between making it and this
    // call. The count rises before the push_backs, so it stays right even if one of them throws.
    PROTECT(x);
    ++protected_;
    values_.push_back(x);
    names_.emplace_back(name);
    return x;
}

namespace {
struct Allocation {
    SEXPTYPE type;
    R_xlen_t n;
    SEXP operator()() const { return Rf_allocVector(type, n); }
};
struct MatrixAllocation {
    uint32_t rows, cols;
    SEXP operator()() const { return Rf_allocMatrix(REALSXP, int(rows), int(cols)); }
};
}

namespace {
// n is 64-bit so that callers can pass an unwrapped product: 70000 x 70000 is 4.9e9 and is
// refused, where 32-bit arithmetic would give 605032704 and pass.
void check_extent(const char* name, uint64_t n)
{
    if (n > std::numeric_limits<uint32_t>::max() || n > uint64_t(R_XLEN_T_MAX))
        throw std::length_error(std::string("output '") + name + "' is too large");
}
}

Frame<double> CallOutputs::chain(const char* name, uint32_t rows, uint32_t nsamp, double fill)
{
    check_extent(name, uint64_t(rows) * nsamp);
    // Rf_allocMatrix takes int dimensions, so each must fit by itself: 3e9 x 1 passes the extent
    // check but not this one.
    if (rows > uint32_t(INT32_MAX) || nsamp > uint32_t(INT32_MAX))
        throw std::length_error(std::string("output '") + name + "' is too large");
    SEXP x = keep(name, r_call(MatrixAllocation{rows, nsamp}));
    // R stores matrices by column, so each draw is one column: with 3 rows, draw 2 (from 0) starts
    // at element 6.
    Frame<double> f(XLENGTH(x) ? REAL(x) : nullptr, rows, 1, nsamp);
    f.fill(fill);
    return f;
}

Frame<double> CallOutputs::scalar_chain(const char* name, uint32_t nsamp, double fill)
{
    Frame<double> f = vector(name, nsamp, fill);
    return Frame<double>(f.data, 1, 1, nsamp);
}

Frame<double> CallOutputs::vector(const char* name, uint32_t n, double fill)
{
    Frame<double> f = vector_uninitialised(name, n);
    f.fill(fill);
    return f;
}

// R does not clear new numeric vectors, so any element the caller leaves unwritten reaches R with
// arbitrary contents.
Frame<double> CallOutputs::vector_uninitialised(const char* name, uint32_t n)
{
    check_extent(name, n);
    SEXP x = keep(name, r_call(Allocation{REALSXP, R_xlen_t(n)}));
    return Frame<double>(n ? REAL(x) : nullptr, n, 1, 1);
}

// The reference points into the R vector, so a later assignment through it shows in the returned
// list; it must not be used after the CallOutputs is gone.
int& CallOutputs::integer(const char* name, int value)
{
    SEXP x = keep(name, r_call(Allocation{INTSXP, 1}));
    INTEGER(x)[0] = value;
    return INTEGER(x)[0];
}

int* CallOutputs::int_values(const char* name, SEXPTYPE type, uint32_t n)
{
    check_extent(name, n);
    SEXP x = keep(name, r_call(Allocation{type, R_xlen_t(n)}));
    int* values = type == LGLSXP ? LOGICAL(x) : INTEGER(x);
    std::fill(values, values + n, 0);
    return values;
}

int* CallOutputs::integers(const char* name, uint32_t n) { return int_values(name, INTSXP, n); }

int* CallOutputs::logicals(const char* name, uint32_t n) { return int_values(name, LGLSXP, n); }

void CallOutputs::value(const char* name, SEXP x) { keep(name, x); }

Frame<double> CallOutputs::result_vector(uint32_t n)
{
    check_extent("result", n);
    // Bypasses keep(), so the result has no name and no place among the list's values; it is
    // protected at once because later outputs may trigger a collection.
    result_ = r_call(Allocation{REALSXP, R_xlen_t(n)});
    PROTECT(result_);
    ++protected_;
    return Frame<double>(n ? REAL(result_) : nullptr, n, 1, 1);
}

Frame<double> CallOutputs::result_matrix(uint32_t rows, uint32_t cols, SEXP like)
{
    check_extent("result", uint64_t(rows) * cols);
    if (rows > uint32_t(INT32_MAX) || cols > uint32_t(INT32_MAX))
        throw std::length_error("output 'result' is too large");
    result_ = r_call(MatrixAllocation{rows, cols});
    PROTECT(result_);
    ++protected_;
    SEXP target = result_;
    // Setting dimnames can raise an R error, for instance when their lengths do not match the
    // dimensions, hence r_call().
    r_call([target, like] {
        if (like == R_NilValue) return R_NilValue;
        SEXP names = Rf_getAttrib(like, R_DimNamesSymbol);
        if (names != R_NilValue) Rf_setAttrib(target, R_DimNamesSymbol, names);
        return R_NilValue;
    });
    const bool empty = rows == 0 || cols == 0;
    return Frame<double>(empty ? nullptr : REAL(result_), rows, cols, 1);
}

void CallOutputs::attach(const char* name, SEXP value)
{
    PROTECT(value);
    ++protected_;
    attribute_values_.push_back(value);
    attribute_names_.emplace_back(name);
}

void CallOutputs::attach(const char* name, int value)
{
    // The fresh scalar is protected first thing in the SEXP overload, with no R allocation in
    // between.
    attach(name, r_call([value] { return Rf_ScalarInteger(value); }));
}

void CallOutputs::attach(const char* name, const std::string& text)
{
    attach(name, r_call([&text] {
        return Rf_ScalarString(Rf_mkCharLenCE(text.data(), int(text.size()), CE_UTF8));
    }));
}

SEXP CallOutputs::list()
{
    // A result vector or matrix takes precedence: named outputs and attached attributes are not
    // part of what is returned then.
    if (result_ != nullptr) return result_;
    // n must be read before the two keep() calls, which append to values_ as well. With three
    // outputs, out and names land at indices 3 and 4 and the loop stops at 2.
    const R_xlen_t n = static_cast<R_xlen_t>(values_.size());
    SEXP out = keep("", r_call(Allocation{VECSXP, n}));
    SEXP names = keep("", r_call(Allocation{STRSXP, n}));
    for (R_xlen_t i = 0; i < n; ++i) {
        SET_VECTOR_ELT(out, i, values_[size_t(i)]);
        const std::string& name = names_[size_t(i)];
        SEXP s = r_call([&name] { return Rf_mkCharLenCE(name.data(), int(name.size()), CE_UTF8); });
        // Storing s in the protected names vector before the next allocation is what keeps it
        // alive, so it needs no PROTECT of its own.
        SET_STRING_ELT(names, i, s);
    }
    return r_call([this, out, names] {
        Rf_setAttrib(out, R_NamesSymbol, names);
        for (size_t i = 0; i < attribute_values_.size(); ++i)
            Rf_setAttrib(out, Rf_install(attribute_names_[i].c_str()), attribute_values_[i]);
        return out;
    });
}
