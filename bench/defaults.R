# bridge_reg() with every default (4 chains one after another, the
# automatic length), as a new user's first fit, a few seeds each, in sets:
#   tall      six classic tall data sets, the linear model (the targets:
#             at most 1 of the 60 fits warns, each under 10 s), with each
#             fit's wall time against one run of the length it reached
#   normals   the same six with method = "normals"
#   families  logistic (Pima.tr), Poisson and negative binomial
#             (warpbreaks, quine), Student-t and Laplace (stackloss, Boston)
#   wide500   N = 100, P = 500, ten non-zero coefficients (about a minute
#             a fit)
#   wide5000  N = 200, P = 5000, ten non-zero (about ten minutes a fit:
#             not run unless named)
#   wall      4 chains x 50,000 draws on diabetes: the wall time of the
#             call against the chains' summed sampling time (the target: at
#             most 1.25)
# The wide designs are AR(1), corr(x_j, x_k) = 0.5^|j - k|, as bench/wide.R
# makes them, with the proper prior on sigma^2 that P > N needs. For each
# data set: how many fits warned, the median and largest wall time, the
# median ratio of wall time to the chains' summed sampling time, the median
# draws per chain reached, the most rounds, why the rounds stopped, the
# smallest ESS and largest R-hat, how many fits told of a long wait and
# how soon (seconds into the fit of the first message). Not a test.
#   Rscript bench/defaults.R [library] [seeds] [sets]
# seeds: a count (1..n, 10 by default); sets: comma-separated names, by
# default tall,normals,families,wide500,wall.
source(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                 "preamble.R"))
local({
args <- bench_start()
seeds <- if (length(args) > 1 && nzchar(args[[2]])) seq_len(as.integer(args[[2]])) else 1:10
sets <- if (length(args) > 2) strsplit(args[[3]], ",")[[1]] else
  c("tall", "normals", "families", "wide500", "wall")
options(width = 200)
# The machine is shared: wall time against processor time means little
# when there are more runnable processes than cores.
load_average <- function() {
  if (file.exists("/proc/loadavg")) strsplit(readLines("/proc/loadavg"), " ")[[1L]][1L] else NA
}
cat(sprintf("load average at the start: %s on %d cores\n", load_average(),
            parallel::detectCores()))

wide <- function(N, P) {
  set.seed(9)
  x <- matrix(rnorm(N * P), N, P)
  for (j in 2:P) x[, j] <- 0.5 * x[, j - 1] + sqrt(0.75) * x[, j]
  b <- replace(numeric(P), round(seq(10, P, length.out = 10)),
               c(3, -2, 2.5, -3, 2, 1.5, -2, 3, -1.5, 2))
  data.frame(y = drop(x %*% b + rnorm(N)), x)
}
proper <- list(prior = bridge_prior(sig2_shape = 1, sig2_scale = 1))
tall <- list(
  UScrime = list(y ~ ., MASS::UScrime), Boston = list(medv ~ ., MASS::Boston),
  longley = list(Employed ~ ., datasets::longley), mtcars = list(mpg ~ ., datasets::mtcars),
  swiss = list(Fertility ~ ., datasets::swiss), diabetes = list(y ~ ., Tarnwick::diabetes))
# Each case: the formula, the data, and further arguments.
cases_of <- function(set) switch(set,
  tall = tall,
  normals = stats::setNames(lapply(tall, c, list(method = "normals")), paste0(names(tall), "_n")),
  families = list(
    Pima_logistic = list(type ~ ., MASS::Pima.tr, family = binomial()),
    warpbreaks_poisson = list(breaks ~ wool + tension, datasets::warpbreaks, family = poisson()),
    warpbreaks_nb = list(breaks ~ wool + tension, datasets::warpbreaks,
                         family = negative_binomial()),
    quine_poisson = list(Days ~ ., MASS::quine, family = poisson()),
    quine_nb = list(Days ~ ., MASS::quine, family = negative_binomial()),
    stackloss_t = list(stack.loss ~ ., datasets::stackloss, family = student_t()),
    stackloss_laplace = list(stack.loss ~ ., datasets::stackloss, family = laplace()),
    Boston_t = list(medv ~ ., MASS::Boston, family = student_t()),
    Boston_laplace = list(medv ~ ., MASS::Boston, family = laplace())),
  wide500 = list(wide500 = c(list(y ~ ., wide(100, 500)), proper)),
  wide5000 = list(wide5000 = c(list(y ~ ., wide(200, 5000)), proper)),
  wall = NULL,
  stop("unknown set: ", set))

default_fit <- function(case, seed) {
  warned <- FALSE
  first_notice <- NA_real_
  start <- proc.time()[["elapsed"]]
  fit <- withCallingHandlers(
    do.call(bridge_reg, c(list(case[[1L]], data = case[[2L]]), case[-(1:2)], list(seed = seed))),
    warning = function(w) {
      warned <<- TRUE
      invokeRestart("muffleWarning")
    },
    message = function(m) {
      if (is.na(first_notice)) first_notice <<- proc.time()[["elapsed"]] - start
      invokeRestart("muffleMessage")
    })
  list(fit = fit, seconds = proc.time()[["elapsed"]] - start, warned = warned,
       first_notice = first_notice)
}

for (set in setdiff(sets, "wall")) {
  cases <- cases_of(set)
  rows <- list()
  for (name in names(cases)) for (seed in seeds) {
    run <- default_fit(cases[[name]], seed)
    fit <- run$fit
    # One run of the length the rounds reached, with the same seed: the
    # same draws, and what the rounds would cost without any overhead.
    once <- if (set == "tall") system.time(suppressWarnings(do.call(bridge_reg,
      c(list(cases[[name]][[1L]], data = cases[[name]][[2L]]), cases[[name]][-(1:2)],
        list(seed = seed, nsamp = fit$nsamp)))))[["elapsed"]] else NA
    rows[[length(rows) + 1L]] <- data.frame(
      data = name, seed = seed, seconds = run$seconds, sampling = sum(fit$runtime), once = once,
      warned = run$warned, nsamp = fit$nsamp, rounds = fit$auto$rounds,
      stopped = fit$auto$stopped, notice = run$first_notice,
      min_ess = min(fit$diagnostics[, c("ess_bulk", "ess_tail")], na.rm = TRUE),
      max_rhat = max(fit$diagnostics[, "Rhat"], na.rm = TRUE))
    if (set == "wide5000") print(rows[[length(rows)]], row.names = FALSE)
  }
  fits <- do.call(rbind, rows)
  by_data <- do.call(rbind, lapply(split(fits, factor(fits$data, unique(fits$data))), function(d) {
    data.frame(data = d$data[1L], fits = nrow(d), warned = sum(d$warned),
               median_s = round(stats::median(d$seconds), 2), max_s = round(max(d$seconds), 2),
               wall_over_sampling = round(stats::median(d$seconds / d$sampling), 2),
               median_nsamp = stats::median(d$nsamp), max_rounds = max(d$rounds),
               stopped = paste(names(table(d$stopped)), table(d$stopped), sep = ":", collapse = ","),
               min_ess = round(min(d$min_ess)), max_rhat = round(max(d$max_rhat), 4),
               told = sum(!is.na(d$notice)),
               first_told_s = if (all(is.na(d$notice))) NA else round(min(d$notice, na.rm = TRUE), 1))
  }))
  cat(sprintf("\n== %s: %d default fits, %d warned, the slowest %.2f s\n", set, nrow(fits),
              sum(fits$warned), max(fits$seconds)))
  print(by_data, row.names = FALSE)
  if (set == "tall") {
    cat(sprintf("target: at most 1 of the default fits warns, each under 10 s\n"))
    several <- fits$rounds > 1L
    if (any(several)) {
      cat(sprintf("fits of more than one round: %d; their wall time over that of one run of the length reached: median %.2f\n",
                  sum(several), stats::median(fits$seconds[several] / fits$once[several])))
    }
  }
}

if ("wall" %in% sets) {
  # Wall time against sampling time at 4 x 50,000 draws.
  wall <- system.time(long <- bridge_reg(y ~ ., data = diabetes, nsamp = 50000, chains = 4,
                                          seed = 1))[["elapsed"]]
  cat(sprintf("\ndiabetes, 4 chains x 50,000 draws: wall %.2f s, summed sampling %.2f s, ratio %.3f (target at most 1.25)\n",
              wall, sum(long$runtime), wall / sum(long$runtime)))
}
cat(sprintf("load average at the end: %s\n", load_average()))
quit(save = "no")
})
