// Copyright Quorvane. All rights reserved.
#include "host/context_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/process_job.h"
#include "runner/context.h"

namespace pluginroot {
namespace {

using parallelsdk::xImageDesc;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Checks when the pool lends an existing context to a job and when it has a new one made. The
// tests draw through a CountingMaker, whose count tells reuse from a fresh context. A context
// becomes free once the list returned by its draw is gone, so whether a test keeps or discards
// that list decides what the next draw can get. The two context classes are empty and differ only
// in type, which is enough to change the key.
class ContextA : public filter::vContext {};
class ContextB : public filter::vContext {};

xImageDesc frameDesc(std::int32_t width) {
  xImageDesc d;
  d.bottomUp = 1;
  d.width = width;
  d.height = 4;
  // Width 8 gives a pitch of 128. Two widths therefore differ in two descriptor fields at once,
  // which is why the field test below changes single fields instead.
  d.pitch = width * 16;
  d.pixelSize = 16;
  d.storageRows = 4;
  d.format = 0x3001;
  return d;
}

// Raw pointers identify contexts without holding them, so taking a set does not keep a context in
// use.
std::set<filter::vContext*> identities(const ContextList& contexts) {
  std::set<filter::vContext*> out;
  for (const auto& context : contexts) out.insert(context.get());
  return out;
}

// Counts the contexts it makes; from the `failAt`-th on (counted from 1) it makes none.
struct CountingMaker {
  int made = 0;
  int failAt = 0;

  ContextMaker maker() {
    // The returned function points back to this object, which must outlive it and whose counts it
    // updates.
    return [this](const xImageDesc&, const xImageDesc&) -> std::shared_ptr<filter::vContext> {
      // With failAt = 2 the first call compares 1 with 2 and makes a context, the second compares
      // 2 with 2 and gives null. A failure does not raise `made`, so later calls fail as well
      // until failAt is changed; 0 turns failing off.
      if (failAt != 0 && made + 1 >= failAt) return nullptr;
      ++made;
      return std::make_shared<ContextA>();
    };
  }
};

// The defaults form one base key, so a test names only the part it varies.
struct Draw {
  std::uint64_t deviceKey = kCpuPoolKey;
  std::size_t frames = 1;
  std::type_index type = typeid(ContextA);
  xImageDesc source = frameDesc(8);
  xImageDesc output = frameDesc(8);
};

class ContextPoolTest : public ::testing::Test {
 protected:
  ContextList draw(const Draw& d) {
    return pool.draw(d.deviceKey, d.type, std::vector<xImageDesc>(d.frames, d.source), d.output,
                     counter.maker());
  }

  ContextPool pool{ContextPool::kInstanceCapacity};
  CountingMaker counter;
};

TEST_F(ContextPoolTest, AJobOfTheSameKeyAndGeometryReusesTheContextsOfAFinishedOne) {
  // The drawn list is a temporary that dies with this statement, which ends the first job. The
  // pool still owns the contexts, so their addresses stay valid for the comparison.
  std::set<filter::vContext*> first = identities(draw({.frames = 3}));
  const ContextList second = draw({.frames = 3});

  EXPECT_THAT(second, SizeIs(3));
  EXPECT_EQ(identities(second), first);
  EXPECT_EQ(counter.made, 3);
}

TEST_F(ContextPoolTest, ContextsHeldByARunningJobAreNotDrawnAgain) {
  const ContextList running = draw({.frames = 2});
  const ContextList second = draw({.frames = 2});

  EXPECT_THAT(second, SizeIs(2));
  EXPECT_EQ(counter.made, 4);
  for (const auto& context : second) EXPECT_FALSE(identities(running).count(context.get()));
}

TEST_F(ContextPoolTest, ADrawForAnotherDeviceKeyEmptiesThePoolFirst) {
  draw({.deviceKey = 0});
  draw({.deviceKey = 1});
  draw({.deviceKey = 0});

  // The third draw returns to key 0 but its first context went when key 1 was drawn, hence three
  // made. The repeat below stays on one key and makes none.
  EXPECT_EQ(counter.made, 3);
  draw({.deviceKey = 0});
  EXPECT_EQ(counter.made, 3);
}

TEST_F(ContextPoolTest, TheFortyFirstContextNeededAtOnceIsMadeButNotKept) {
  EXPECT_THAT(draw({.frames = 41}), SizeIs(41));
  EXPECT_EQ(counter.made, 41);

  // Forty of the first 41 were kept, so this draw reuses 40 and makes one: 41 + 1 = 42.
  EXPECT_THAT(draw({.frames = 41}), SizeIs(41));
  EXPECT_EQ(counter.made, 42);
}

TEST_F(ContextPoolTest, ContextClassAndBothGeometriesArePartOfTheKey) {
  struct Case {
    std::string name;
    Draw other;
  };
  const std::vector<Case> cases{
      {"context class", {.type = typeid(ContextB)}},
      {"frame geometry", {.source = frameDesc(16)}},
      {"output geometry", {.output = frameDesc(16)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pool for each case, so a count of 2 can only mean that the changed part kept the first
    // context from being reused. Both lists are discarded at once, so neither context is still
    // held.
    ContextPool fresh(ContextPool::kInstanceCapacity);
    CountingMaker counting;
    const Draw base;
    fresh.draw(base.deviceKey, base.type, {base.source}, base.output, counting.maker());
    fresh.draw(c.other.deviceKey, c.other.type, {c.other.source}, c.other.output, counting.maker());
    EXPECT_EQ(counting.made, 2);
  }
}

TEST_F(ContextPoolTest, KeysDifferInEachOfTheTwentyDescriptorFields) {
  constexpr std::array<std::int32_t xImageDesc::*, 10> kFields{
      &xImageDesc::x,           &xImageDesc::y,     &xImageDesc::bottomUp,  &xImageDesc::width,
      &xImageDesc::height,      &xImageDesc::pitch, &xImageDesc::pixelSize, &xImageDesc::planes,
      &xImageDesc::storageRows, &xImageDesc::format};
  const ContextPoolKey base{kCpuPoolKey, typeid(ContextA), frameDesc(8), frameDesc(8)};
  for (auto descriptor : {&ContextPoolKey::sourceDesc, &ContextPoolKey::outputDesc}) {
    for (std::size_t field = 0; field < kFields.size(); ++field) {
      SCOPED_TRACE(field);
      ContextPoolKey other = base;
      // Two descriptors of ten fields each give the twenty. Raising one field by 1 must put the
      // key after the base in one direction only; a field left out of the ordering would make both
      // comparisons false and the keys equal.
      ++(other.*descriptor.*kFields[field]);
      EXPECT_TRUE(base < other);
      EXPECT_FALSE(other < base);
    }
  }
  // The device key orders first, the context class next.
  const ContextPoolKey lowerKey{0, typeid(ContextB), frameDesc(99), frameDesc(99)};
  // Every later part of lowerKey is different and its sizes are larger, yet the smaller device key
  // decides.
  EXPECT_TRUE(lowerKey < base);
  const ContextPoolKey otherClass{kCpuPoolKey, typeid(ContextB), frameDesc(1), frameDesc(1)};
  // The order of type_index values is up to the implementation, so the test asks only that exactly
  // one direction holds.
  EXPECT_NE(base < otherClass, otherClass < base);
}

TEST_F(ContextPoolTest, AContextThatCannotBeMadeFailsTheWholeDraw) {
  counter.failAt = 2;
  EXPECT_THAT(draw({.frames = 3}), IsEmpty());

  // The context made before the failure stays pooled for the next job.
  counter.failAt = 0;
  // One context is reused and two are made, which brings the count from 1 to 3.
  EXPECT_THAT(draw({.frames = 3}), SizeIs(3));
  EXPECT_EQ(counter.made, 3);
}

TEST_F(ContextPoolTest, ResetDropsThePooledContextsAndLeavesHeldOnesAlive) {
  const ContextList held = draw({});
  // The first context is still held, so this draw has to make a second one.
  draw({});  // made, then pooled and free
  ASSERT_EQ(counter.made, 2);

  pool.reset();

  // A count of 1 leaves the held list as sole owner: reset gave up the pool's share even of
  // contexts in use.
  EXPECT_EQ(held.front().use_count(), 1);
  draw({});
  EXPECT_EQ(counter.made, 3);
}

TEST(MakeContextsTest, MakesOneContextPerFrameOrNone) {
  CountingMaker counter;
  const std::vector<xImageDesc> frames(3, frameDesc(8));
  EXPECT_THAT(makeContexts(frames, frameDesc(8), counter.maker()), SizeIs(3));

  // Three are made already, so failAt is 6: two more succeed, the third call fails, and the two
  // are not returned as a partial list.
  counter.failAt = counter.made + 3;
  EXPECT_THAT(makeContexts(frames, frameDesc(8), counter.maker()), IsEmpty());
}

}  // namespace
}  // namespace pluginroot
