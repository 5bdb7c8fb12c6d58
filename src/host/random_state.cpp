/*
 * Ties R's GetRNGstate and PutRNGstate to an object's scope.
 */
#include "host/random_state.h"

#include <R_ext/Random.h>

RandomState::RandomState() { GetRNGstate(); }
RandomState::~RandomState() { PutRNGstate(); }
