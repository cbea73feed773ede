// Copyright Quorvane. All rights reserved.
// The detection caches on an injected clock: the start-up delay, lookups, the entry and
// byte limits, eviction from the frame-time ends and what is never stored.
#include "runner/skin/cache_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/skin/detection_caches.h"

namespace filter {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// A clock that moves only when the test moves it.
struct TestClock {
  steady_clock::time_point now{};
  CacheClock function() {
    return [this] { return now; };
  }
};

FrameKey keyAt(std::int64_t time, std::uint64_t hash = 7) {
  return FrameKey{FrameSourceIndex{1920, 1080, 3, time}, hash};
}

// A coded label map of `codedBytes` bytes standing for `size` decoded bytes.
BodyCacheEntry bodyEntry(std::int64_t codedBytes, std::uint8_t fill = 1) {
  BodyCacheEntry entry;
  entry.output.labels =
      std::make_shared<const std::vector<std::uint8_t>>(static_cast<std::size_t>(codedBytes), fill);
  entry.output.codedSize = codedBytes;
  entry.output.byteSize = codedBytes * 16;
  return entry;
}

// A cache that is past its start-up delay.
class WarmCache {
 public:
  WarmCache(std::uint64_t maxEntries, std::uint64_t maxBytes, std::uint64_t fixedCost = 56)
      : cache(maxEntries, maxBytes, fixedCost, clock.function()) {
    cache.insert(keyAt(-1000, 999), bodyEntry(1));  // the first attempt stores nothing
    clock.now += kCacheStartDelay;
  }
  bool holds(std::int64_t time) const { return cache.find(keyAt(time)).has_value(); }

  TestClock clock;
  BodyCache cache;
};

TEST(CacheData, StoresNothingUntilFiveSecondsAfterTheFirstAttempt) {
  TestClock clock;
  BodyCache cache(10, 0, 56, clock.function());
  cache.insert(keyAt(1), bodyEntry(4));  // first attempt: starts the delay
  EXPECT_FALSE(cache.find(keyAt(1)));
  clock.now += kCacheStartDelay - nanoseconds(1);
  cache.insert(keyAt(1), bodyEntry(4));
  EXPECT_FALSE(cache.find(keyAt(1)));
  EXPECT_EQ(cache.usedBytes(), 0u);
  clock.now += nanoseconds(1);
  cache.insert(keyAt(1), bodyEntry(4));
  EXPECT_TRUE(cache.find(keyAt(1)));
  EXPECT_EQ(cache.usedBytes(), 4u + 56u);
}

TEST(CacheData, FindsOnlyTheExactKeyAndSharesTheStoredArrays) {
  WarmCache warm(10, 0);
  const BodyCacheEntry entry = bodyEntry(3, 5);
  warm.cache.insert(keyAt(10), entry);
  const std::optional<BodyCacheEntry> hit = warm.cache.find(keyAt(10));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->output.labels, entry.output.labels);  // same block, not a copy
  EXPECT_EQ(hit->output.byteSize, 48);
  // Every field of the key tells frames apart.
  const FrameKey others[] = {
      keyAt(10, 8),
      {FrameSourceIndex{1280, 1080, 3, 10}, 7},
      {FrameSourceIndex{1920, 720, 3, 10}, 7},
      {FrameSourceIndex{1920, 1080, 4, 10}, 7},
      keyAt(11),
  };
  for (const FrameKey& other : others) EXPECT_FALSE(warm.cache.find(other));
}

TEST(CacheData, InsertingAPresentKeyChangesNothing) {
  WarmCache warm(10, 0);
  const BodyCacheEntry first = bodyEntry(3);
  warm.cache.insert(keyAt(10), first);
  const std::uint64_t used = warm.cache.usedBytes();
  warm.cache.insert(keyAt(10), bodyEntry(300));
  EXPECT_EQ(warm.cache.usedBytes(), used);
  EXPECT_EQ(warm.cache.find(keyAt(10))->output.labels, first.output.labels);
}

TEST(CacheData, NeverStoresAnEmptyOrMalformedDetection) {
  WarmCache warm(10, 0);
  BodyCacheEntry emptyLabels;
  emptyLabels.output.labels = std::make_shared<const std::vector<std::uint8_t>>();
  BodyCacheEntry negative = bodyEntry(4);
  negative.output.codedSize = -4;
  const BodyCacheEntry refused[] = {BodyCacheEntry{}, emptyLabels, negative};
  for (const BodyCacheEntry& entry : refused) {
    warm.cache.insert(keyAt(10), entry);
    EXPECT_FALSE(warm.holds(10));
  }
  EXPECT_EQ(warm.cache.usedBytes(), 0u);
  // A refused entry leaves the key free for the detection that follows.
  warm.cache.insert(keyAt(10), bodyEntry(4));
  EXPECT_TRUE(warm.holds(10));
}

TEST(CacheData, ChargesTheCodedSizeOrElseTheByteSizePlusTheFixedCost) {
  TestClock clock;
  FaceCache faces(10, 0, 636, clock.function());
  FaceCacheEntry face;
  face.output.values = std::make_shared<const std::vector<float>>(100, 0.5f);
  face.output.byteSize = 400;
  faces.insert(keyAt(0), face);
  clock.now += seconds(5);
  faces.insert(keyAt(1), face);
  EXPECT_EQ(faces.usedBytes(), 400u + 636u);

  WarmCache warm(10, 0);
  warm.cache.insert(keyAt(2), bodyEntry(10));  // coded 10 of 160 decoded bytes
  EXPECT_EQ(warm.cache.usedBytes(), 10u + 56u);
}

TEST(CacheData, MakesTheThreeCachesWithTheirFixedCosts) {
  TestClock clock;
  const std::shared_ptr<BodyCache> body = makeBodyCache(clock.function());
  const std::shared_ptr<FaceCache> face = makeFaceCache(clock.function());
  const std::shared_ptr<FeatCache> feat = makeFeatCache(clock.function());
  FaceCacheEntry faceEntry;
  faceEntry.output.values = std::make_shared<const std::vector<float>>(1, 0.0f);
  faceEntry.output.byteSize = 4;
  FeatCacheEntry featEntry{bodyEntry(2).output};
  const FeatKey featKey{model::Rect{1, 2, 3, 4}, FrameSourceIndex{1920, 1080, 3, 0}, 7};
  for (int pass = 0; pass < 2; ++pass) {
    body->insert(keyAt(0), bodyEntry(2));
    face->insert(keyAt(0), faceEntry);
    feat->insert(featKey, featEntry);
    clock.now += seconds(5);
  }
  EXPECT_EQ(body->usedBytes(), 2u + 56u);
  EXPECT_EQ(face->usedBytes(), 4u + 636u);
  EXPECT_EQ(feat->usedBytes(), 2u + 56u);
  EXPECT_FALSE(feat->find({model::Rect{1, 2, 3, 5}, featKey.frame, featKey.contentHash}));
}

struct EvictionCase {
  const char* name;
  std::vector<std::int64_t> stored;  // frame times, inserted in this order
  std::int64_t inserted;
  std::vector<std::int64_t> kept;  // frame times still stored afterwards
  std::vector<std::int64_t> evicted;
};

// A full cache of as many entries as `stored` holds, two ways: by its entry count and by
// its byte budget. Either way the entries leave from the far end of the frame-time order.
class CacheEviction : public ::testing::TestWithParam<EvictionCase> {};

TEST_P(CacheEviction, RemovesTheEndFartherFromTheNewFrameTime) {
  const EvictionCase& c = GetParam();
  constexpr std::int64_t kCoded = 10;
  const std::uint64_t count = c.stored.size();
  WarmCache byCount(count, 0);
  WarmCache byBytes(count + 5, count * (kCoded + 56));
  for (WarmCache* warm : {&byCount, &byBytes}) {
    for (const std::int64_t time : c.stored) warm->cache.insert(keyAt(time), bodyEntry(kCoded));
    warm->cache.insert(keyAt(c.inserted), bodyEntry(kCoded));
    EXPECT_TRUE(warm->holds(c.inserted));
    for (const std::int64_t time : c.kept) EXPECT_TRUE(warm->holds(time)) << time;
    for (const std::int64_t time : c.evicted) EXPECT_FALSE(warm->holds(time)) << time;
    EXPECT_EQ(warm->cache.usedBytes(), count * (kCoded + 56));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CacheEviction,
    ::testing::Values(EvictionCase{"NearerTheEarliest", {10, 50}, 20, {10}, {50}},
                      EvictionCase{"EqualDistancesRemoveTheEarliest", {10, 50}, 30, {50}, {10}},
                      EvictionCase{"NearerTheLatest", {10, 50}, 45, {50}, {10}},
                      EvictionCase{"BeyondTheLatest", {10, 50}, 90, {50}, {10}},
                      EvictionCase{"BeforeTheEarliest", {10, 50}, -5, {10}, {50}},
                      EvictionCase{"MiddleEntriesStay", {0, 40, 45, 100}, 60, {40, 45, 100}, {0}},
                      EvictionCase{"ExtremeTimesDoNotOverflow",
                                   {INT64_MIN, INT64_MAX},
                                   INT64_MIN + 1,
                                   {INT64_MIN},
                                   {INT64_MAX}}),
    [](const auto& info) { return info.param.name; });

TEST(CacheData, EqualFrameTimesLeaveInTheOrderTheyCame) {
  WarmCache warm(2, 0);
  warm.cache.insert(keyAt(10, 1), bodyEntry(1));
  warm.cache.insert(keyAt(10, 2), bodyEntry(1));
  warm.cache.insert(keyAt(100), bodyEntry(1));  // evicts the first of the two at time 10
  EXPECT_FALSE(warm.cache.find(keyAt(10, 1)));
  EXPECT_TRUE(warm.cache.find(keyAt(10, 2)));
}

TEST(CacheData, ALargeEntryEvictsAsManyAsItNeeds) {
  WarmCache warm(100, 3 * (10 + 56));
  for (const std::int64_t time : {1, 2, 3}) warm.cache.insert(keyAt(time), bodyEntry(10));
  warm.cache.insert(keyAt(0), bodyEntry(10 + 66));  // the room of two entries
  EXPECT_TRUE(warm.holds(0));
  EXPECT_TRUE(warm.holds(1));
  EXPECT_FALSE(warm.holds(2));
  EXPECT_FALSE(warm.holds(3));
  EXPECT_EQ(warm.cache.usedBytes(), (10u + 56u) + (76u + 56u));
}

TEST(CacheData, AnEntryOverTheBudgetIsNeverStoredAndEvictsNothing) {
  WarmCache warm(100, 200);
  warm.cache.insert(keyAt(1), bodyEntry(10));
  warm.cache.insert(keyAt(2), bodyEntry(200 - 56 + 1));
  EXPECT_FALSE(warm.holds(2));
  EXPECT_TRUE(warm.holds(1));
  warm.cache.insert(keyAt(3), bodyEntry(200 - 56));  // exactly the budget: fits alone
  EXPECT_TRUE(warm.holds(3));
  EXPECT_FALSE(warm.holds(1));
}

TEST(CacheData, NoEntryLimitStoresNothing) {
  WarmCache warm(0, 0);
  warm.cache.insert(keyAt(1), bodyEntry(1));
  EXPECT_FALSE(warm.holds(1));
  EXPECT_EQ(warm.cache.usedBytes(), 0u);
}

}  // namespace
}  // namespace filter
