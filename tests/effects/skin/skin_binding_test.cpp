// Copyright Quorvane. All rights reserved.
// The skin binding as the adapters call it, with the synthetic models the test program
// embeds: its answers, its global start and finish with the log they write, renders
// without the model runtime, and whole renders through the skin run.
#include "effects/skin/skin_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/skin/skin_binding_support.h"
#include "effects/skin/skin_manager.h"
#include "effects/skin/skin_params.h"
#include "effects/skin/skin_processing.h"

namespace pluginroot {
namespace {

using ::testing::ElementsAre;

// The two-start test alone supplies a host; the other tests pass an empty one or none, so the
// binding also has to start and render without it.
class OfxHost final : public vHost {
 public:
  HostDescriptor descriptor() const override { return {"OFX", "DaVinci Resolve"}; }
};

TEST(SkinBinding, AnswersForTheSkinEffect) {
  vlBase binding;
  EXPECT_EQ(binding.productCode(), "VVL");
  EXPECT_EQ(binding.paramIdLimit(), 47);
  EXPECT_EQ(binding.optionalId(), std::nullopt);
  EXPECT_EQ(binding.isHidden(kSkinViewOffset, nullptr), std::nullopt);
  EXPECT_EQ(binding.allParams().entries.size(), skinParams().entries.size());

  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  ASSERT_NE(data, nullptr);
  // The calls below get this same record's address, so each edit made through the reference is
  // what the next answer is based on.
  auto& record = *static_cast<vl::SkinParameterRecord*>(data->record);
  struct Case {
    std::int32_t stability;
    std::int32_t frames;
  };
  // Stability 1 asks for a window of 3 frames and 2 for 5; 0 and values outside the range, here 3
  // and -1, give 0.
  for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, 5}, Case{3, 0}, Case{-1, 0}}) {
    record.stability = c.stability;
    EXPECT_EQ(binding.temporalFrameCount(&record), c.frames) << c.stability;
  }
  EXPECT_EQ(binding.temporalFrameCount(nullptr), 0);
  record.viewMode = 0;
  EXPECT_FALSE(binding.isEnabled(kSkinViewOffset, &record));
  record.viewMode = 1;
  EXPECT_TRUE(binding.isEnabled(kSkinViewOffset, &record));

  EXPECT_FALSE(binding.releaseRecord(nullptr));
  // Ownership goes with the call: the test keeps no pointer to the new record. A null record is
  // answered with false instead.
  EXPECT_TRUE(binding.releaseRecord(new vl::SkinParameterRecord{}));
}

class SkinBindingStartTest : public test::SkinBindingTest {
 protected:
  // Runs even when an ASSERT leaves a test early, so no manager stays behind in the globals for
  // the next test. Tests that read the log finish earlier themselves, which makes this a repeated
  // finish.
  ~SkinBindingStartTest() override { vlBase().finish({}); }

  test::SkinJobs jobs;
  std::vector<std::uint8_t> output;
  vl::SkinParameterRecord record{};
};

TEST_F(SkinBindingStartTest, TwoStartsMakeOneManagerAndOneLogFileWithTheStatisticsKeys) {
  const auto host = std::make_shared<OfxHost>();
  vlBase(host, test::kFixtureDigests).start({"OFX", "5071.V153"});
  const std::shared_ptr<pluginroot::vGlobalManager> first =
      vl::priv::skinGlobals().holdShared().manager;
  vlBase(host, test::kFixtureDigests).start({"OFX", "5071.V153"});
  EXPECT_EQ(vl::priv::skinGlobals().holdShared().manager, first);
  // A binding that was never started ends what the other two began, because the started state is
  // global and not kept per binding.
  vlBase().finish({});

  EXPECT_EQ(logFiles("VVLOFX").size(), 1u);
  const std::vector<std::string> lines = logLines("VVLOFX");
  // Stops here on a wrong count, since the lines are indexed below. A second start that logged
  // anything would make it more than six.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "---");
  EXPECT_TRUE(lines[1].starts_with("- VVLOFX: [OFX,5071.V153,")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("- start: ")) << lines[2];
  EXPECT_EQ(lines[3],
            "- pkey: [offp,fcnm,smth,levl,fine,unif,shin,shar,ptau,ptsz,mask,temp,sens,fthr,face,"
            "feat,skin,hair,back,fllt,flin,flhs,flsp,enha,enmk,wrmt,tint,brgt,cntr,splt,spof]");
  EXPECT_TRUE(lines[4].starts_with("- down: ")) << lines[4];
  EXPECT_TRUE(lines[5].starts_with("- done: ")) << lines[5];
}

TEST_F(SkinBindingStartTest, AFinishStopsRendersUntilTheNextStartMakesANewManager) {
  vlBase(std::weak_ptr<vHost>{}, test::kFixtureDigests).start({});
  // Held weakly so that the test doesn't keep the manager alive itself; expired() after the finish
  // then shows that the last owner let go.
  const std::weak_ptr<pluginroot::vGlobalManager> first = vl::priv::skinGlobals().holdShared().manager;
  vlBase binding({}, test::kFixtureDigests);
  // This binding never starts itself: it renders with the manager the temporary above started.
  // Both 240s are the height of the job's frame.
  EXPECT_TRUE(binding.ProcessData(jobs.job(output), {240, 240}, &record));
  vlBase().finish({});
  EXPECT_TRUE(first.expired());

  // job() refills the output with 0x11 before the call, so the check below sees a write by this
  // render and not the result of the one before.
  EXPECT_FALSE(binding.ProcessData(jobs.job(output), {240, 240}, &record));
  EXPECT_TRUE(test::untouched(output));

  vlBase({}, test::kFixtureDigests).start({});
  const std::shared_ptr<pluginroot::vGlobalManager> second = vl::priv::skinGlobals().holdShared().manager;
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(binding.ProcessData(jobs.job(output), {240, 240}, &record));
  vlBase().finish({});
  // Both managers loaded the models; the refused render's line goes to the first file,
  // after its finish.
  EXPECT_EQ(test::linesContaining(logLines(), "skin models not loaded"), 0u);
  // Each start-to-done group holds one frame line, for its one accepted render.
  EXPECT_THAT(logShape(),
              ElementsAre("- VVL", "- start", "- pkey", "- {fs", "- down", "- done",
                          "- \"render failed", "- VVL", "- start", "- pkey", "- {fs", "- down",
                          "- done"));
}

TEST_F(SkinBindingStartTest, AWholeRenderThroughTheSkinRunWritesTheOutputAndItsStatistics) {
  vlBase binding({}, test::kFixtureDigests);
  binding.memoryCache = true;
  binding.start({});
  record.smoothing = 80;
  record.strength = 100;
  ASSERT_TRUE(binding.ProcessData(jobs.job(output), {240, 240}, &record));
  // Source bytes lie in 20..219 and the fill is 17, so even a plain copy of the source would pass
  // here; the log checks below tell a real run from a pass-through.
  EXPECT_FALSE(test::untouched(output));
  // The run's result is the next render's previous result, with the binding's caches.
  const std::optional<vl::ResultData> held = resultHolder().take();
  ASSERT_TRUE(held.has_value());
  EXPECT_TRUE(held->levelTable.has_value());
  EXPECT_NE(held->faceCache, nullptr);
  vlBase().finish({});

  // Rendered by the run's own steps, not passed through.
  EXPECT_EQ(test::linesContaining(logLines(), "run failed"), 0u);
  const std::vector<std::string> frames = test::linesStarting(logLines(), "- {fs: ");
  ASSERT_EQ(frames.size(), 1u);
  // The whole line has to match. Size, layout, devices and the single frame of the job are fixed,
  // while the other figures differ from run to run and are matched by form only.
  EXPECT_THAT(frames[0], ::testing::MatchesRegex(
                             R"(- \{fs: \[320,240,4,rgba,cpu,cpu\],ft: \[[0-9]+,[0-9]+,[0-9]+\],)"
                             R"(fc: 1,mt: \[[0-9]+,[0-9]+,[0-9]+\],ms: .*\})"));
}

class SkinBindingWithoutRuntimeTest : public test::SkinBindingTest {
 protected:
  SkinBindingWithoutRuntimeTest() : SkinBindingTest(false) {}
  ~SkinBindingWithoutRuntimeTest() override { vlBase().finish({}); }
};

TEST_F(SkinBindingWithoutRuntimeTest, EveryRenderShowsTheSourceAndTheLogSaysWhyOnce) {
  test::SkinJobs jobs;
  std::vector<std::uint8_t> output;
  const vl::SkinParameterRecord record{};
  vlBase binding({}, test::kFixtureDigests);
  binding.start({});
  for (int frame = 0; frame < 3; ++frame) {
    // A pass-through counts as success, unlike a render after the finish, which returns false.
    // Three renders are needed to show that the reason is logged once and not per frame.
    EXPECT_TRUE(binding.ProcessData(jobs.job(output), {240, 240}, &record));
    EXPECT_EQ(output, jobs.sources[0]);
  }
  vlBase().finish({});
  // The two checks match the text on either side of the runtime's folder, which is temporary and
  // so can't be spelled out.
  EXPECT_EQ(test::linesContaining(logLines(), "skin models not loaded (no model runtime at "), 1u);
  EXPECT_EQ(test::linesContaining(logLines(), "libonnxruntime.so.1), frames pass through"), 1u);
}

}  // namespace
}  // namespace pluginroot
