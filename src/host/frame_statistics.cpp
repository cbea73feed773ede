// Copyright Quorvane. All rights reserved.
#include "host/frame_statistics.h"

#include <algorithm>
#include <utility>

namespace pluginroot {
namespace {

using helper::LogEntry;
using helper::Logger;
using helper::LogValue;

// Accumulates render timings and detection values per frame header, and how often each parameter
// list occurs, in two maps guarded by one mutex. record() updates both maps and, once 1000 frames
// across all headers have come in, writes them out under the same lock; flush() writes them at
// once. Writing empties both maps and resets the frame counter, so the next batch starts from
// nothing. recordFrameStatistics and flushFrameStatistics forward to one process-wide store, while
// logParameterKeys touches no statistics.
constexpr std::int32_t kFramesPerBatch = 1000;
// Value lists rendered this often or less are dropped from the batch: they say little and
// would only lengthen the log.
constexpr std::uint64_t kMinLoggedParameterSet = 10;

std::int32_t clampToInt32(std::uint64_t value) {
  // The comparison runs in 64 bits, before the narrowing cast: 3,000,000,000 becomes 2,147,483,647
  // instead of a negative number.
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Whole milliseconds from `from` to `to`, 0 when `to` is not later. The span is formed in
// unsigned nanoseconds, so no pair of time points can overflow it, and a span beyond the
// 32-bit range (an unset start) is held at its largest value rather than wrapped.
std::int32_t wholeMilliseconds(StatsClock::time_point from, StatsClock::time_point to) {
  if (to <= from) return 0;
  using std::chrono::nanoseconds;
  const auto ns = [](StatsClock::time_point t) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<nanoseconds>(t.time_since_epoch()).count());
  };
  return clampToInt32((ns(to) - ns(from)) / 1'000'000);
}

std::string formatTag(std::int32_t format) {
  switch (format) {
    case parallelsdk::kFormatARGB: return "argb";
    case parallelsdk::kFormatRGBA: return "rgba";
    case parallelsdk::kFormatBGRA: return "bgra";
    case parallelsdk::kFormatVUYA: return "vuya";
    // An unknown format gives an empty string, so the later items of the "fs" list keep their
    // positions.
    default: return {};
  }
}

std::string backendText(std::int32_t deviceMode) {
  switch (deviceMode) {
    case 0: return "cpu";
    case 1: return "mtl";
    case 2: return "cuda";
    case 3: return "ocl";
    default: return {};
  }
}

}  // namespace

FrameStatsHeader frameStatsHeader(const parallelsdk::xImageDesc& outputDesc,
                                  const parallelsdk::xDevice& device, std::int32_t deviceMode) {
  return {outputDesc.width,  outputDesc.height,           outputDesc.pixelSize,
          outputDesc.format, device.isHostMemory() ? 0 : 1, deviceMode};
}

FrameStatistics::FrameStatistics(Clock now) : _now(std::move(now)) {}

void FrameStatistics::record(const FrameStatsHeader& header, const DetectionValues& detections,
                             const std::vector<std::int32_t>& values,
                             StatsClock::time_point start, const DetectionFormatter& formatter) {
  std::lock_guard lock(_mutex);
  // An empty list is counted like any other: more than 10 such frames give a "pv" line with no
  // values.
  ++_parameterSets[values];
  Record& record = _records[header];
  ++record.count;

  // Read under the lock, so the end times stored in `last` follow the order in which frames are
  // counted. Time spent waiting for the mutex is part of the frame's duration.
  const StatsClock::time_point now = _now();
  const std::int32_t elapsed = wholeMilliseconds(start, now);
  // A new record's `last` is the latest possible time point, so its first frame adds its own
  // duration. Later frames add only the gap between ends, so overlapping renders are not counted
  // twice: two 40 ms frames ending 10 ms apart total 50, not 80.
  record.total += record.last < now ? wholeMilliseconds(record.last, now) : elapsed;
  record.min = std::min(record.min, elapsed);
  record.max = std::max(record.max, elapsed);
  record.last = now;

  for (const auto& [name, items] : detections) {
    // Lists of the same name are joined end to end, [1, 2] and then [3] giving [1, 2, 3], and they
    // grow until the batch is written.
    LogValue::List& merged = record.detections[name];
    merged.insert(merged.end(), items.begin(), items.end());
  }

  if (++_framesSinceBatch >= kFramesPerBatch) {
    _writeRecords(formatter);
    _writeParameterSets();
  }
}

void FrameStatistics::flush(const DetectionFormatter& formatter) {
  std::lock_guard lock(_mutex);
  _writeRecords(formatter);
  _writeParameterSets();
}

void FrameStatistics::_writeRecords(const DetectionFormatter& formatter) {
  for (const auto& [header, record] : _records) {
    // With one frame, min and max are equal and the average is that duration; the sum is formed in
    // 64 bits so that two large values cannot overflow. From two frames on, the average is time
    // per finished frame and may lie outside min and max: the 50 ms total above gives 25 with a
    // min of 40.
    const std::int32_t average =
        record.count < 2
            ? static_cast<std::int32_t>((std::int64_t{record.min} + record.max) / 2)
            : clampToInt32(record.total / static_cast<std::uint64_t>(record.count));
    std::vector<LogEntry> entries{
        {"fs", LogValue::List{header.width, header.height, header.pixelSize,
                              formatTag(header.format), header.gpu != 0 ? "gpu" : "cpu",
                              backendText(header.deviceMode)}},
        {"ft", LogValue::List{record.min, record.max, average}},
        {"fc", record.count},
    };
    if (formatter) {
      // The formatter runs with the statistics mutex held, so it must not record or flush on the
      // same store: the mutex is not recursive.
      std::vector<LogEntry> detections = formatter(record.detections);
      entries.insert(entries.end(), std::make_move_iterator(detections.begin()),
                     std::make_move_iterator(detections.end()));
    }
    Logger::queue_entries(entries);
    Logger::flush();
  }
  _records.clear();
  _framesSinceBatch = 0;
}

void FrameStatistics::_writeParameterSets() {
  for (const auto& [values, count] : _parameterSets) {
    if (count <= kMinLoggedParameterSet) continue;
    Logger::queue_entries({{"pv", LogValue::List(values.begin(), values.end())},
                           {"pc", clampToInt32(count)}});
    Logger::flush();
  }
  _parameterSets.clear();
}

FrameStatistics& frameStatistics() {
  static FrameStatistics statistics;
  return statistics;
}

void markStartTime(StatsClock::time_point& start) { start = StatsClock::now(); }

void recordFrameStatistics(const FrameStatsHeader& header, const DetectionValues& detections,
                           const std::vector<std::int32_t>& values, StatsClock::time_point start,
                           const DetectionFormatter& formatter) {
  frameStatistics().record(header, detections, values, start, formatter);
}

void flushFrameStatistics(const DetectionFormatter& formatter) {
  frameStatistics().flush(formatter);
}

void logParameterKeys(std::span<const std::uint32_t> keys) {
  LogValue::List texts;
  for (const std::uint32_t key : keys) {
    std::string text;
    // Walks from the top byte down: 0x41420000 gives "AB", its two zero bytes adding nothing.
    for (int shift = 24; shift >= 0; shift -= 8) {
      const auto byte = static_cast<char>((key >> shift) & 0xFF);
      if (byte != '\0') text += byte;
    }
    texts.emplace_back(std::move(text));
  }
  Logger::queue_entry({"pkey", std::move(texts)});
  Logger::flush();
}

}  // namespace pluginroot
