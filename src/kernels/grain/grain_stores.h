// Copyright Quorvane. All rights reserved.
// How the grain build writes a 16-bit RGB pixel with alpha into each host layout, in the
// suite's host-format order; every grain kernel that writes the host's frame stores
// through these (host_format_stores.h). 8-bit layouts drop the low byte (the inverse of
// the 8-bit sources' 256 per code), 8-bit VUYA divides by truncation, float layouts divide
// by 65535, half layouts round that float to the nearest half with ties away from zero,
// and the 16-bit layout scales to 0..32768. The two RGBA half entries store alike.
#pragma once

#include "kernels/host_format_stores.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

using GrainVuya8Store = pk::Vuya8TruncatedStore;
using GrainVuyaFloatStore = pk::VuyaFloatStore;
using GrainBgra8Store = pk::RgbStore<pk::TruncatedByteEncoding, pk::kOrderBGRA>;
using GrainBgraHalfStore = pk::BgraHalfStore;
using GrainBgraFloatStore = pk::BgraFloatStore;
using GrainRgba8Store = pk::RgbStore<pk::TruncatedByteEncoding, pk::kOrderRGBA>;
using GrainRgbaHalfStore = pk::RgbaHalfStore;
using GrainRgbaFloatStore = pk::RgbaFloatStore;
using GrainArgb8Store = pk::RgbStore<pk::TruncatedByteEncoding, pk::kOrderARGB>;
using GrainArgb15Store = pk::Argb15Store;
using GrainArgbFloatStore = pk::ArgbFloatStore;

}  // namespace hx::kernels
