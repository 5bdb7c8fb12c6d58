# Runs the testthat suite against the installed package and prints one line
# "testthat: <passed> passed, <failed> failed", counting test blocks.
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages(library(testthat))
library(Tarnwick, lib.loc = args[[1]])
results <- as.data.frame(test_dir(args[[2]], package = "Tarnwick",
                                  load_package = "installed",
                                  reporter = ProgressReporter$new(show_praise = FALSE),
                                  stop_on_failure = FALSE))
bad <- results$failed > 0 | results$error
cat(sprintf("testthat: %d passed, %d failed\n", sum(!bad & !results$skipped), sum(bad)))
