// Copyright Quorvane. All rights reserved.
// The holder of the previous skin result: cache set-ups with the memory cache on and off,
// and results stored by runs that took their copy before a set-up.
#include "effects/skin/skin_processing.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace pluginroot {
namespace {

vl::ResultData withFaces(std::int32_t count) {
  vl::ResultData result;
  result.faces.faces.resize(static_cast<std::size_t>(count));
  result.faceMilliseconds = 17;
  return result;
}

bool hasNoCaches(const vl::ResultData& result) {
  return !result.bodyCache && !result.faceCache && !result.featCache;
}

TEST(SkinResultHolder, EmptyUntilTheFirstSetUp) {
  ResultHolder holder;
  EXPECT_FALSE(holder.take().has_value());
  holder.store(std::nullopt);
  EXPECT_FALSE(holder.take().has_value());
}

TEST(SkinResultHolder, ASetUpMakesNewEmptyCachesOrNone) {
  ResultHolder holder;
  holder.setupCaches(true);
  const std::optional<vl::ResultData> first = holder.take();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(first->bodyCache && first->faceCache && first->featCache);

  // A run's result with faces; then the memory cache goes off: the faces stay, the caches go.
  vl::ResultData run = *first;
  run.faces = withFaces(2).faces;
  holder.store(run);
  holder.setupCaches(false);
  const std::optional<vl::ResultData> off = holder.take();
  ASSERT_TRUE(off.has_value());
  EXPECT_TRUE(hasNoCaches(*off));
  EXPECT_EQ(off->faces.faces.size(), 2u);

  // On again: new caches, not the old ones, and empty.
  holder.setupCaches(true);
  const std::optional<vl::ResultData> on = holder.take();
  ASSERT_TRUE(on.has_value() && on->bodyCache && on->faceCache && on->featCache);
  EXPECT_NE(on->faceCache, first->faceCache);
  EXPECT_NE(on->bodyCache, first->bodyCache);
  EXPECT_NE(on->featCache, first->featCache);
  EXPECT_EQ(on->faces.faces.size(), 2u);
}

TEST(SkinResultHolder, ARunThatStartedBeforeASetUpStoresItsResultWithTheNewCaches) {
  struct Case {
    const char* name;
    bool memoryCacheAfter;
  };
  for (const Case c : {Case{"purged", true}, Case{"switched off", false}}) {
    SCOPED_TRACE(c.name);
    ResultHolder holder;
    holder.setupCaches(true);
    // The run takes its copy, with the caches of the moment ...
    vl::ResultData run = *holder.take();
    const auto oldFaceCache = run.faceCache;
    // ... the host purges the caches or switches them off meanwhile ...
    holder.setupCaches(c.memoryCacheAfter);
    const vl::ResultData afterSetUp = *holder.take();
    // ... and the run ends with its result, still carrying the old caches.
    run.faces = withFaces(3).faces;
    holder.store(run);

    const vl::ResultData held = *holder.take();
    EXPECT_EQ(held.faces.faces.size(), 3u);
    EXPECT_EQ(held.faceCache, afterSetUp.faceCache);
    EXPECT_EQ(held.bodyCache, afterSetUp.bodyCache);
    EXPECT_EQ(held.featCache, afterSetUp.featCache);
    EXPECT_NE(held.faceCache, oldFaceCache);
  }
}

TEST(SkinResultHolder, ARunWithoutResultLeavesOnlyTheCaches) {
  ResultHolder holder;
  holder.setupCaches(true);
  holder.store(withFaces(1));
  const auto caches = holder.take()->faceCache;
  holder.store(std::nullopt);
  const std::optional<vl::ResultData> held = holder.take();
  ASSERT_TRUE(held.has_value());
  EXPECT_TRUE(held->faces.faces.empty());
  EXPECT_EQ(held->faceMilliseconds, 0);
  EXPECT_EQ(held->faceCache, caches);
}

}  // namespace
}  // namespace pluginroot
