#' Diabetes progression data
#'
#' Ten baseline variables and a measure of disease progression one year
#' later for 442 diabetes patients: the data of Efron, Hastie, Johnstone and
#' Tibshirani (2004), in their original units, the standard test bed of
#' Bayesian shrinkage regression.
#'
#' @format A data frame with 442 rows and 11 columns:
#' \describe{
#'   \item{age}{age in years.}
#'   \item{sex}{sex, coded 1 and 2.}
#'   \item{bmi}{body mass index.}
#'   \item{bp}{average blood pressure.}
#'   \item{s1}{total serum cholesterol (tc).}
#'   \item{s2}{low-density lipoproteins (ldl).}
#'   \item{s3}{high-density lipoproteins (hdl).}
#'   \item{s4}{total cholesterol / HDL (tch).}
#'   \item{s5}{log of serum triglycerides (ltg).}
#'   \item{s6}{blood sugar level (glu).}
#'   \item{y}{a quantitative measure of disease progression one year after
#'     baseline.}
#' }
#' @source Efron, B., Hastie, T., Johnstone, I. and Tibshirani, R. (2004).
#'   Least angle regression. \emph{Annals of Statistics} 32(2), 407--499.
#'   Taken from the copy that Debian's \code{python3-sklearn} package ships
#'   (\file{diabetes_data_raw.csv.gz} and \file{diabetes_target.csv.gz}),
#'   joined into one table; \file{data-raw/diabetes.R} in the sources
#'   builds the data set from it.
#' @examples
#' str(diabetes)
#' summary(lm(y ~ ., data = diabetes))$coefficients
"diabetes"
