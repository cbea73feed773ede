// Copyright Quorvane. All rights reserved.
// Class-label maps as mask channels, shared by the CPU bodies and the CUDA entry points.
//
// A segmentation model delivers one unsigned byte per pixel, a class number. A label
// variant turns each label into four mask channels, each 65535 when the label belongs to
// the channel's labels and 0 otherwise; the label passes filter these values across a row
// like any other sample (resample_pixels.h), so the intermediate holds 65535 times each
// channel's coverage. A channel names either one label, compared with the whole byte, or a
// set of labels as a 32-bit mask, tested at bit (label & 31), so that label 35 tests like
// label 3 in a set but not as a single label.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/resample_pixels.h"

namespace parallelsdk::kernels {

// The label passes' settings block, four words the caller supplies; the passes do not
// read it.
struct ModelMaskSettings {
  std::int32_t words[4];
};
static_assert(sizeof(ModelMaskSettings) == 16);

struct LabelTest {
  bool single;  // labels is one label number; otherwise a set, one bit per label
  std::uint32_t labels;
};

QV_HD bool labelPasses(LabelTest test, std::uint8_t label) {
  return test.single ? label == test.labels : ((test.labels >> (label & 31u)) & 1u) != 0;
}

struct LabelVariant {
  LabelTest channel[4];
};

// Channels: label 3, label 2, labels 1, 3, 6, 8, nothing.
inline constexpr LabelVariant kLabelMaskVariant{{{true, 3}, {true, 2}, {false, 0x14A}, {false, 0}}};
// Channels: labels 2, 3, 9; labels 1, 2, 6, 8; labels 1, 3, 4, 8; labels 1, 2, 3, 4, 6, 8.
inline constexpr LabelVariant kLabelBitMaskVariant{
    {{false, 0x20C}, {false, 0x146}, {false, 0x11A}, {false, 0x15E}}};
// Channels: label 0, label 2, label 1, label 0.
inline constexpr LabelVariant kLabelIndexMaskVariant{{{true, 0}, {true, 2}, {true, 1}, {true, 0}}};

inline constexpr float kFullCoverage = 65535.0f;

template <LabelVariant Variant>
struct LabelCoverage {
  QV_HD Float4 operator()(std::uint8_t label) const {
    Float4 v;
    for (std::int32_t k = 0; k < 4; ++k) {
      v.c[k] = labelPasses(Variant.channel[k], label) ? kFullCoverage : 0.0f;
    }
    return v;
  }
};

}  // namespace parallelsdk::kernels
