// Copyright Quorvane. All rights reserved.
// The projection works in blocks of 32 source columns of one source row: the block's
// 4 x 32 sums, best scores and labels live in fixed arrays, and the block's source values
// are read once per class.
#include "runner/skin/label_projection.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "compute/cpu_workers.h"
#include "util/logger.h"

namespace model {
namespace {

constexpr std::int32_t kBlockColumns = 32;
// Each source pixel yields a 2 x 2 square of labels. Sub-pixel q lies in row q / 2 and column q %
// 2 of it.
constexpr std::int32_t kSubPixels = 4;
constexpr std::int32_t kMostBands = 4;

// A view of the channel planes, stored one after another, each row by row. It does not own the
// floats.
struct Source {
  const float* channels;
  std::int32_t width;
  std::int32_t height;
};

// `Columns` is the block's width when it is a whole block (so the compiler can vectorise
// the sums over it), 0 for the narrower last block of a row.
template <std::int32_t Columns>
void decodeBlock(const Source& source, const LabelProjection& projection, std::int32_t r,
                 std::int32_t c0, std::uint8_t* map) {
  const std::int32_t columns = Columns != 0 ? Columns : std::min(kBlockColumns, source.width - c0);
  std::array<std::array<float, kBlockColumns>, kSubPixels> best;
  std::array<std::array<std::uint8_t, kBlockColumns>, kSubPixels> labels{};
  // Starting from minus infinity lets the first class win with any finite score, even a negative
  // one. A NaN score fails the comparison below, so a pixel with nothing but NaN keeps label 0.
  for (auto& row : best) row.fill(-std::numeric_limits<float>::infinity());
  const auto classes = static_cast<std::int32_t>(projection.biases.size());
  for (std::int32_t k = 0; k < classes; ++k) {
    std::array<std::array<float, kBlockColumns>, kSubPixels> sums{};
    // Weights run by class, then channel, then sub-pixel, which is 16 * 4 = 64 floats per class;
    // class 2 starts at 128.
    const float* weights = projection.weights.data() + k * kProjectedChannels * kSubPixels;
    for (std::int32_t c = 0; c < kProjectedChannels; ++c) {
      const float* s =
          source.channels + (std::size_t(c) * source.height + r) * source.width + c0;
      for (std::int32_t q = 0; q < kSubPixels; ++q) {
        const float w = weights[c * kSubPixels + q];
        for (std::int32_t t = 0; t < columns; ++t) sums[q][t] += w * s[t];
      }
    }
    const float bias = projection.biases[k];
    for (std::int32_t q = 0; q < kSubPixels; ++q) {
      for (std::int32_t t = 0; t < columns; ++t) {
        const float score = bias + sums[q][t];
        // The strict comparison leaves a tie with the lower class number.
        if (best[q][t] < score) {
          best[q][t] = score;
          labels[q][t] = static_cast<std::uint8_t>(k);
        }
      }
    }
  }
  const std::size_t mapWidth = 2 * std::size_t(source.width);
  for (std::int32_t q = 0; q < kSubPixels; ++q) {
    // For r = 3, c0 = 32 and q = 3 the labels go to map row 7 from column 65, in steps of two.
    // Source row r touches only map rows 2r and 2r + 1, so bands of different rows do not write
    // the same bytes.
    std::uint8_t* row = map + (2 * std::size_t(r) + q / 2) * mapWidth + 2 * std::size_t(c0) + q % 2;
    for (std::int32_t t = 0; t < columns; ++t) row[2 * t] = labels[q][t];
  }
}

}  // namespace

void parallelRows(const RowFunction& rows, std::int32_t rowCount, std::int32_t threadCount) {
  // A thread count of 0, which hardware_concurrency may report when it does not know, also ends up
  // here.
  if (threadCount <= 1 || rowCount < std::min(threadCount, kMostBands)) {
    rows(0, rowCount);
    return;
  }
  const std::int32_t bands = std::min(threadCount, kMostBands);
  const auto band = [&](std::uint64_t i) {
    const auto b = static_cast<std::int32_t>(i);
    // Neighbouring bands share their boundary, so no row is lost or done twice: 10 rows in 4 bands
    // split at 0, 2, 5, 7 and 10.
    rows(b * rowCount / bands, (b + 1) * rowCount / bands);
  };
  // When the tasks report failure, all rows are done on this thread, whichever bands may have run,
  // so `rows` must tolerate being repeated.
  if (!parallelsdk::runTasks(std::uint64_t(bands), std::uint32_t(bands), band)) rows(0, rowCount);
}

ModelOutput decodeProjectedLabels(std::span<const float> channels, std::int32_t sourceWidth,
                                  std::int32_t sourceHeight, const LabelProjection& projection,
                                  std::string_view timingLabel) {
  // Labels are single bytes, hence at most 256 classes. The exact weight count keeps decodeBlock's
  // indexing within the table.
  if (sourceWidth < 1 || sourceHeight < 1 || projection.biases.empty() ||
      projection.biases.size() > 256 ||
      projection.weights.size() !=
          projection.biases.size() * std::size_t{kProjectedChannels * kSubPixels}) {
    return {};
  }
  const std::size_t positions = std::size_t(sourceWidth) * std::size_t(sourceHeight);
  if (channels.size() != positions * kProjectedChannels) return {};

  const helper::ScopedDuration timing(timingLabel);
  // Four labels per source position: 256 x 144 positions give 147456 bytes, a 512 x 288 map.
  auto map = std::make_shared<std::vector<std::uint8_t>>(4 * positions);
  const Source source{channels.data(), sourceWidth, sourceHeight};
  std::uint8_t* out = map->data();
  parallelRows(
      [&](std::int32_t first, std::int32_t end) {
        for (std::int32_t r = first; r < end; ++r) {
          std::int32_t c0 = 0;
          // A source width of 144 gives four whole blocks and a last one of 16 columns.
          for (; c0 + kBlockColumns <= sourceWidth; c0 += kBlockColumns) {
            decodeBlock<kBlockColumns>(source, projection, r, c0, out);
          }
          if (c0 < sourceWidth) decodeBlock<0>(source, projection, r, c0, out);
        }
      },
      sourceHeight, static_cast<std::int32_t>(std::thread::hardware_concurrency()));
  ModelOutput output;
  // The size has to be read before the move below leaves `map` empty.
  output.byteSize = static_cast<std::int64_t>(map->size());
  output.labels = std::move(map);
  return output;
}

}  // namespace model
