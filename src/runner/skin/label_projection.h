// Copyright Quorvane. All rights reserved.
// The last layer of the face-features and person models, computed on the host: a 2 x 2
// up-sampling projection of a 16-channel map at half resolution to class scores, and the
// strongest class per output pixel, as a one-byte label map at full resolution.
//
// Source position (row, column) feeds the four output pixels (2 row + dy, 2 column + dx);
// sub-pixel q = 2 dy + dx. The score of class k there is bias[k] plus the sum over the
// channels c, in channel order, of weight[k][c][q] x channel c, with the weights laid out
// [class][channel][sub-pixel]. The first class with the highest score wins, so ties keep
// the lower class and a class whose score is not a number never wins.
//
// Rows are decoded on up to four workers of the compute layer's CPU launcher. Not to be
// called from one of those workers: work is never handed to the launcher from inside it.
// Nothing here throws but a failed allocation of the map.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "runner/skin/detection_results.h"

namespace model {

inline constexpr std::int32_t kProjectedChannels = 16;

struct LabelProjection {
  std::span<const float> weights;  // classes x 16 x 4
  std::span<const float> biases;   // one per class
};

// A band of rows [first, end).
using RowFunction = std::function<void(std::int32_t first, std::int32_t end)>;

// Runs `rows` over [0, rowCount). With a thread count of 0 or 1, or fewer rows than
// min(threadCount, 4), on the calling thread in one call; otherwise in m = min(threadCount,
// 4) bands [i x rowCount / m, (i + 1) x rowCount / m) on m workers, while the caller waits.
// When a worker cannot be started, no band has run and the caller runs all rows itself.
void parallelRows(const RowFunction& rows, std::int32_t rowCount, std::int32_t threadCount);

// The label map (2 x sourceWidth) x (2 x sourceHeight) of a channel-major source of 16
// channels of sourceHeight rows of sourceWidth values, decoded with one band per logical
// processor (at most four). `byteSize` is the map's length. Empty unless `channels` holds
// exactly that source and the projection has 64 weights per bias. The decode is timed
// under `timingLabel`.
ModelOutput decodeProjectedLabels(std::span<const float> channels, std::int32_t sourceWidth,
                                  std::int32_t sourceHeight, const LabelProjection& projection,
                                  std::string_view timingLabel);

}  // namespace model
