// Copyright Quorvane. All rights reserved.
// One bounded, process-wide cache of detection results, keyed by frame.
//
// A cache stores nothing for the first five seconds after the first attempt to store into
// it, so the frames seen while a clip is first scrubbed or set up do not crowd out the
// ones that are rendered afterwards. It is bounded by a number of entries and by a budget
// of charged bytes (an entry's stored size plus a fixed cost for its bookkeeping). When a
// new entry needs room, entries leave from the ends of the frame-time order, the end
// farther from the new frame's time first, so the frames nearest the one being rendered
// stay. Entries never expire by time and are never replaced.
//
// Key must be ordered (operator<) and carry its frame's time as `frame.time`; Entry must
// carry its detection as `output` (a model::ModelOutput). All members may be called from
// any thread: the mutex is held for exactly one find or insert.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "runner/skin/detection_results.h"

namespace filter {

using CacheClock = std::function<std::chrono::steady_clock::time_point()>;

// How long a new cache refuses to store, counted from its first insert attempt.
inline constexpr std::chrono::nanoseconds kCacheStartDelay = std::chrono::seconds(5);

template <class Key, class Entry>
class CacheData {
 public:
  // maxEntries 0 stores nothing; maxBytes 0 means no byte limit. `fixedCost` is charged on
  // top of each entry's stored size.
  CacheData(std::uint64_t maxEntries, std::uint64_t maxBytes, std::uint64_t fixedCost,
            CacheClock now = std::chrono::steady_clock::now)
      : _maxEntries(maxEntries),
        _budget(maxBytes == 0 ? std::numeric_limits<std::uint64_t>::max() : maxBytes),
        _fixedCost(fixedCost),
        _now(std::move(now)) {}

  CacheData(const CacheData&) = delete;
  CacheData& operator=(const CacheData&) = delete;

  // A copy of the stored entry (its arrays shared, not copied), or nothing.
  std::optional<Entry> find(const Key& key) const {
    std::lock_guard lock(_mutex);
    const auto found = _entries.find(key);
    if (found == _entries.end()) return std::nullopt;
    return found->second.entry;
  }

  // Stores a copy of `entry` unless the key is present, the cache is still in its start-up
  // delay, or the entry does not fit the limits. An entry without a detection is never
  // stored: it stands for a detector that failed, and keeping it would stop the detector
  // from being asked again for that frame.
  void insert(const Key& key, const Entry& entry) {
    const std::optional<std::uint64_t> cost = chargedCost(entry.output);
    if (!cost) return;
    std::lock_guard lock(_mutex);
    if (_entries.contains(key)) return;
    if (!pastStartDelay()) return;
    if (_maxEntries == 0 || *cost > _budget) return;
    const std::int64_t time = key.frame.time;
    while (!_byTime.empty() && (_entries.size() >= _maxEntries || _usedBytes > _budget - *cost)) {
      evictFarthestFrom(time);
    }
    const auto stored = _entries.emplace(key, Stored{entry, *cost}).first;
    // upper_bound keeps entries of equal frame time in their insertion order.
    _byTime.emplace_hint(_byTime.upper_bound(time), time, stored);
    _usedBytes += *cost;
  }

  // Sum of the charged costs of the stored entries.
  std::uint64_t usedBytes() const {
    std::lock_guard lock(_mutex);
    return _usedBytes;
  }

 private:
  struct Stored {
    Entry entry;
    std::uint64_t cost = 0;
  };
  using Entries = std::map<Key, Stored>;

  // The entry's stored size plus the fixed cost; nothing for an entry without a detection
  // or with a negative size, which no detector gives.
  std::optional<std::uint64_t> chargedCost(const model::ModelOutput& output) const {
    if (!model::hasDetection(output)) return std::nullopt;
    const std::int64_t size = output.codedSize != 0 ? output.codedSize : output.byteSize;
    if (size < 0) return std::nullopt;
    const auto bytes = static_cast<std::uint64_t>(size);
    if (bytes > std::numeric_limits<std::uint64_t>::max() - _fixedCost) return std::nullopt;
    return bytes + _fixedCost;
  }

  bool pastStartDelay() {
    const auto now = _now();
    if (!_firstAttempt) {
      _firstAttempt = now;
      return false;
    }
    return now - *_firstAttempt >= kCacheStartDelay;
  }

  static std::uint64_t distance(std::int64_t a, std::int64_t b) {
    return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
                 : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  }

  // Removes the earliest or the latest stored frame, whichever lies farther from `time`;
  // the earliest when both are as far.
  void evictFarthestFrom(std::int64_t time) {
    const auto first = _byTime.begin();
    const auto last = std::prev(_byTime.end());
    const auto victim = distance(last->first, time) > distance(first->first, time) ? last : first;
    _usedBytes -= victim->second->second.cost;
    _entries.erase(victim->second);
    _byTime.erase(victim);
  }

  const std::uint64_t _maxEntries;
  const std::uint64_t _budget;
  const std::uint64_t _fixedCost;
  const CacheClock _now;
  mutable std::mutex _mutex;
  std::uint64_t _usedBytes = 0;
  Entries _entries;
  std::multimap<std::int64_t, typename Entries::iterator> _byTime;
  std::optional<std::chrono::steady_clock::time_point> _firstAttempt;
};

}  // namespace filter
