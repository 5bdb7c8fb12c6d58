// GoogleTest main with R embedded, its console captured for the tests.
#define R_INTERFACE_PTRS
#include <Rembedded.h>
#include <Rinterface.h>
#include <Rinternals.h>
#include <R_ext/Parse.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "r_session.h"

namespace {
std::string console;

// Normal output and error text land in one buffer in order of arrival, since the type is ignored.
void capture(const char* text, int length, int /*otype*/) { console.append(text, length); }
}

std::string take_console()
{
    std::string out;
    // The swap leaves the buffer empty, so each call returns only the text written since the one
    // before.
    out.swap(console);
    return out;
}

namespace {
// Runs the expressions in turn in the global environment, stopping at the first error; "a <- 1; a
// + 1" yields 2. Text that does not parse gives R_NilValue with ok false.
SEXP parse_and_eval(const std::string& code, bool& ok)
{
    ok = false;
    SEXP text = PROTECT(Rf_mkString(code.c_str()));
    ParseStatus status;
    SEXP exprs = PROTECT(R_ParseVector(text, -1, &status, R_NilValue));
    SEXP value = R_NilValue;
    if (status == PARSE_OK) {
        ok = true;
        for (R_xlen_t i = 0; i < Rf_xlength(exprs) && ok; ++i) {
            int error = 0;
            value = R_tryEval(VECTOR_ELT(exprs, i), R_GlobalEnv, &error);
            ok = (error == 0);
        }
    }
    UNPROTECT(2);
    return value;
}
}

bool r_eval(const std::string& code)
{
    bool ok;
    parse_and_eval(code, ok);
    return ok;
}

double r_number(const std::string& code)
{
    bool ok;
    SEXP value = parse_and_eval(code, ok);
    // A failed evaluation and an empty result both come back as NaN.
    if (!ok || Rf_xlength(value) < 1) return std::nan("");
    return Rf_asReal(value);
}

void set_seed(int seed) { r_eval("set.seed(" + std::to_string(seed) + ")"); }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The final 0 keeps an R_HOME already set in the environment.
    setenv("R_HOME", TARNWICK_R_HOME, 0);
    const char* r_argv[] = {"R", "--vanilla", "--silent", "--no-echo"};
    Rf_initEmbeddedR(4, const_cast<char**>(r_argv));
    R_Outputfile = nullptr;
    R_Consolefile = nullptr;
    // R calls the Ex hook only while this one is null; both are set after startup, which installs
    // its own.
    ptr_R_WriteConsole = nullptr;
    ptr_R_WriteConsoleEx = capture;
    int result = RUN_ALL_TESTS();
    Rf_endEmbeddedR(0);
    return result;
}
