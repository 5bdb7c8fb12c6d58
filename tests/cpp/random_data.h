#ifndef TARNWICK_TESTS_RANDOM_DATA_H
#define TARNWICK_TESTS_RANDOM_DATA_H

// Test data from a fixed seed, drawn apart from the host's stream.
#include <cstdint>
#include <random>
#include <vector>

// n standard normal values times scale.
inline std::vector<double> normal_values(uint32_t n, unsigned seed, double scale = 1.0)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> z(0.0, 1.0);
    std::vector<double> v(n);
    for (double& e : v) e = scale * z(gen);
    return v;
}

#endif
