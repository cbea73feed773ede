// Copyright Quorvane. All rights reserved.
#include "runner/context.h"

#include <gtest/gtest.h>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "recording_device.h"
#include "support/assertion_capture.h"
#include "support/kernel_harness.h"

namespace filter {
namespace {

using namespace parallelsdk;

// A context whose pool keys the tests can read.
class PoolContext : public vContext {
 public:
  // The keys come out in the iteration order of _images, which the comparison in
  // EachNumberHasItsOwnImageUnderADecimalKey depends on.
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& [key, image] : _images) out.push_back(key);
    return out;
  }
};

class ContextPoolTest : public ::testing::Test {
 protected:
  std::shared_ptr<xDevice> _device = std::make_shared<xCPUDevice>(1);
  PoolContext _context;
  const xImageDesc _scratch = qv::test::laidOutDesc(20, 14, 16, 0x100);
  const xImageDesc _other = qv::test::laidOutDesc(64, 3, 4, 0x80);
};

TEST_F(ContextPoolTest, SameNumberGivesTheImageItWasFirstMadeWith) {
  const auto first = _context.tempImage(_device, 2, _scratch);
  ASSERT_NE(first, nullptr);
  // The second request differs in size, pixel size and format, so getting the first image back
  // shows that a description counts only when its number is new to the pool.
  const auto again = _context.tempImage(_device, 2, _other);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->desc(), _scratch);
  EXPECT_EQ(again->allocatedRows(), _scratch.height);
  ASSERT_NE(again->storage(), nullptr);
  // The pitch is widened to 64 bits before the multiplication, so the product cannot wrap in 32
  // bits.
  EXPECT_EQ(again->storage()->size(), std::uint64_t(_scratch.pitch) * _scratch.height);
}

TEST_F(ContextPoolTest, EachNumberHasItsOwnImageUnderADecimalKey) {
  const auto zero = _context.tempImage(_device, 0, _scratch);
  const auto seven = _context.tempImage(_device, 7, _other);
  const auto negative = _context.tempImage(_device, -3, _scratch);
  ASSERT_NE(zero, nullptr);
  EXPECT_NE(zero, seven);
  EXPECT_NE(zero, negative);
  EXPECT_EQ(seven->desc(), _other);
  // The keys are expected in string order: '-' sorts before the digits, so "temp_-3" leads.
  EXPECT_EQ(_context.keys(), (std::vector<std::string>{"temp_-3", "temp_0", "temp_7"}));
}

TEST_F(ContextPoolTest, AnImageThatCannotBeMadeIsNotPooled) {
  EXPECT_EQ(_context.tempImage(nullptr, 1, _scratch), nullptr);
  // Both failing requests use number 1, the number that is asked for again below. A null entry
  // left behind by either would be found there instead of a new image being made.
  EXPECT_EQ(_context.tempImage(std::make_shared<test::RecordingGpuDevice>(), 1, _scratch),
            nullptr);
  EXPECT_TRUE(_context.keys().empty());
  // The next request for the number tries again.
  EXPECT_NE(_context.tempImage(_device, 1, _scratch), nullptr);
}

TEST_F(ContextPoolTest, ViewSeesThePooledStorageThroughTheCallersGeometry) {
  const auto pooled = _context.tempImage(_device, 4, _scratch);
  // Only the width and height are halved, to 10 x 7. The pitch stays that of the pooled image, so
  // each row of the view still starts where a pooled row starts.
  xImageDesc half = _scratch;
  half.width /= 2;
  half.height /= 2;
  const xImageArg view = _context.tempView(4, half);
  EXPECT_EQ(view.image.lock(), pooled);
  EXPECT_EQ(view.desc, half);
}

TEST_F(ContextPoolTest, ViewOfANumberNotPooledIsReported) {
  qv::test::AssertionCapture capture;
  // Number 4 is pooled first, so the miss on 5 comes from its key and not from an empty pool.
  _context.tempImage(_device, 4, _scratch);
  const xImageArg view = _context.tempView(5, _scratch);
  EXPECT_TRUE(view.image.expired());
  const auto reports = capture.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].condition, "_images.count(key)");
  EXPECT_EQ(reports[0].source, "FilterRunner");
  // The reported line is compared exactly, so this number has to follow the assertion in the
  // runner whenever that moves.
  EXPECT_EQ(reports[0].line, 249);
}

}  // namespace
}  // namespace filter
