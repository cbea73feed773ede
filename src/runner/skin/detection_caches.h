// Copyright Quorvane. All rights reserved.
// The three detection caches of the skin effect: person masks and faces keyed by frame,
// facial features keyed by frame and face box; their keys, entries and limits.
//
// A key names a frame by its content hash and its source identity, so the same frame of
// the same source with the same pixels finds what was detected in it before. Person and
// feature label maps are stored run-length coded (mask_runs.h).
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

#include "runner/frame_source.h"
#include "runner/skin/cache_data.h"
#include "runner/skin/detection_results.h"
#include "runner/skin/region_signature.h"

namespace filter {

// Source identities order field by field, signed.
inline auto indexFields(const FrameSourceIndex& index) {
  return std::tie(index.width, index.height, index.instance, index.time);
}

struct FrameKey {
  FrameSourceIndex frame;
  std::uint64_t contentHash = 0;

  friend bool operator<(const FrameKey& a, const FrameKey& b) {
    return std::tuple_cat(std::tie(a.contentHash), indexFields(a.frame)) <
           std::tuple_cat(std::tie(b.contentHash), indexFields(b.frame));
  }
};

struct FeatKey {
  model::Rect faceBox;  // the face whose features are cached
  FrameSourceIndex frame;
  std::uint64_t contentHash = 0;

  friend bool operator<(const FeatKey& a, const FeatKey& b) {
    const auto fields = [](const FeatKey& k) {
      return std::tuple_cat(std::tie(k.contentHash), indexFields(k.frame),
                            std::tie(k.faceBox.x0, k.faceBox.y0, k.faceBox.x1, k.faceBox.y1));
    };
    return fields(a) < fields(b);
  }
};

// The person model's output with its labels coded.
struct BodyCacheEntry {
  model::ModelOutput output;
};

// The feature model's output for one face with its labels coded.
struct FeatCacheEntry {
  model::ModelOutput output;
};

// The face model's raw output and the colour signature of the frame it was run on.
struct FaceCacheEntry {
  model::ModelOutput output;
  ColorSignature signature{};
  bool signatureValid = false;
};

using BodyCache = CacheData<FrameKey, BodyCacheEntry>;
using FaceCache = CacheData<FrameKey, FaceCacheEntry>;
using FeatCache = CacheData<FeatKey, FeatCacheEntry>;

inline constexpr std::uint64_t kCacheBytes = std::uint64_t{1} << 30;

// The three caches with their limits. The fixed costs stand for each entry's bookkeeping
// (a face entry also carries its signature).
inline std::shared_ptr<BodyCache> makeBodyCache(CacheClock now = std::chrono::steady_clock::now) {
  return std::make_shared<BodyCache>(100000, kCacheBytes, 56, std::move(now));
}
inline std::shared_ptr<FaceCache> makeFaceCache(CacheClock now = std::chrono::steady_clock::now) {
  return std::make_shared<FaceCache>(1000, kCacheBytes, 636, std::move(now));
}
inline std::shared_ptr<FeatCache> makeFeatCache(CacheClock now = std::chrono::steady_clock::now) {
  return std::make_shared<FeatCache>(100000, kCacheBytes, 56, std::move(now));
}

}  // namespace filter
