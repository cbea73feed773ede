// Copyright Quorvane. All rights reserved.
#include "effects/noise/noise_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/noise/binding_test_support.h"
#include "effects/noise/noise_params.h"
#include "runner/noise/noise_record.h"

namespace pluginroot {
namespace {

using ::testing::ElementsAre;

// Takes the noise binding through start and finish, reads back the log it writes, and checks the
// answers it gives about parameters and records. In the first log test each start and the finish
// are called on a separate temporary binding, so the started state they share outlives any one
// object. Both log tests finish what they start, which lets a later start open the log afresh.
class OfxHost final : public vHost {
 public:
  HostDescriptor descriptor() const override { return {"OFX", "DaVinci Resolve"}; }
};

using NoiseBindingStartTest = test::NoiseBindingTest;

TEST_F(NoiseBindingStartTest, TheFirstStartOpensTheLogWithTheStatisticsKeysAndALaterOneLogsNothing) {
  const auto host = std::make_shared<OfxHost>();
  mzBase(host).start({"OFX", "5071.V153"});
  mzBase(host).start({"OFX", "5071.V153"});
  mzBase().finish({});

  const std::vector<std::string> lines = logLines("VMZOFX");
  // Five lines would be missing or doubled if the second start were logged: the heading, start and
  // pkey come from the first start, down and done from the finish.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "---");
  EXPECT_TRUE(lines[1].starts_with("- VMZOFX: [OFX,5071.V153,")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("- start: ")) << lines[2];
  EXPECT_EQ(lines[3],
            "- pkey: [offp,lmlv,chlv,lmfi,chfi,tmpr,hilv,milv,shlv,hflv,mflv,lflv,shrp,exps,whbl,"
            "splt,spof]");
  EXPECT_TRUE(lines[4].starts_with("- down: ")) << lines[4];
  EXPECT_TRUE(lines[5].starts_with("- done: ")) << lines[5];
}

TEST_F(NoiseBindingStartTest, AStartAfterTheFinishStartsAgainWithANewHeader) {
  mzBase().start({});
  mzBase().finish([] {});
  mzBase().start({});
  int underLock = 0;
  // The callback given to finish must run exactly once.
  mzBase().finish([&] { ++underLock; });

  EXPECT_EQ(underLock, 1);
  EXPECT_THAT(logShape(), ElementsAre("- VMZ", "- start", "- pkey", "- down", "- done", "- VMZ",
                                      "- start", "- pkey", "- down", "- done"));
}

TEST(NoiseBinding, AnswersForTheNoiseEffect) {
  mzBase binding;
  EXPECT_EQ(binding.productCode(), "VMZ");
  EXPECT_EQ(binding.paramIdLimit(), 32);
  EXPECT_EQ(binding.optionalId(), std::nullopt);
  EXPECT_EQ(binding.isHidden(kNoiseTolerance, nullptr), std::nullopt);
  EXPECT_EQ(binding.allParams().entries.size(), noiseParams().entries.size());

  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  ASSERT_NE(data, nullptr);
  auto& record = *static_cast<mz::NoiseRecord*>(data->record);
  EXPECT_EQ(binding.temporalFrameCount(&record), 3);  // Temporal 50 by default
  // The mode is written straight into the record, bypassing the conversion, to show that the frame
  // count is read from the record at each call.
  record.temporalMode = 2;
  EXPECT_EQ(binding.temporalFrameCount(&record), 5);
  EXPECT_FALSE(binding.isEnabled(kNoisePreviewOffset, &record));
  record.previewMode = 1;
  EXPECT_TRUE(binding.isEnabled(kNoisePreviewOffset, &record));

  EXPECT_FALSE(binding.releaseRecord(nullptr));
  // The new record is handed over here; the test neither deletes nor uses it afterwards.
  EXPECT_TRUE(binding.releaseRecord(new mz::NoiseRecord{}));
}

}  // namespace
}  // namespace pluginroot
