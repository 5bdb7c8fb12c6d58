#ifndef TARNWICK_LIKELIHOOD_ROWS_LIKELIHOOD_H
#define TARNWICK_LIKELIHOOD_ROWS_LIKELIHOOD_H

// What every likelihood over the rows of a design has in common: X (N x P)
// read in place, whether b0 is a parameter, and a working view over those
// rows. A family derives from it and adds its augmentation and its view's
// response and weights.
#include <cstdint>

#include "likelihood/likelihood.h"
#include "matrix/frame.h"

class RowsLikelihood : public Likelihood {
public:
    uint32_t observations() const override { return N_; }
    uint32_t predictors() const override { return P_; }
    bool has_intercept() const override { return intercept_; }

protected:
    // The caller keeps X alive and unchanged for the life of the object.
    RowsLikelihood(const Frame<double>& X, bool intercept)
        : N_(X.rows), P_(X.cols), intercept_(intercept), X_(X)
    {
    }

    // The working view of these rows with response z and weights w.
    WorkingGaussian view(const Frame<double>& z, const Frame<double>& w) const
    {
        WorkingGaussian v;
        v.X = X_;
        v.z = z;
        v.weights = w;
        return v;
    }

    uint32_t N_, P_;
    bool intercept_;
    Frame<double> X_;
};

#endif
