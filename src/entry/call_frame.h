#ifndef TARNWICK_ENTRY_CALL_FRAME_H
#define TARNWICK_ENTRY_CALL_FRAME_H

// The frame of the .Call entries, through which the R layer reaches the
// drivers. Where a .C entry copies every argument in and every result out,
// a .Call entry reads R's vectors in place and lets the drivers write into
// R vectors that it allocates once, so that neither the data nor the draws
// are ever copied at the boundary.
//
// The rules of R's .Call interface that this layer keeps for its users:
//   - Arguments are read through the readers below, which check the type
//     and the length and give a Frame over R's memory. The frame must not
//     be written: R may share the vector with other objects.
//   - Outputs are made by CallOutputs, which allocates and PROTECTs them
//     and builds the named list that the entry returns; its destructor
//     keeps R's PROTECT balance on every path.
//   - R API calls that may raise an R error (allocation above all) run
//     through r_call(), which holds R's long jump and throws HostUnwind
//     (host/unwind.h), so that no C++ frame is skipped; the unwinding poll
//     (host/interrupt.h) does the same for interrupts and time limits.
//   - call_entry() runs the body: a standard exception becomes an R error
//     of class "tarnwick_entry_error" with its message (a trailing newline
//     dropped), a HostUnwind resumes
//     R's held jump with its original condition, in either case only after
//     the body's objects have been destroyed. A warning set with
//     CallOutputs::warn() is raised once, after the body returned.
//
// A typical entry:
//   extern "C" SEXP my_sampler_call(SEXP y_, SEXP X_, SEXP nsamp_)
//   {
//       return call_entry([&](CallOutputs& out) {
//           const Frame<double> X = real_matrix(X_, "X");
//           const Frame<double> y = real_vector(y_, "y", X.rows);
//           const uint32_t nsamp = count_arg(nsamp_, "nsamp");
//           Frame<double> beta = out.chain("beta", X.cols, nsamp, 0.0);
//           out.vector("runtime", 1, 0.0)(0) = my_driver(beta, y, X);
//       });
//   }
// and in R: .Call("my_sampler_call", y, X, nsamp, PACKAGE = "Tarnwick"),
// which gives list(beta = <P x nsamp matrix>, runtime = <number>). Register
// the entry in the R_CallMethodDef table of entry/registration.cpp.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <Rinternals.h>

#include "host/interrupt.h"
#include "host/unwind.h"
#include "matrix/frame.h"

// ---- Arguments --------------------------------------------------------
// Each raises std::invalid_argument with a message that names the argument.

// A double vector of exactly n elements, as an n x 1 frame.
Frame<double> real_vector(SEXP x, const char* name, uint32_t n);
// A double vector of any length that fits a frame.
Frame<double> real_any(SEXP x, const char* name);
// A double matrix (with a dim attribute of length 2), as a rows x cols frame.
Frame<double> real_matrix(SEXP x, const char* name);
// A double matrix of the given shape.
Frame<double> real_matrix(SEXP x, const char* name, uint32_t rows, uint32_t cols);
// One double.
double real_scalar(SEXP x, const char* name);
// One integer (an integer vector of length 1, or a whole double), not NA,
// at least `lower`.
int int_scalar(SEXP x, const char* name, int lower = INT32_MIN + 1);
// A count: an int_scalar of at least 0.
uint32_t count_arg(SEXP x, const char* name);
// TRUE or FALSE (a logical of length 1, not NA).
bool flag_arg(SEXP x, const char* name);
// One string, not NA.
std::string string_arg(SEXP x, const char* name);
// The element `name` of a named list (`list_name` names the list in
// messages), or R_NilValue when it has none and `required` is false.
SEXP list_element(SEXP list, const char* list_name, const char* name, bool required = true);

// ---- R calls that may jump --------------------------------------------

// Runs fn() (which returns a SEXP and must not throw) so that an R error
// inside it unwinds the C++ stack as HostUnwind, which call_entry() resumes.
template <class Fn>
SEXP r_call(Fn&& fn)
{
    return host_call(fn);
}

// The host's random stream for the body of a .Call entry: fetched through
// r_call() (a damaged .Random.seed is an R error), handed back when the
// object goes, also when an exception unwinds.
class CallRandomState {
public:
    CallRandomState();
    ~CallRandomState();
    CallRandomState(const CallRandomState&) = delete;
    CallRandomState& operator=(const CallRandomState&) = delete;
};

// ---- Outputs ----------------------------------------------------------

// The outputs of one entry, in the order they are made; each is a named
// element of the list that call_entry() returns.
class CallOutputs {
public:
    CallOutputs() = default;
    ~CallOutputs();
    CallOutputs(const CallOutputs&) = delete;
    CallOutputs& operator=(const CallOutputs&) = delete;

    // A rows x nsamp double matrix, shown as rows x 1 x nsamp: the layout of
    // a chain of draws of a vector. Every element is set to fill.
    Frame<double> chain(const char* name, uint32_t rows, uint32_t nsamp, double fill);
    // A double vector of nsamp elements, shown as 1 x 1 x nsamp: a chain of
    // draws of a scalar.
    Frame<double> scalar_chain(const char* name, uint32_t nsamp, double fill);
    // A double vector of n elements, shown as n x 1 x 1, set to fill.
    Frame<double> vector(const char* name, uint32_t n, double fill);
    // The same without setting the elements, for an output written whole.
    Frame<double> vector_uninitialised(const char* name, uint32_t n);
    // An integer vector of one element.
    int& integer(const char* name, int value);
    // An integer or a logical vector of n elements, set to 0 (FALSE).
    int* integers(const char* name, uint32_t n);
    int* logicals(const char* name, uint32_t n);
    // An existing R value (protected here), for instance an argument passed
    // through.
    void value(const char* name, SEXP x);

    // A double vector of n elements, not initialised, which the entry
    // returns itself instead of the list.
    Frame<double> result_vector(uint32_t n);
    // The same for a rows x cols double matrix, which takes the dimnames of
    // `like` (a matrix of that shape); shown as rows x cols.
    Frame<double> result_matrix(uint32_t rows, uint32_t cols, SEXP like);

    // Attributes of the returned list: an integer, a string, or any R value
    // (protected here).
    void attach(const char* name, int value);
    void attach(const char* name, const std::string& text);
    void attach(const char* name, SEXP value);

    // Raises `message` as an R warning once the body has returned.
    void warn(const char* message) { warning_ = message; }

    // The named list of the outputs, or the result vector; protected until
    // the destructor runs.
    SEXP list();
    const char* warning() const { return warning_; }

private:
    SEXP keep(const char* name, SEXP x);
    int* int_values(const char* name, SEXPTYPE type, uint32_t n);
    std::vector<SEXP> values_;
    std::vector<std::string> names_;
    std::vector<SEXP> attribute_values_;
    std::vector<std::string> attribute_names_;
    int protected_ = 0;
    SEXP result_ = nullptr;
    const char* warning_ = nullptr;
};

// ---- The guard --------------------------------------------------------

namespace call_frame_detail {
// Makes sure that the continuation token of r_call() exists.
void copy_message(char* to, std::size_t size, const char* message);
// Signals an R error of class "tarnwick_entry_error" with the message, so
// that the R layer can tell a failure of the entry's own computation from
// R's conditions (a time limit, say), which pass on as they were.
[[noreturn]] void raise_entry_error(const char* message);
}

// Runs body(outputs) for a .Call entry and returns the outputs' list. See
// the top of this file.
template <class Body>
SEXP call_entry(Body&& body)
{
    enum Outcome { done, failed, unwinding };
    Outcome outcome = done;
    char message[1024] = "";
    char warning[256] = "";
    SEXP result = R_NilValue;
    try {
        CallOutputs outputs;
        body(outputs);
        result = outputs.list();
        if (outputs.warning())
            call_frame_detail::copy_message(warning, sizeof warning, outputs.warning());
    } catch (const HostUnwind&) {
        outcome = unwinding;
    } catch (const std::exception& e) {
        outcome = failed;
        call_frame_detail::copy_message(message, sizeof message, e.what());
    } catch (...) {
        outcome = failed;
        call_frame_detail::copy_message(message, sizeof message, "unknown exception");
    }
    // Every C++ object of the body is gone: R may jump from here on. The
    // list lost its protection with the outputs, and nothing allocates
    // before it is returned or protected again.
    switch (outcome) {
    case unwinding:
        resume_host_unwind();
    case failed:
        call_frame_detail::raise_entry_error(message);
    case done:
        break;
    }
    if (warning[0] != '\0') {
        PROTECT(result);
        Rf_warning("%s", warning);
        UNPROTECT(1);
    }
    return result;
}

#endif
