# Builds data/diabetes.rda from the shared CSV copy of the diabetes data.
# Run from the package root: Rscript data-raw/diabetes.R [path/to/diabetes.csv]
args <- commandArgs(trailingOnly = TRUE)
source <- if (length(args)) args[[1]] else "../shared/data/diabetes.csv"
diabetes <- utils::read.csv(source)
stopifnot(identical(names(diabetes),
                    c("age", "sex", "bmi", "bp", paste0("s", 1:6), "y")),
          nrow(diabetes) == 442L, !anyNA(diabetes))
save(diabetes, file = "data/diabetes.rda", compress = "xz")
