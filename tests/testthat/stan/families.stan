// The bridge posterior of the robust and count families, for the oracle
// tests and the benchmark against NUTS: y_i given eta_i = b0 + x_i' beta +
// offset_i under
//   1: Student-t errors with scale sqrt(sig2) and df degrees of freedom,
//   2: Laplace errors with scale sqrt(sig2),
//   3: negative binomial counts with mean exp(eta_i) and size r,
//   4: Poisson counts with mean exp(eta_i);
// b0 flat, beta_j = tau z_j with z_j ~ bridge(1, alpha) (the non-centred
// form, which NUTS samples best), nu = tau^-alpha ~ Gamma(nu_shape,
// nu_rate), alpha held or ~ Beta(alpha_a, alpha_b), sig2 ~
// InvGamma(sig2_shape, sig2_scale) (1 / sig2 when both are 0), df and r
// each held or ~ Gamma(shape, rate).
functions {
  real unit_bridge_lpdf(vector z, real alpha) {
    real lp = num_elements(z) * (log(alpha) - log2() - lgamma(1 / alpha));
    for (j in 1:num_elements(z)) lp -= pow(fabs(z[j]), alpha);
    return lp;
  }
}
data {
  int<lower=1, upper=4> family;
  int<lower=1> N;
  int<lower=1> P;
  matrix[N, P] X;
  vector[N] y;
  int<lower=0> counts[family >= 3 ? N : 0];
  vector[N] offset;
  int<lower=0, upper=1> intercept;
  real<lower=0, upper=1> alpha_held;  // held when > 0, else sampled
  real<lower=0> alpha_a;
  real<lower=0> alpha_b;
  real<lower=0> nu_shape;
  real<lower=0> nu_rate;
  real<lower=0> sig2_shape;
  real<lower=0> sig2_scale;
  real<lower=0> extra_held;           // df or r when held (> 0), else 0
  real<lower=0> extra_shape;          // their gamma prior when sampled
  real<lower=0> extra_rate;
}
transformed data {
  int has_scale = family <= 2;
  int has_extra = (family == 1 || family == 3) && extra_held == 0;
  int has_alpha = alpha_held == 0;
}
parameters {
  real b0[intercept];
  vector[P] z;
  real<lower=0> nu;
  real<lower=0, upper=1> alpha_p[has_alpha];
  real<lower=0> sig2[has_scale];
  real<lower=0> extra[has_extra];
}
transformed parameters {
  real alpha = has_alpha ? alpha_p[1] : alpha_held;
  real<lower=0> tau = pow(nu, -1 / alpha);
  vector[P] beta = tau * z;
}
model {
  vector[N] eta = X * beta + offset;
  real e = has_extra ? extra[1] : extra_held;
  if (intercept) eta = eta + b0[1];
  nu ~ gamma(nu_shape, nu_rate);
  if (has_alpha) alpha_p[1] ~ beta(alpha_a, alpha_b);
  z ~ unit_bridge(alpha);
  // Inverse gamma up to its constant, which also covers the 1 / sig2 of
  // shape = scale = 0.
  if (has_scale) target += -(sig2_shape + 1) * log(sig2[1]) - sig2_scale / sig2[1];
  if (has_extra) extra[1] ~ gamma(extra_shape, extra_rate);
  if (family == 1) y ~ student_t(e, eta, sqrt(sig2[1]));
  if (family == 2) y ~ double_exponential(eta, sqrt(sig2[1]));
  if (family == 3) counts ~ neg_binomial_2_log(eta, e);
  if (family == 4) counts ~ poisson_log(eta);
}
