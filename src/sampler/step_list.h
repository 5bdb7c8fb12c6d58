#ifndef TARNWICK_SAMPLER_STEP_LIST_H
#define TARNWICK_SAMPLER_STEP_LIST_H

// add<S>(steps, args...): appends a step of type S built from args, the
// way the schemes list their steps.
#include <memory>
#include <utility>
#include <vector>

#include "sampler/step.h"

template <class S, class... Args>
void add(std::vector<std::unique_ptr<Step>>& steps, Args&&... args)
{
    steps.push_back(std::make_unique<S>(std::forward<Args>(args)...));
}

#endif
