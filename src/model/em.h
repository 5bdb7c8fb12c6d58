#ifndef TARNWICK_MODEL_EM_H
#define TARNWICK_MODEL_EM_H

// The posterior mode of the bridge regression coefficients (unit noise
// scale) by EM, as a free function over the data. The member
// BridgeRegression::EM does the work.
#include "matrix/block.h"
#include "matrix/frame.h"
#include "model/bridge_regression.h"

// Runs model.EM with sig = 1.0. A standard exception out of it is reported
// as "Error: %s\n" and "Aborting EM.\n" and gives the result -1; beta then
// holds whatever EM had written into it.
int guarded_EM(BridgeRegression& model, Block<double>& beta, double tau, double alpha,
               double lambda_max, double tol, int max_iter, bool use_cg);

// Builds a model from X and y and runs guarded_EM on it. An exception
// raised while the model is built leaves to the caller.
int EM(Block<double>& beta, Frame<double>& y, Frame<double>& X, double tau, double alpha,
       double lambda_max, double tol, int max_iter, bool use_cg);

#endif
