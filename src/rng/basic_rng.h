#ifndef TARNWICK_RNG_BASIC_RNG_H
#define TARNWICK_RNG_BASIC_RNG_H

// The standard distributions, each in one fixed parameterisation, drawn from
// the host's random stream. The class holds no state: the stream belongs to
// the host, which the calling entry seizes (RandomState) around every draw.
// Each draw is exactly one host call, made at the moment it is asked for.
class BasicRNG {
public:
    // Uniform on (0, 1) and on (a, b).
    double unif();
    double flat(double a, double b);

    // Normal with the given standard deviation (not variance).
    double norm(double mean, double sd);
    double norm(double sd);

    // Exponential by its mean or by its rate (mean 1/rate).
    double expon_mean(double mean);
    double expon_rate(double rate);

    // Gamma, density proportional to x^(shape-1) exp(-x/scale) or
    // x^(shape-1) exp(-rate x).
    double gamma_scale(double shape, double scale);
    double gamma_rate(double shape, double rate);

    // Inverse gamma: 1/G with G a gamma variate of the given shape and rate
    // equal to scale; density proportional to y^(-shape-1) exp(-scale/y).
    double igamma(double shape, double scale);

    double chisq(double df);

    // Beta variate, density proportional to x^(a-1) (1-x)^(b-1).
    double Rf_beta(double a, double b);

    // Standard normal distribution function, lower tail (log when use_log).
    static double p_norm(double x, int use_log);
    // P(G <= x) for a gamma variable of the given shape and rate.
    static double p_gamma_rate(double x, double shape, double rate, int use_log);
    // ln of the lower (lower_tail) or upper tail probability of a unit-rate
    // gamma variable at x, and its inverse: the x at which that ln
    // probability is log_p.
    static double log_gamma_tail(double x, double shape, bool lower_tail);
    static double gamma_tail_quantile(double log_p, double shape, bool lower_tail);
    // ln Gamma(x) when use_log, else exp(ln Gamma(x)), which is |Gamma(x)|.
    static double Gamma(double x, int use_log);
    // Beta density at x.
    static double d_beta(double x, double a, double b);
};

#endif
