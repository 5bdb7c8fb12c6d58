#ifndef TARNWICK_MODEL_BRIDGE_REGRESSION_H
#define TARNWICK_MODEL_BRIDGE_REGRESSION_H

// BridgeRegression: the data of one regression call and everything derived
// from it that the conditional draws and EM need, so that an iteration does
// no more than O(P^2) work and never reads the N x P design. The sampler
// state (beta, u, omega, lambda, tau, alpha, sig2) lives in the drivers'
// output frames and is passed in. The model is used only through its
// operations, so members that only one operation reads are built by that
// operation on its first call (RA and RAi).
//
// The operations are defined by concept:
//   bridge_regression.cpp   construction, the least-squares estimate and the
//                           residual sum of squares
//   triangle_draws.cpp      u, omega, tau, alpha and sig2 draws
//   coefficient_draws.cpp   the box-truncated coefficient draws
//   stable_draws.cpp        the normal-mixture draws
//   stable_fast_draw.cpp    the normal-mixture coefficient draw in O(N^2 P)
//   em.cpp                  the posterior mode by EM
//   model_parts.cpp         the model taken apart and put together again
#include <cstdint>

#include "matrix/block.h"
#include "matrix/frame.h"

class RNG;  // the generator every draw takes, rng/rng.h

// How a model is built from rows of data.
enum class ModelBuild {
    // Owned copies of X and y, and the SVD of a further working copy of X:
    // what the host entries have always done, which keeps their draws.
    standard,
    // X and y read in place: the caller keeps them alive and unchanged for
    // the life of the model. When N >= 4 P the decomposition comes from the
    // eigen-decomposition of X'X (no copy of X at all) and r0 from one pass
    // over the rows, unless X'X is too ill-conditioned for that: past a
    // condition number of X of 1e3 the squared condition costs the draws
    // more than about eight digits (bench/gram_accuracy.R). Then, and
    // whenever P <= N < 4 P, the SVD works on one copy of X, which becomes
    // U. With N < P, the full SVD that the rotated sweep needs.
    lean,
    // For P > N, with O(NP) memory: X and y in place, X'y and the column
    // sums of squares, and no P x P matrix and no decomposition: XX,
    // offdiag, bhat, RA, RAi, tV, d, a and c stay empty, so the residual
    // sum of squares comes from the rows in O(NP) and the start from the
    // N x N matrix X X'. Only the draws that read nothing else may use such
    // a model: the normal mixture with the O(N^2 P) coefficient draw, and
    // the coordinate sweep of the triangle mixture in residual form.
    wide
};

// What the model needs of data whose rows are not at hand: sufficient
// statistics, for instance accumulated over chunks of rows or computed in
// a database. The model copies XX and Xy.
struct CrossProducts {
    Frame<double> XX;  // P x P, X'X
    Frame<double> Xy;  // P x 1, X'y
    double N;          // the number of observations
    // |y - X b|^2 at a least-squares b (any, for instance the minimum-norm
    // one): the residual sum of squares that no coefficients reduce. The
    // caller computes it, best in a second pass over the rows as
    // |y - X b|^2 with b from these statistics; y'y - b'X'y cancels when
    // the fit is close.
    double r0;
};

// What a lean or wide build derives from X and y, so that a model built in
// one process can be made again in another from the same rows without
// decomposing them (BridgeRegression::parts()): the members of the same
// names, as the build left them. RA, RAi and offdiag, which their first
// use builds, are not among them.
struct ModelParts {
    Block<double> XX, col_ss, Xy, bhat, tV, a, d, c;
    double r0 = 0.0;
    bool rotated_rss = false;
};

class BridgeRegression {
public:
    using F = Frame<double>;
    using B = Block<double>;

    uint32_t P;  // predictors: X.cols
    double N;    // observations
    F y;         // N x 1: y_copy, or the caller's y (ModelBuild::lean, wide); empty without rows
    F X;         // N x P, likewise
    B y_copy;    // the model's own copies (ModelBuild::standard)
    B X_copy;
    B XX;        // P x P, X'X; empty in a wide build
    B col_ss;    // P x 1, |x_j|^2, the diagonal of X'X (ModelBuild::wide only)
    B Xy;        // P x 1, X'y
    B offdiag;   // 1 x (P-1) x P: matrix j is row j of X'X without XX(j, j); empty when P <= 1,
                 // and in a lean build until the orthogonal sweep first needs it
    B bhat;      // P x 1, least-squares estimate, or zeros when X'X is singular
    B RA;        // P x P, symmetric square root of X'X; empty until the square-root sweep
    B RAi;       // P x P, symmetric inverse square root of X'X; likewise
    B tV;        // P x P, transposed right singular vectors of X
    B a;         // P x 1, diag(d) U'y; zeros beyond the min(N, P) singular values
    B d;         // P x 1, singular values of X in decreasing order, then zeros
    B c;         // min(N, P) x 1, U'y: the data along the left singular vectors
    double r0;   // |y - U U'y|^2, the part of |y - X b|^2 that no b reaches
    bool rotated_rss;  // whether a decomposition was made and succeeded, so that c and r0 hold
    // Whether the products with one column (rotated_coefficients,
    // fitted_values) go through dgemv, which reads the matrix once where
    // dgemm first copies it, and rounds otherwise; off for the host entries.
    bool gemv_products = false;

    // Empty model; prints a warning, since nothing should build one this way.
    BridgeRegression();
    // Builds every member from X (N x P) and y (N x 1). Note the order: X first.
    BridgeRegression(const F& X, const F& y, ModelBuild build = ModelBuild::standard);
    // Builds the model from sufficient statistics, through the
    // eigen-decomposition of X'X (see ModelBuild::lean for its accuracy).
    // Without rows the model has no fast coefficient draw, and EM forms the
    // Gram matrices of its active sets from X'X.
    explicit BridgeRegression(const CrossProducts& data);
    // The model that parts() of a model of the same X and y (read in
    // place) gave, without decomposing anything: the same members, bit for
    // bit, and so the same draws. Throws std::invalid_argument when the
    // parts do not fit P = X.cols.
    BridgeRegression(const F& X, const F& y, ModelParts parts);
    // What the model derived from its rows, copied.
    ModelParts parts() const;
    ~BridgeRegression();

    BridgeRegression(const BridgeRegression&) = delete;
    BridgeRegression& operator=(const BridgeRegression&) = delete;

    // The least-squares estimate (X'X)^-1 X'y, shaped P x 1 x 1; zeros, with
    // two warnings, when X'X cannot be solved. Never raises.
    void least_squares(B& bhat);
    // Where a chain starts, shaped P x 1 x 1: the least-squares estimate,
    // or, when that is zero because X'X cannot be solved, the
    // minimum-norm solution of X'X b = X'y.
    void starting_coefficients(B& beta);

    // ---- Mixture of triangles: latent and scale draws -------------------
    // u_j uniform on (0, 1 - |beta_j| / (tau omega_j^(1/alpha))).
    void sample_u(F u, const F& beta, const F& omega, double tau, double alpha, RNG& r);
    // u_j from its conditional with omega_j integrated out, density
    // proportional to exp(-L) (1 + alpha L), L = (|beta_j| / (tau (1 - u_j)))^alpha.
    // Together with the omega draw that follows it gives a fresh joint draw
    // of (u, omega) given (beta, tau, alpha).
    void sample_u_marg(F u, const F& beta, double tau, double alpha, RNG& r);
    // omega_j given beta_j, u_j: lb + Gamma(k, 1), k = 2 with prob. alpha / (alpha lb + 1).
    void sample_omega(F omega, const F& beta, const F& u, double tau, double alpha, RNG& r);
    // The same draw, recording the chosen gamma shape k in shape_j.
    void sample_omega(F omega, F shape, const F& beta, const F& u, double tau, double alpha,
                      RNG& r);
    // tau given the boxes, under tau^-2 ~ Gamma(tau_shape, tau_rate).
    void sample_tau_tri(F tau, const F& beta, const F& u, const F& omega, double alpha,
                        double tau_shape, double tau_rate, RNG& r);
    // tau given beta with u and omega integrated out, under
    // nu = tau^-alpha ~ Gamma(nu_shape, nu_rate).
    void sample_tau_marg(F tau, const F& beta, double alpha, double nu_shape, double nu_rate,
                         RNG& r);
    // n ln alpha - n lnGamma(1/alpha) - sum exp(alpha s_i), n = s.size().
    double llh_alpha_marg(double alpha, const F& s, RNG& r);
    // Metropolis-Hastings step for alpha given beta and tau, uniform proposal
    // on a window of half-width `width` clipped to [0, 1]. tau is held as a
    // constant: use this form when tau is known.
    void sample_alpha_marg(F alpha, const F& alpha_prev, const F& beta, double tau, RNG& r,
                           double alpha_a, double alpha_b, double width);
    // The same step when tau is sampled: the ratio also carries the prior
    // density of tau given alpha, p(tau | alpha), implied by
    // nu = tau^-alpha ~ Gamma(nu_shape, nu_rate).
    void sample_alpha_marg(F alpha, const F& alpha_prev, const F& beta, double tau, RNG& r,
                           double alpha_a, double alpha_b, double width, double nu_shape,
                           double nu_rate);
    // |y - X beta|^2 for beta of P x 1. From the decomposition,
    // r0 + sum_i (c_i - d_i (tV beta)_i)^2 over the min(N, P) singular values,
    // in O(min(N, P) P) and without reading X;
    // formed directly when the decomposition failed.
    double residual_ss(const F& beta);
    // sig2 given beta, under sig2 ~ InvGamma(sig2_shape, sig2_scale).
    void sample_sig2(F sig2, const F& beta, double sig2_shape, double sig2_scale, RNG& r);

    // ---- Mixture of triangles: coefficients within their boxes ----------
    // One Gibbs sweep in the rotated coordinates z = tV beta; beta replaced.
    static void rtnorm_gibbs(double* beta, double* a, double* tV, double* d, double* bounds,
                             double* sig2, int* P, RNG& r);
    // One sweep in the coordinates z = RA beta; the third frame is not read.
    void rtnorm_gibbs(F beta, F bhat, F unused, double sig2, F bounds, RNG& r);
    // One rotated sweep with the model's a, tV, d and P.
    void rtnorm_gibbs_wrapper(F beta, double sig2, F bounds, RNG& r);
    // beta = beta_prev, then max(niter, 0) + 1 rotated sweeps. flag is unused.
    void sample_beta(F beta, const F& beta_prev, const F& u, const F& omega, double sig2,
                     double tau, double alpha, RNG& r, int niter, bool flag);
    // beta = beta_prev, then niter + 1 coordinate sweeps (none when niter < 0).
    void sample_beta_ortho(F beta, const F& beta_prev, const F& u, const F& omega, double sig2,
                           double tau, double alpha, RNG& r, int niter);

    // ---- Mixture of normals ---------------------------------------------
    void sample_lambda(F lambda, F beta, double alpha, double tau, RNG& r);
    void sample_tau_stable(F tau, const F& beta, const F& lambda, double tau_shape,
                           double tau_rate, RNG& r);
    void sample_beta_stable(F beta, F lambda, double alpha, double sig2, double tau, RNG& r);
    // The same Gaussian as sample_beta_stable, drawn without factoring a
    // P x P matrix: O(N^2 P), the cheaper draw when P > N. It takes P + N
    // normal variates (P for the prior part, then N for the data part).
    void sample_beta_stable_fast(F beta, F lambda, double alpha, double sig2, double tau,
                                 RNG& r);
    void sample_beta_stable_ortho(F beta, F lambda, double alpha, double sig2, double tau,
                                  RNG& r);

    // ---- Posterior mode ---------------------------------------------------
    int EM(B& beta, double sig, double tau, double alpha, double lambda_max, double tol,
           int max_iter, bool use_cg);

private:
    // RA and RAi cost two symmetric eigen-decompositions and only the
    // square-root sweep reads them, so that sweep computes them on its
    // first call, from XX.
    void square_roots();
    bool roots_ready = false;

    // Row j of X'X without its diagonal element, for every j (nothing when P <= 1).
    void build_offdiag();
    // The decomposition members (d, tV, c, a, r0) from the SVD of X; jobz
    // as svd() takes it.
    void decompose_svd(char jobz);
    // The same for N >= P on one working copy of X, which becomes U.
    void decompose_svd_in_place();
    // c, a and r0 from the left singular vectors U and d.
    void rotate_data(const F& U);
    // d, tV, c and a from the eigen-decomposition of XX and from Xy, when
    // the condition number of X stays at most max_condition; false (and
    // nothing set) otherwise.
    bool decompose_gram(double max_condition);
    // r0 = |y - X b|^2 at the minimum-norm least-squares b of the
    // decomposition, in one pass over the rows.
    void residual_from_rows();
    // beta = X' (X X')^+ y, the minimum-norm least-squares coefficients,
    // from the N x N matrix X X' (for a model without decomposition).
    void minimum_norm_from_rows(B& beta);

public:
    bool has_rows() const { return X.cols == P && X.rows == y.rows && X.rows > 0; }
    // w = the first min(N, P) rows of tV beta, the coefficients along the
    // right singular vectors that carry data (needs the decomposition).
    void rotated_coefficients(B& w, const F& beta) const;
    // With gemv_products: a sweep that leaves beta with its rotated
    // coefficients w = tV beta in hand notes them, and rotated_coefficients
    // of exactly that beta (the next step's sums of squares) reads them
    // instead of forming the product again.
    void note_rotated_coefficients(const F& beta, const F& w);
    // X beta (N x 1), from the rows.
    void fitted_values(B& fitted, const F& beta) const;

private:
    B noted_beta_, noted_w_;  // the beta and tV beta of note_rotated_coefficients
};

#endif
