# How a chain draws its coefficients and how its entry builds the model
# from the design, decided here once for every family and scheme. job$N
# is the number of rows the sampler is given (N - 1 with an intercept in
# the linear model, whose rows are rotated off the constant).
#
# The joint Gaussian draw of the coefficients (the mixture of normals, and
# the logistic sampler, which uses it) takes the fast O(N^2 P) algorithm
# instead of the P x P Cholesky factor when P > N, unless the design is
# orthogonal: the same chain in law, far cheaper there (the stream of draws
# differs). The build (ModelBuild in src/model/bridge_regression.h) is
# "wide" (no decomposition, no P x P matrix) where the coefficient draws
# read only the rows: the fast draw, and the coordinate sweeps of the
# improved triangle chain for P > N, which then run from the rows and their
# residual; else "lean" (the design read in place). The original triangle
# chain sweeps in rotated coordinates, the orthogonal one with X'X, so they
# stay lean.
#
# fast_kernels: the improved chains of the linear model run on their fast
# kernels (GibbsControl::fast_kernels in src/sampler/run_settings.h), the
# same conditionals in another stream, unless
# options(tarnwick.kernels = "exact") asks for those of the host entries.
# Read here, in the session that fits, so that it reaches every worker.
draw_policy <- function(job) {
  wide <- job$P > job$N && !isTRUE(job$ortho)
  fast_draw <- wide && identical(job$method, "normals")
  wide_sweep <- wide && identical(job$method, "triangles") && identical(job$chain, "improved")
  list(fast_draw = fast_draw, build = if (fast_draw || wide_sweep) "wide" else "lean",
       fast_kernels = !identical(getOption("tarnwick.kernels"), "exact"))
}
