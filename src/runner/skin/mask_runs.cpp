// Copyright Quorvane. All rights reserved.
#include "runner/skin/mask_runs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace filter {
namespace {

// The length less one must fit four bits, so 16 is the most one byte can hold.
constexpr std::size_t kLongestRun = 16;

}  // namespace

model::ModelOutput encodeMaskRuns(const model::ModelOutput& output) {
  std::vector<std::uint8_t> coded;
  const std::vector<std::uint8_t> none;
  const std::vector<std::uint8_t>& labels = output.labels ? *output.labels : none;
  for (std::size_t at = 0; at < labels.size();) {
    const std::uint8_t value = labels[at];
    std::size_t run = 1;
    while (run < kLongestRun && at + run < labels.size() && labels[at + run] == value) ++run;
    // Three bytes of label 5 code as 2 x 16 + 5 = 37, and seventeen of them as 245 and 5. The sum
    // is at most 255, so the cast loses nothing.
    coded.push_back(static_cast<std::uint8_t>((run - 1) * 16 + (value & 15)));
    at += run;
  }
  model::ModelOutput result;
  result.byteSize = static_cast<std::int64_t>(labels.size());
  result.codedSize = static_cast<std::int64_t>(coded.size());
  result.labels = std::make_shared<const std::vector<std::uint8_t>>(std::move(coded));
  return result;
}

model::ModelOutput decodeMaskRuns(const model::ModelOutput& coded) {
  model::ModelOutput result;
  // Absent labels count as zero runs, which the test below accepts only for a byteSize of 0; the
  // result is then an empty map, not a null one.
  const std::size_t runs = coded.labels ? coded.labels->size() : 0;
  // A size that no sequence of these runs can reach is corrupt; refusing it before
  // allocating keeps a damaged entry from asking for an arbitrary amount of memory.
  if (coded.byteSize < static_cast<std::int64_t>(runs) ||
      static_cast<std::uint64_t>(coded.byteSize) > runs * kLongestRun) {
    return result;
  }
  const auto size = static_cast<std::size_t>(coded.byteSize);
  std::vector<std::uint8_t> labels;
  labels.reserve(size);
  for (std::size_t i = 0; i < runs; ++i) {
    const std::uint8_t b = (*coded.labels)[i];
    const std::size_t run = b / 16 + 1;
    // Tested before the insert, so the vector never grows past the reserved size; a run crossing
    // the end rejects the whole map instead of being cut.
    if (labels.size() + run > size) return result;
    labels.insert(labels.end(), run, static_cast<std::uint8_t>(b & 15));
  }
  if (labels.size() != size) return result;
  result.byteSize = coded.byteSize;
  result.labels = std::make_shared<const std::vector<std::uint8_t>>(std::move(labels));
  return result;
}

}  // namespace filter
