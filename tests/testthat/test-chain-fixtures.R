# Every chain entry against the draws it gave when they were recorded
# (helper-chain-fixtures.R): the same seed must give the same draws, the
# same latent variables and the same console text, so that code moved
# behind an entry is checked draw for draw. The tolerance allows for a
# BLAS that sums in another order, nothing more.

test_that("the chain entries give their recorded draws and console text", {
  recorded <- eval(parse(test_path("fixtures", "chain-draws.R")))
  cases <- fixture_cases()
  expect_identical(names(recorded), vapply(cases, fixture_label, ""))
  for (case in cases) {
    label <- fixture_label(case)
    want <- recorded[[label]]
    got <- run_fixture_case(case)
    expect_identical(names(got), names(want), label = label)
    expect_identical(got$console, want$console, label = paste(label, "console"))
    for (name in setdiff(names(want), "console")) {
      expect_equal(as.vector(got[[name]]), as.vector(want[[name]]), tolerance = 1e-10,
                   label = paste(label, name))
    }
  }
})
