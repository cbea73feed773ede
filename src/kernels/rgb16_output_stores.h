// Copyright Quorvane. All rights reserved.
// How the output kernels that compute on 16-bit RGB (the grain build's and the skin
// build's) write a pixel with alpha into each host layout, in the suite's host-format
// order (host_format_stores.h). 8-bit layouts drop the low byte (the inverse of the 8-bit
// sources' 256 per code), 8-bit VUYA divides by truncation, float layouts divide by 65535,
// half layouts round that float to the nearest half with ties away from zero, and the
// 16-bit layout scales to 0..32768. The two RGBA half entries store alike.
#pragma once

#include "kernels/host_format_stores.h"

namespace parallelsdk::kernels {

using OutVuya8Store = Vuya8TruncatedStore;
using OutVuyaFloatStore = VuyaFloatStore;
using OutBgra8Store = RgbStore<TruncatedByteEncoding, kOrderBGRA>;
using OutBgraHalfStore = BgraHalfStore;
using OutBgraFloatStore = BgraFloatStore;
using OutRgba8Store = RgbStore<TruncatedByteEncoding, kOrderRGBA>;
using OutRgbaHalfStore = RgbaHalfStore;
using OutRgbaFloatStore = RgbaFloatStore;
using OutArgb8Store = RgbStore<TruncatedByteEncoding, kOrderARGB>;
using OutArgb15Store = Argb15Store;
using OutArgbFloatStore = ArgbFloatStore;

}  // namespace parallelsdk::kernels
