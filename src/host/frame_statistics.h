// Copyright Quorvane. All rights reserved.
// Running statistics of the frames a plug-in renders, written to its log in batches.
//
// Each frame is counted under its header (output geometry and format, and where it was
// rendered) with its duration, and under the exact list of parameter values it was
// rendered with. Every 1000th recorded frame, and whenever the binding's global part
// finishes, the statistics go to the log and start again:
//   "fs" [width, height, bytes per pixel, format tag, "gpu"/"cpu", backend],
//   "ft" [min, max, average] in milliseconds, "fc" count, and what the binding's detection
//   formatter makes of the per-frame detection values, one line per header;
//   "pv" [values] and "pc" count, one line per value list rendered more than 10 times.
// The value list must be empty unless the user agreed to share diagnostic data; nothing
// else about the frames (no paths, no instance ids) is logged.
//
// Threads: the statistics mutex guards one store for its whole update and is taken before
// the logger's own mutex.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "compute/device.h"
#include "compute/image_desc.h"
#include "util/logger.h"

namespace pluginroot {

using StatsClock = std::chrono::steady_clock;

// What a frame is counted under, ordered by its fields in turn.
struct FrameStatsHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pixelSize = 0;
  std::int32_t format = 0;
  std::int32_t gpu = 0;         // 1 when the processing device does not work in host memory
  std::int32_t deviceMode = 0;  // the job's memory kind: 0 cpu, 1 mtl, 2 cuda, 3 ocl

  friend auto operator<=>(const FrameStatsHeader&, const FrameStatsHeader&) = default;
};

// The header of a frame rendered into `outputDesc` on `device` for a job of `deviceMode`.
FrameStatsHeader frameStatsHeader(const parallelsdk::xImageDesc& outputDesc,
                                  const parallelsdk::xDevice& device, std::int32_t deviceMode);

// Per-frame detection values by name, merged into the header's record frame by frame.
using DetectionValues = std::map<std::string, helper::LogValue::List>;
// The log entries a binding makes of one record's merged detection values.
using DetectionFormatter = std::function<std::vector<helper::LogEntry>(const DetectionValues&)>;

class FrameStatistics {
 public:
  using Clock = std::function<StatsClock::time_point()>;

  explicit FrameStatistics(Clock now = [] { return StatsClock::now(); });

  // Counts one frame that started at `start` and ends now; the 1000th frame since the last
  // batch writes the batch with `formatter`.
  void record(const FrameStatsHeader& header, const DetectionValues& detections,
              const std::vector<std::int32_t>& values, StatsClock::time_point start,
              const DetectionFormatter& formatter);

  // Writes everything recorded so far and starts again.
  void flush(const DetectionFormatter& formatter);

 private:
  struct Record {
    std::int32_t count = 0;
    std::int32_t max = 0;
    std::int32_t min = std::numeric_limits<std::int32_t>::max();
    // Milliseconds: the first frame's own time, then for each later frame the time since
    // the previous frame of the header ended.
    std::uint64_t total = 0;
    StatsClock::time_point last = StatsClock::time_point::max();
    DetectionValues detections;
  };

  // Run with the mutex held.
  void _writeRecords(const DetectionFormatter& formatter);
  void _writeParameterSets();

  std::mutex _mutex;
  std::map<FrameStatsHeader, Record> _records;
  std::map<std::vector<std::int32_t>, std::uint64_t> _parameterSets;
  std::int32_t _framesSinceBatch = 0;
  const Clock _now;
};

// The process-wide statistics of this plug-in.
FrameStatistics& frameStatistics();

// Notes the start of one frame.
void markStartTime(StatsClock::time_point& start);

// Counts one frame in the process-wide statistics (FrameStatistics::record).
void recordFrameStatistics(const FrameStatsHeader& header, const DetectionValues& detections,
                           const std::vector<std::int32_t>& values, StatsClock::time_point start,
                           const DetectionFormatter& formatter);

// Writes the process-wide statistics now (FrameStatistics::flush).
void flushFrameStatistics(const DetectionFormatter& formatter);

// A four-character statistics key as a 32-bit value, its first character the most
// significant byte.
constexpr std::uint32_t statisticsKey(const char (&text)[5]) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Logs the line "pkey" naming the parameter values of "pv" lines: each four-character key
// as its bytes from the most significant down, zero bytes skipped.
void logParameterKeys(std::span<const std::uint32_t> keys);

}  // namespace pluginroot
