#ifndef TARNWICK_ENTRY_MODEL_BUILD_ARG_H
#define TARNWICK_ENTRY_MODEL_BUILD_ARG_H

// The model build of a .Call entry: "standard", "lean" or "wide"
// (ModelBuild, model/bridge_regression.h).
#include <stdexcept>
#include <string>

#include "entry/call_frame.h"
#include "model/bridge_regression.h"

inline ModelBuild model_build_arg(SEXP x)
{
    const std::string build = string_arg(x, "build");
    if (build == "standard") return ModelBuild::standard;
    if (build == "lean") return ModelBuild::lean;
    if (build == "wide") return ModelBuild::wide;
    throw std::invalid_argument("'build' must be \"standard\", \"lean\" or \"wide\"");
}

#endif
