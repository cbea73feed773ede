// Copyright Quorvane. All rights reserved.
// The frame a binding runs: every source carries the job's frame duration, in which the
// runners measure time between frames (a host that counts time in ticks gives a tick count
// per frame), whichever recipes the binding prepares its contexts with.
#include "host/frame_processing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/fake_gpu_device.h"

namespace pluginroot {
namespace {

using parallelsdk::xDevice;
using parallelsdk::xImageDesc;

class FrameContext : public filter::vContext {
 public:
  bool allocate(const std::shared_ptr<xDevice>&, const xImageDesc&, const xImageDesc&) override { return true; }
};

class RunContext : public FrameContext {};

TEST(FrameProcessingTest, EverySourceCarriesTheJobsFrameDuration) {
  std::vector<std::uint8_t> current(32), before(32), output(32);
  const auto pool = std::make_shared<ContextPool>(ContextPool::kInstanceCapacity);
  ProcessJob job;
  job.pool = pool;
  job.device = std::make_shared<test::FakeGpuDevice>();
  job.frames = {{5 * 1001, current.data()}, {4 * 1001, before.data()}};
  job.outputPixels = output.data();
  job.sourceDesc.width = 2;
  job.sourceDesc.height = 2;
  job.sourceDesc.pitch = 8;
  job.sourceDesc.pixelSize = 4;
  job.outputDesc = job.sourceDesc;
  job.auxValue = 1001;
  const int record = 0;
  const ContextRecipe frames = contextRecipe<FrameContext>(makeAllocatedContext<FrameContext>);
  const ContextRecipe run = contextRecipe<RunContext>(makeAllocatedContext<RunContext>);
  const std::unique_ptr<FrameToRun> single = prepareFrame(job, &record, frames);
  const std::unique_ptr<FrameToRun> pair = prepareFrame(job, &record, frames, run);
  for (const FrameToRun* frame : {single.get(), pair.get()}) {
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->sources.size(), 2u);
    for (const filter::FrameSource& source : frame->sources) EXPECT_EQ(source.auxValue, 1001);
  }
  EXPECT_EQ(single->sources[0].aux, nullptr) << "only a render context is handed on as aux";
  EXPECT_NE(pair->sources[0].aux, nullptr);
}

}  // namespace
}  // namespace pluginroot
