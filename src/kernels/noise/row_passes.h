// Copyright Quorvane. All rights reserved.
// What the CPU row loops of the noise analysis and smoothing share when they run a row's
// interior in passes over chunks of columns, each pass a loop the compiler vectorises: the
// chunk length, the table entries of a chunk's pixels, and a chunk's window rows split into
// one plane of channel values per row and channel, so that every sample at a fixed offset
// is a plain load. CPU only: the device computes a pixel per thread.
#pragma once

#include <cstdint>

#include "compute/kernel_param.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/noise_map_pixels.h"
#include "kernels/row_window.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

using parallelsdk::kernels::boundedRows;
using parallelsdk::kernels::clampedRows;
using parallelsdk::kernels::ColumnRange;
using parallelsdk::kernels::interiorColumns;
using parallelsdk::kernels::RowWindow;
using parallelsdk::kernels::sampleAt;

// Long enough for the vector loops to pay, short enough that a chunk's passes stay in the
// first-level cache.
inline constexpr std::int32_t kPassColumns = 128;

using parallelsdk::kernels::truncatedQuotient;

// The table entries of centre-row columns first .. first + n - 1, from each pixel's luma.
inline void levelEntries(const parallelsdk::TBufferInfo& table, std::int32_t level,
                         const parallelsdk::kernels::YccPixel* centre, std::int32_t first,
                         std::int32_t n, NoiseLevelEntry* entries) {
  for (std::int32_t k = 0; k < n; ++k) {
    entries[k] = levelEntry(table, level, parallelsdk::kernels::signedLuma(centre[first + k]));
  }
}

// The first `Channels` channel values of a window's rows over columns first - Radius ..
// first + n - 1 + Radius: value(dy, c, k) is channel c of row dy, column first + k.
template <int Radius, int Channels>
struct ChannelPlanes {
  std::int32_t v[2 * Radius + 1][Channels][kPassColumns + 2 * Radius];

  // Every row of the window must exist and hold those columns.
  void fill(const RowWindow<parallelsdk::kernels::YccPixel, Radius>& w, std::int32_t first,
            std::int32_t n) {
    for (int r = 0; r < 2 * Radius + 1; ++r) {
      const parallelsdk::kernels::YccPixel* row = w.rows[r] + first - Radius;
      for (std::int32_t i = 0; i < n + 2 * Radius; ++i) {
        for (int c = 0; c < Channels; ++c) v[r][c][i] = channelValue(row[i], c);
      }
    }
  }

  std::int32_t value(int dy, int c, std::int32_t k) const { return v[dy + Radius][c][k + Radius]; }
};

}  // namespace mz::kernels
