# The memory a fit will need, estimated before any draw: a fit beyond what
# the machine has is refused with the estimate and what to change.

test_that("a fit whose draws cannot fit in the memory available is refused before any draw", {
  d <- small_data()
  wins <- as.double(d$y > median(d$y))
  # 3 coefficients: 8 bytes x 2e5 draws x (3 + 3 + 1) values a draw is
  # 11 MB of draws, held twice while they are collected.
  cases <- data.frame(
    args = c("nsamp = 2e5, chains = 1", "nsamp = 2e5, chains = 2, keep_latent = TRUE",
             "nsamp = 1e5, method = 'normals', keep_latent = TRUE, chains = 3",
             "nsamp = 2e5, family = binomial(), chains = 1"),
    y = c("d$y", "d$y", "d$y", "wins"),
    need = c("21.4 MB", "97.7 MB", "45.8 MB", "18.3 MB"),
    draws = c("10.7 MB", "48.8 MB", "22.9 MB", "9.16 MB"),
    advice = c("a smaller 'nsamp' \\(to run as many iterations, raise 'thin' in proportion\\)$",
               "fewer 'chains', or keep_latent = FALSE$",
               "3 chains x 100000 draws of 3 coefficients with their lambda",
               "1 chain x 200000 draws of 3 coefficients, held"),
    stringsAsFactors = FALSE)
  withr_memory <- function(bytes, expr) {
    old <- options(tarnwick.memory_available = bytes)
    on.exit(options(old))
    expr
  }
  for (i in seq_len(nrow(cases))) {
    call <- sprintf("bridge_reg(d$x, %s, %s, burn = 1, seed = 1)", cases$y[i], cases$args[i])
    err <- withr_memory(5e6, tryCatch(eval(parse(text = call)), error = identity))
    expect_s3_class(err, "error")
    msg <- conditionMessage(err)
    expect_match(msg, sprintf("needs about %s of memory at its peak \\(%s of draws", cases$need[i],
                              cases$draws[i]), label = call)
    expect_match(msg, "more than the 4.77 MB available \\(option tarnwick.memory_available\\)",
                 label = call)
    expect_match(msg, cases$advice[i], label = call)
  }
  # Within the memory, the fit runs; Inf turns the check off.
  small <- withr_memory(5e6, unconverged_ok(bridge_reg(d$x, d$y, nsamp = 20, burn = 1,
                                                       seed = 1)))
  expect_s3_class(small, "bridge_reg")
  expect_s3_class(withr_memory(Inf, unconverged_ok(
    bridge_reg(d$x, d$y, nsamp = 20, burn = 1, seed = 1))), "bridge_reg")
  expect_error(withr_memory("lots", bridge_reg(d$x, d$y, nsamp = 20)),
               "option 'tarnwick.memory_available' must be a number of bytes")
})

test_that("the memory available is read from the system where it tells it", {
  have <- Tarnwick:::available_memory()
  if (file.exists("/proc/meminfo")) {
    expect_true(is.finite(have$bytes) && have$bytes > 0)
    expect_match(have$source, "MemAvailable of /proc/meminfo|control group")
    # never more than the kernel's own figure
    kb <- as.numeric(sub("\\D+(\\d+).*", "\\1",
                         grep("^MemAvailable:", readLines("/proc/meminfo"), value = TRUE)))
    expect_lte(have$bytes, kb * 1024 * 1.5)
  } else {
    expect_true(is.na(have$bytes))
  }
})
