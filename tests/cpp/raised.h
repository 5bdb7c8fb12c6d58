#ifndef TARNWICK_TESTS_RAISED_H
#define TARNWICK_TESTS_RAISED_H

// What an action raised: the message of a runtime_error, "other: <message>"
// for any other standard exception, and "none" when it returned normally.
#include <stdexcept>
#include <string>

inline const std::string kIndex = "Index out of bounds.\n";
inline const std::string kDimension = "Incompatible dimension.\n";
inline const std::string kOverlap = "Memory overlap.\n";

template <typename Action>
std::string raised(Action&& action)
{
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "none";
}

#endif
