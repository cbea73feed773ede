// Copyright Quorvane. All rights reserved.
#include "host/context_preparation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/fake_gpu_device.h"

namespace pluginroot {
namespace {

using parallelsdk::xDevice;
using parallelsdk::xImageDesc;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Remembers what it was allocated for.
class FrameContext : public filter::vContext {
 public:
  // Keeps what it was given and reports success without using the device, so it works on the
  // fixture's FakeGpuDevice, which makes no buffers. The device is kept as a plain pointer, for
  // comparison only, and does not stay alive through it.
  bool allocate(const std::shared_ptr<xDevice>& device, const xImageDesc& sourceDesc,
                const xImageDesc& outputDesc) override {
    allocatedOn = device.get();
    source = sourceDesc;
    output = outputDesc;
    return true;
  }

  const xDevice* allocatedOn = nullptr;
  xImageDesc source;
  xImageDesc output;
};

// Adds nothing but a type of its own. A cast to FrameContext succeeds for both classes and a cast
// to RunContext only for this one, which is how the tests tell a shared context from a frame's.
class RunContext : public FrameContext {};

// Stands for a context whose images do not fit on the device.
class UnallocatableContext : public filter::vContext {
 public:
  bool allocate(const std::shared_ptr<xDevice>&, const xImageDesc&, const xImageDesc&) override {
    return false;
  }
};

// Rows are packed without padding: a width of 8 gives a pitch of 32 bytes.
xImageDesc desc(std::int32_t width, std::int32_t format) {
  xImageDesc d;
  d.width = width;
  d.height = 2;
  d.pitch = width * 4;
  d.pixelSize = 4;
  d.format = format;
  return d;
}

// A set drops duplicates, so its size equals the number of frames only if no two frames share a
// context. The pointers own nothing and serve for comparison.
std::set<filter::vContext*> identities(const PreparedJob& job) {
  std::set<filter::vContext*> out;
  for (const auto& context : job.contexts) out.insert(context.get());
  return out;
}

// GoogleTest builds a new fixture for each test, so the pool and the counters start afresh there,
// but not between the passes of a loop inside a test. Those passes reset what they depend on.
class ContextPreparationTest : public ::testing::Test {
 protected:
  // A job of `frames` frames of the instance's pool.
  PreparedJob job(std::size_t frames = 3) {
    ProcessJob job;
    // The job does not keep the pool alive, as its pool member also accepts a weak_ptr. The
    // fixture's own pointer does that for as long as the test runs.
    job.pool = pool;
    job.device = device;
    job.frames.resize(frames);
    // Source and output differ in width and format, so a preparation that swapped the two would be
    // noticed.
    job.sourceDesc = desc(8, parallelsdk::kFormatRGBA);
    job.outputDesc = desc(6, parallelsdk::kFormatBGRA);
    return PreparedJob(job);
  }

  // Frame contexts counted as they are made; the `failAt`-th (from 1; 0: none) fails.
  ContextRecipe frameRecipe() {
    return contextRecipe<FrameContext>(
        [this](const std::shared_ptr<xDevice>& d, const xImageDesc& s, const xImageDesc& o) {
          // The count goes up before the comparison, so the first context is number 1 and a failAt
          // of 0 never matches. The lambda holds the fixture's address, so the recipe must not
          // outlive the test.
          return ++made == failAt ? nullptr : makeAllocatedContext<FrameContext>(d, s, o);
        });
  }

  std::shared_ptr<ContextPool> pool = std::make_shared<ContextPool>(ContextPool::kInstanceCapacity);
  std::shared_ptr<xDevice> device = std::make_shared<test::FakeGpuDevice>();
  int made = 0;
  int failAt = 0;
};

TEST_F(ContextPreparationTest, EachFrameGetsAContextAllocatedForTheJobsGeometryAndDevice) {
  for (const bool usePool : {false, true}) {
    SCOPED_TRACE(usePool);
    PreparedJob prepared = job();
    ASSERT_TRUE(preProcess(prepared, 2, device, usePool, frameRecipe()));

    ASSERT_THAT(prepared.contexts, SizeIs(3));
    EXPECT_THAT(identities(prepared), SizeIs(3));
    for (const auto& context : prepared.contexts) {
      const auto* frame = dynamic_cast<const FrameContext*>(context.get());
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->allocatedOn, device.get());
      EXPECT_EQ(frame->source, prepared.sourceDesc);
      EXPECT_EQ(frame->output, prepared.outputDesc);
    }
    EXPECT_EQ(prepared.sharedContext, nullptr);
  }
}

TEST_F(ContextPreparationTest, OnlyPooledContextsOutliveTheirJobAndServeTheNext) {
  for (const bool usePool : {false, true}) {
    SCOPED_TRACE(usePool);
    pool->reset();
    // Weak pointers, because owning ones would keep the contexts alive here and make fresh
    // contexts look like pooled ones.
    std::vector<std::weak_ptr<filter::vContext>> first;
    {
      PreparedJob prepared = job();
      ASSERT_TRUE(preProcess(prepared, 2, device, usePool, frameRecipe()));
      first.assign(prepared.contexts.begin(), prepared.contexts.end());
    }
    // Once the job is gone, whatever can still be locked has another owner. These objects stay
    // alive until the second job, so equal addresses there mean the same contexts and not reused
    // memory.
    std::set<filter::vContext*> kept;
    for (const auto& context : first) {
      if (const auto alive = context.lock()) kept.insert(alive.get());
    }
    EXPECT_THAT(kept, SizeIs(usePool ? 3 : 0));

    // From here the counter covers the second job alone: 0 if the pool supplied all three
    // contexts, 3 if they were made anew.
    made = 0;
    PreparedJob second = job();
    ASSERT_TRUE(preProcess(second, 2, device, usePool, frameRecipe()));
    EXPECT_EQ(made, usePool ? 0 : 3);
    if (usePool) {
      EXPECT_EQ(identities(second), kept);
    }
  }
}

TEST_F(ContextPreparationTest, AFrameWithoutItsContextLeavesTheJobWithNone) {
  for (const bool usePool : {false, true}) {
    SCOPED_TRACE(usePool);
    pool->reset();
    // Needed on each pass: counting on from 2, the second pass would never reach failAt again.
    // With failAt at 2 the first context is made, the second fails, and the job must give up the
    // first one too.
    made = 0;
    failAt = 2;
    PreparedJob prepared = job();
    EXPECT_FALSE(preProcess(prepared, 2, device, usePool, frameRecipe()));
    EXPECT_THAT(prepared.contexts, IsEmpty());
    EXPECT_EQ(made, 2);  // stopped at the first failure
  }
}

TEST_F(ContextPreparationTest, FreshContextsNeverFillThePool) {
  {
    PreparedJob prepared = job();
    ASSERT_TRUE(preProcess(prepared, 2, device, false, frameRecipe()));
  }
  made = 0;
  PreparedJob pooled = job();
  ASSERT_TRUE(preProcess(pooled, 2, device, true, frameRecipe()));
  // All three had to be made, so the fresh contexts of the job before were not put into the pool.
  EXPECT_EQ(made, 3);
}

TEST_F(ContextPreparationTest, AJobWhosePoolIsGoneCannotBePrepared) {
  for (const bool usePool : {false, true}) {
    SCOPED_TRACE(usePool);
    PreparedJob prepared = job();
    prepared.contexts.push_back(std::make_shared<FrameContext>());  // from an earlier attempt
    // The temporary shared_ptr is the only owner, so this pool is gone by the end of the
    // statement. Preparation must then fail on both passes, even where the pool would not be used,
    // and must clear the older context.
    std::weak_ptr<ContextPool> gone = std::make_shared<ContextPool>(1);
    prepared.pool = gone;
    made = 0;

    EXPECT_FALSE(preProcess(prepared, 2, device, usePool, frameRecipe()));
    EXPECT_THAT(prepared.contexts, IsEmpty());
    EXPECT_EQ(made, 0);
  }
}

TEST_F(ContextPreparationTest, AJobWithoutADeviceGetsNoContextsAndLeavesThePoolAlone) {
  {
    PreparedJob onDevice0 = job();
    ASSERT_TRUE(preProcess(onDevice0, 0, device, true, frameRecipe()));
  }
  for (const bool usePool : {false, true}) {
    SCOPED_TRACE(usePool);
    made = 0;
    PreparedJob prepared = job();
    // The job still names the fixture's device. It is the null argument that makes the preparation
    // fail, before any context is made.
    EXPECT_FALSE(preProcess(prepared, 1, nullptr, usePool, frameRecipe()));
    EXPECT_THAT(prepared.contexts, IsEmpty());
    EXPECT_EQ(made, 0);
  }
  // A job that cannot run did not empty the pool of device 0's contexts.
  PreparedJob again = job();
  ASSERT_TRUE(preProcess(again, 0, device, true, frameRecipe()));
  EXPECT_EQ(made, 0);
}

// Having nothing to prepare counts as success, so the result is true with an empty list.
TEST_F(ContextPreparationTest, AJobWithoutFramesNeedsNoContexts) {
  PreparedJob prepared = job(0);
  EXPECT_TRUE(preProcess(prepared, 2, device, true, frameRecipe()));
  EXPECT_THAT(prepared.contexts, IsEmpty());
  EXPECT_EQ(made, 0);
}

TEST_F(ContextPreparationTest, ASharedContextOfItsOwnClassComesWithTheFrameContexts) {
  // This recipe bypasses the counter, so made covers frame contexts only. It is still 3 after the
  // second job, which shows that job's frame contexts came from the pool.
  const ContextRecipe runRecipe = contextRecipe<RunContext>(makeAllocatedContext<RunContext>);
  filter::vContext* firstShared = nullptr;
  {
    PreparedJob prepared = job();
    ASSERT_TRUE(preProcess(prepared, 2, device, true, frameRecipe(), runRecipe));
    const auto* shared = dynamic_cast<const RunContext*>(prepared.sharedContext.get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->source, prepared.sourceDesc);
    EXPECT_EQ(shared->output, prepared.outputDesc);
    EXPECT_FALSE(identities(prepared).count(prepared.sharedContext.get()));
    for (const auto& context : prepared.contexts) {
      EXPECT_EQ(dynamic_cast<const RunContext*>(context.get()), nullptr);
    }
    firstShared = prepared.sharedContext.get();
  }
  // Pooled under its own class: the next job of the geometry gets it back.
  PreparedJob next = job();
  ASSERT_TRUE(preProcess(next, 2, device, true, frameRecipe(), runRecipe));
  EXPECT_EQ(next.sharedContext.get(), firstShared);
  EXPECT_EQ(made, 3);

  // A later preparation without a shared context drops the earlier one.
  ASSERT_TRUE(preProcess(next, 2, device, true, frameRecipe()));
  EXPECT_EQ(next.sharedContext, nullptr);
}

// The frame recipe works here and only the shared context fails, so the empty list shows that the
// frame contexts are given up with it.
TEST_F(ContextPreparationTest, WithoutItsSharedContextAJobKeepsNoContexts) {
  const ContextRecipe unallocatable =
      contextRecipe<UnallocatableContext>(makeAllocatedContext<UnallocatableContext>);
  for (const bool usePool : {false, true}) {
    SCOPED_TRACE(usePool);
    PreparedJob prepared = job();
    EXPECT_FALSE(preProcess(prepared, 2, device, usePool, frameRecipe(), unallocatable));
    EXPECT_THAT(prepared.contexts, IsEmpty());
    EXPECT_EQ(prepared.sharedContext, nullptr);
  }
}

}  // namespace
}  // namespace pluginroot
