// Copyright Quorvane. All rights reserved.
#include "compute/kernel_param.h"

#include <gtest/gtest.h>

#include "support/assertion_capture.h"

namespace parallelsdk {
namespace {

using Messages = std::vector<std::string>;

// Four 32-bit fields make 16 bytes, the exact size of the bytes(16) record that
// value<Settings16>() accepts.
struct Settings16 {
  std::int32_t a, b, c, d;
};

// The height doubles as a label, so a test can tell which image was read or whether a default of
// height 0 came back. The address 0x1000 is made up and must not be dereferenced.
TImageInfo image(int height) {
  TImageInfo info;
  info.data = 0x1000;
  info.allocatedRows = height;
  info.desc.height = height;
  info.desc.pitch = 64;
  return info;
}

// Input and output images are built from the same TImageInfo, so only the variant index tells them
// apart. That is why in_place_index is used.
xKernelParam inImage(int h) { return xKernelParam(std::in_place_index<kParamInImage>, image(h)); }
xKernelParam outImage(int h) { return xKernelParam(std::in_place_index<kParamOutImage>, image(h)); }
xKernelParam bytes(std::size_t n, std::uint8_t fill = 1) {
  return xKernelParam(std::in_place_index<kParamBytes>, std::vector<std::uint8_t>(n, fill));
}

// The reading order of a body that takes (input image, output image, 16-byte settings).
struct Taken {
  TImageInfo in, out;
  Settings16 settings;
};
Taken takeInOutSettings(const std::vector<xKernelParam>& params) {
  ParamReader reader({params.data(), params.data() + params.size()});
  // The braces matter: a braced initializer evaluates its elements from left to right, so the
  // reader takes the records in the order in, out, settings. Function arguments in parentheses
  // would carry no such guarantee.
  Taken t{reader.inImage(), reader.outImage(), reader.value<Settings16>()};
  reader.finish();
  return t;
}

TEST(ParamReader, ExactListRaisesNothing) {
  qv::test::AssertionCapture capture;
  const std::vector<xKernelParam> params = {inImage(4), outImage(5), bytes(16)};
  const Taken t = takeInOutSettings(params);
  EXPECT_TRUE(capture.reports().empty());
  EXPECT_EQ(t.in.desc.height, 4);
  EXPECT_EQ(t.out.desc.height, 5);
  // The block is filled with bytes of value 1, so each 32-bit field reads 0x01010101.
  EXPECT_EQ(t.settings.a, 0x01010101);
}

struct ListCase {
  const char* what;
  std::vector<xKernelParam> params;
  Messages expected;
  int inHeight, outHeight;
  bool settingsZero;
};

// A read past the end raises two messages, count then type, so three reads of an empty list give
// six. A record of the wrong kind raises one and is still consumed, which is why the settings
// after swapped images are read correctly. A byte block of the wrong size raises nothing and gives
// zeros, whether it is 12 or 20 bytes long.
TEST(ParamReader, FaultyListsRaiseAndTakeDefaults) {
  const ListCase cases[] = {
      {"value missing", {inImage(4), outImage(5)},
       {"Invalid Parameter Count", "Invalid Parameter Type"}, 4, 5, true},
      {"surplus record", {inImage(4), outImage(5), bytes(16), bytes(16)},
       {"Ignored Parameters"}, 4, 5, false},
      {"images swapped", {outImage(4), inImage(5), bytes(16)},
       {"Invalid Parameter Type", "Invalid Parameter Type"}, 0, 0, false},
      {"block too short", {inImage(4), outImage(5), bytes(12)}, {}, 4, 5, true},
      {"block too long", {inImage(4), outImage(5), bytes(20)}, {}, 4, 5, true},
      {"empty list", {},
       {"Invalid Parameter Count", "Invalid Parameter Type", "Invalid Parameter Count",
        "Invalid Parameter Type", "Invalid Parameter Count", "Invalid Parameter Type"},
       0, 0, true},
  };
  for (const auto& c : cases) {
    // A capture for each case keeps the messages of one list out of the next comparison.
    qv::test::AssertionCapture capture;
    const Taken t = takeInOutSettings(c.params);
    EXPECT_EQ(capture.messages(), c.expected) << c.what;
    EXPECT_EQ(t.in.desc.height, c.inHeight) << c.what;
    EXPECT_EQ(t.out.desc.height, c.outHeight) << c.what;
    EXPECT_EQ(t.settings.a == 0 && t.settings.d == 0, c.settingsZero) << c.what;
  }
}

TEST(ParamReader, DefaultImageHasOnePlaneAndNoRows) {
  qv::test::AssertionCapture capture;
  const std::vector<xKernelParam> params;
  // The range is empty: both ends are the same pointer, which may be null for an empty vector and
  // is never read.
  ParamReader reader({params.data(), params.data()});
  const TImageInfo img = reader.inImage();
  EXPECT_EQ(img.data, 0u);
  EXPECT_EQ(img.desc.planes, 1);
  EXPECT_EQ(img.rowBytes(0, 8), nullptr);
}

// The source lines are part of what is checked: a wrong kind reports 74 from value() and 66 from
// the image and buffer reads, a read past the end starts with 43, and surplus records report 49.
// Moving those assertions means updating these numbers.
TEST(ParamReader, AssertionLinesAndSource) {
  qv::test::AssertionCapture capture;
  const std::vector<xKernelParam> params = {xKernelParam(std::in_place_index<kParamInt32>, 7),
                                            outImage(1), bytes(4)};
  ParamReader reader({params.data(), params.data() + params.size()});
  EXPECT_EQ(reader.value<std::int32_t>(), 0);  // an int32 record is not a byte block
  EXPECT_EQ(reader.inImage().data, 0u);        // an output image is not an input image
  reader.inBuffer();
  // Each mismatched read consumed its record, so all three are used up and finish() adds no fourth
  // report.
  reader.finish();
  const auto r = capture.reports();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].message, "Invalid Parameter Type");
  EXPECT_EQ(r[0].line, 74);
  EXPECT_EQ(r[1].line, 66);
  EXPECT_EQ(r[2].line, 66);
  for (const auto& each : r) EXPECT_EQ(each.source, kBodyConventionSource);
  capture.clear();
  const std::vector<xKernelParam> none;
  ParamReader empty({none.data(), none.data()});
  empty.outBuffer();
  ASSERT_EQ(capture.reports().size(), 2u);
  EXPECT_EQ(capture.reports()[0].line, 43);
  capture.clear();
  const std::vector<xKernelParam> extra = {bytes(4)};
  ParamReader surplus({extra.data(), extra.data() + 1});
  surplus.finish();
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].line, 49);
}

}  // namespace
}  // namespace parallelsdk
