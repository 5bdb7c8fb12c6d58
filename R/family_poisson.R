# Poisson counts for bridge_reg(): family = stats::poisson() (documented with
# negative_binomial()), sampled by the Metropolis-Hastings step of
# src/likelihood/poisson.h.

bridge_family_poisson <- function() robust_count_family(bridge_family("poisson"))
