// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the noise light-only output, shared by the CPU bodies and the
// CUDA entry points: a YCC working pixel decoded to 16-bit RGB (ycc_codec.h), graded by
// White Balance and Light (light_grading.h) and stored in the written image's layout
// (host_format_stores.h) with its own alpha widened to 16 bits.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/host_format_stores.h"
#include "kernels/noise/light_grading.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

template <class Store>
QV_HD typename Store::Pixel lightOnlyPixel(const parallelsdk::kernels::YccPixel& p,
                                           const LightGrading& grading) {
  return Store::store(gradeRgb(parallelsdk::kernels::decodeYcc(p), grading),
                      parallelsdk::kernels::unpackYcc(p).a);
}

}  // namespace mz::kernels
