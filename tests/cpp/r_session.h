#ifndef TARNWICK_TESTS_R_SESSION_H
#define TARNWICK_TESTS_R_SESSION_H

// The embedded R session that every C++ test runs in: console capture,
// evaluation of R code and seeding of R's random stream.
#include <string>

// Returns what the library printed on the console since the last call, and
// clears it.
std::string take_console();

// Evaluates R code at top level; returns false if it raised an error.
bool r_eval(const std::string& code);

// Evaluates R code that yields one number and returns it (NaN on error).
double r_number(const std::string& code);

// set.seed(seed) in R.
void set_seed(int seed);

#endif
