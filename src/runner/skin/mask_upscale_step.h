// Copyright Quorvane. All rights reserved.
// The twofold enlargement of the one-byte preview mask, queued like the YCC enlargement
// (runner/gaussian_steps.h: queueTwofoldUpscale) through the run context's pooled
// temporary 0, whose scratch here holds four bytes per destination pixel.
#pragma once

#include "kernels/skin/skin_kernel_names.h"
#include "runner/gaussian_steps.h"
#include "runner/skin/skin_contexts.h"

namespace vl {

inline constexpr filter::TwofoldUpscale kMonoMaskUpscale{
    kernels::kMonoMaskUp2Stage1Name, kernels::kMonoMaskUp2Stage2Name, 4, kMaskFormat};

}  // namespace vl
