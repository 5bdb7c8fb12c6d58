#ifndef TARNWICK_LINALG_LINALG_H
#define TARNWICK_LINALG_LINALG_H

// Every dense matrix routine and the conjugate gradient solver.
#include "linalg/conjugate_gradient.h"
#include "linalg/decomposition.h"
#include "linalg/elementwise.h"
#include "linalg/products.h"
#include "linalg/solve.h"

#endif
