# The shipped data set is the shared CSV, where that is at hand.
test_that("the diabetes data set holds the shared table", {
  expect_identical(dim(diabetes), c(442L, 11L))
  expect_identical(names(diabetes), c("age", "sex", "bmi", "bp", paste0("s", 1:6), "y"))
  # The gate names the shared data's directory; elsewhere it may be beside
  # the checkout.
  shared <- Sys.getenv("TARNWICK_SHARED_DATA")
  path <- if (nzchar(shared)) file.path(shared, "diabetes.csv")
          else test_path("..", "..", "..", "shared", "data", "diabetes.csv")
  if (!nzchar(shared)) {
    skip_if_not(file.exists(path), "the shared data is not beside the repository")
  }
  expect_identical(diabetes, read.csv(path))
})
