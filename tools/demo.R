# The demonstration that tools/demo runs: Rscript tools/demo.R LIB OUT
args <- commandArgs(trailingOnly = TRUE)
lib <- args[[1]]
out <- args[[2]]
.libPaths(c(lib, .libPaths()))
suppressPackageStartupMessages(library(Tarnwick, lib.loc = lib))

nsamp <- 20000
burn <- 2000
chains <- 4
cores <- min(chains, parallel::detectCores())
cat(sprintf("Diabetes data: %d patients, %d predictors; %d chains of %d draws after %d burn-in, on %d cores\n\n",
            nrow(diabetes), ncol(diabetes) - 1, chains, nsamp, burn, cores))

fits <- list()
for (method in c("triangles", "normals")) {
  wall <- system.time(
    fits[[method]] <- bridge_reg(y ~ ., data = diabetes, method = method,
                                 nsamp = nsamp, burn = burn, chains = chains,
                                 cores = cores, seed = 2024))[["elapsed"]]
  cat(sprintf("%-9s sampler: %5.1f s wall clock, %5.1f s of sampling on the chains' processors\n",
              method, wall, sum(fits[[method]]$runtime)))
}

# For each sampler: posterior means, 95 % intervals, effective draws (all
# chains, bulk) and effective draws per second of sampling time, split R-hat.
tables <- lapply(fits, function(fit) {
  s <- summary(fit)$table
  data.frame(mean = signif(s$mean, 4), `2.5%` = signif(s[["2.5%"]], 4),
             `97.5%` = signif(s[["97.5%"]], 4), ess_bulk = round(s$ess_bulk),
             `ess_bulk/s` = round(s$ess_bulk / sum(fit$runtime)),
             Rhat = round(s$Rhat, 3), row.names = rownames(s), check.names = FALSE)
})
for (method in names(tables)) {
  cat(sprintf("\n%s: posterior means, 95 %% intervals, effective draws (per second of sampling), split R-hat\n\n",
              switch(method, triangles = "Mixture of triangles", normals = "Mixture of normals")))
  shown <- tables[[method]]
  shown[] <- lapply(shown, format, scientific = FALSE, drop0trailing = TRUE)
  print(shown)
}
cat("\nEffective draws per second of sampling, median over the parameters:",
    paste(sprintf("%s %.0f", names(tables),
                  vapply(tables, function(t) median(t[["ess_bulk/s"]]), 0)), collapse = ", "), "\n")
table <- do.call(cbind, tables)

path <- bridge_path(y ~ ., data = diabetes, alpha = 0.5,
                    sig2 = mean(fits$normals$draws$sig2), ntau = 60)

png_file <- function(name, width = 1200, height = 900) {
  file <- file.path(out, name)
  grDevices::png(file, width = width, height = height, res = 120)
  file
}
files <- character()
for (method in names(fits)) {
  files <- c(files, png_file(sprintf("trace-%s.png", method), 1600, 1200))
  plot(fits[[method]], type = "trace")
  invisible(grDevices::dev.off())
  files <- c(files, png_file(sprintf("intervals-%s.png", method)))
  plot(fits[[method]], type = "intervals", standardized = TRUE)
  invisible(grDevices::dev.off())
}
files <- c(files, png_file("path.png"))
plot(path, standardized = TRUE)
invisible(grDevices::dev.off())
utils::write.csv(table, file.path(out, "summary.csv"))

cat(sprintf("\nWrote to %s:\n", out))
cat(paste0("  ", basename(c(files, "summary.csv")), collapse = "\n"), "\n")
