// Copyright Quorvane. All rights reserved.
// The pixel of the grain build's 16-bit RGB working images (the plain and the graded image
// of every grain frame): four unsigned 16-bit words R, G, B, A, each 0..65535.
#pragma once

#include <cstdint>

#include "kernels/host_format_pixels.h"

namespace hx::kernels {

using Rgba16Pixel = parallelsdk::kernels::HostPixel<std::uint16_t>;
static_assert(sizeof(Rgba16Pixel) == 8);

}  // namespace hx::kernels
