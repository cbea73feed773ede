// Copyright Quorvane. All rights reserved.
// The launches into the host's output frame on the CPU device: the compose and
// the mask view refuse an output smaller than the working frame in either
// direction and queue nothing, cover the frame (not the output) when they run,
// take the member of the output's format, and stand the placeholder or the
// person mask in for absent masks.
#include "runner/skin/compose_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "compute/cpu_device.h"
#include "kernels/skin/skin_test_support.h"
#include "runner/skin/skin_run_settings.h"
#include "support/kernel_harness.h"

namespace vl {
namespace {

using kernels::SkinComposeSettings;
using parallelsdk::xBuffer;
using parallelsdk::xCPUDevice;
using parallelsdk::xImage;
using parallelsdk::xKernel;

// Both sides are even, so the half-size masks come out at exactly 3 by 2.
constexpr std::int32_t kFrameWidth = 6;
constexpr std::int32_t kFrameHeight = 4;
// Mid-grey without colour: 16-bit RGB 32773 on every channel (the working
// format's conversion, kernels::test::referenceRgb), 128 in 8 bits.
constexpr std::int32_t kGrey = 21991;
// 32773 / 256 is 128.02, so the shift gives 128.
constexpr std::uint8_t kGrey8 = 32773 >> 8;
// The grey under a full mask (byte 255) over black: weighted by 255 / 256,
// truncated.
constexpr std::uint8_t kMaskedGrey8 = (32773 * 255 / 256) >> 8;

// Makes the device, the queue and the inputs of one launch. It has to live until the queue has
// executed, because its kept lists are what holds the images and tables alive.
struct Fixture {
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  std::unique_ptr<xKernel> kernel = device->createKernel();

  std::shared_ptr<xImage> image(std::int32_t width, std::int32_t height, std::int32_t pixelSize,
                                std::int32_t format) {
    std::shared_ptr<xImage> image =
        device->createImage(qv::test::laidOutDesc(width, height, pixelSize, format));
    // The fill covers pitch * height bytes, row padding included, so a pixel that no launch has
    // written still reads as kUntouched afterwards.
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image->desc().pitch) * height,
                                          qv::test::kUntouched);
    image->write(bytes.data(), bytes.size());
    return image;
  }

  std::shared_ptr<xImage> greyFrame() {
    std::shared_ptr<xImage> frame = image(kFrameWidth, kFrameHeight, 8, parallelsdk::kFormatYCC);
    // A row takes pitch / 8 pixels of 8 bytes, which may be more than the 6 visible ones. Sizing
    // the data by the width alone would leave the end of a padded image unwritten.
    const std::vector<parallelsdk::kernels::YccPixel> pixels(
        static_cast<std::size_t>(frame->desc().pitch / 8) * kFrameHeight,
        kernels::test::ycc(kGrey, 0, 0));
    frame->write(pixels.data(), pixels.size() * 8);
    return frame;
  }

  // An empty mask at half the frame's size; the zeroing replaces the kUntouched fill, which would
  // otherwise count as mask weight.
  std::shared_ptr<xImage> mask() {
    std::shared_ptr<xImage> mask = image(kFrameWidth / 2, kFrameHeight / 2, 8, 0x20);
    mask->zero();
    return mask;
  }

  // Zeroed entries of four bytes each. With the plain settings the tests expect the frame's grey
  // back even with these tables.
  std::shared_ptr<xBuffer> table(std::int32_t entries) {
    const std::vector<std::int32_t> zeros(static_cast<std::size_t>(entries), 0);
    return device->createBuffer(zeros.data(), zeros.size() * sizeof(std::int32_t));
  }

  // The images and tables of a call, which the fixture keeps while the queue
  // runs (a queue holds its arguments weakly).
  ComposeImages composeImages(std::shared_ptr<xImage> output) {
    // One grey frame serves as the frame and as both upsampled images, and the coarse level is
    // left null, so each compose in these tests also exercises its placeholder.
    const std::shared_ptr<xImage> frame = greyFrame();
    // The output goes into the kept list before the next statement moves it; in the other order
    // the list would hold a null pointer and the output could expire.
    keptImages.insert(keptImages.end(), {frame, output});
    ComposeImages images{frame, frame, frame, nullptr, std::move(output), mask(), mask(), mask()};
    keptImages.insert(keptImages.end(), {images.person, images.personWide, images.face});
    return images;
  }

  ComposeTables tables() {
    ComposeTables t{table(kernels::kToneCurveEntries), table(kernels::kColorTableEntries),
                    table(kernels::kColorTableEntries), table(kernels::kColorTableEntries)};
    // Tests pass tables() as a temporary that ends with the queueCompose statement. Without these
    // copies the four buffers would be gone by the time the queue executes.
    keptTables.insert(keptTables.end(), {t.toneCurve, t.lightness, t.hue, t.saturation});
    return t;
  }

  // Unlike the compose masks, this one has the frame's full size and one byte per pixel, all 255.
  // Together with the black view it gives the value of kMaskedGrey8.
  MaskViewImages maskViewImages(std::shared_ptr<xImage> output) {
    std::shared_ptr<xImage> mask = image(kFrameWidth, kFrameHeight, 1, 0x10);
    const std::vector<std::uint8_t> full(
        static_cast<std::size_t>(mask->desc().pitch) * kFrameHeight, 255);
    mask->write(full.data(), full.size());
    MaskViewImages images{greyFrame(), std::move(mask), std::move(output)};
    keptImages.insert(keptImages.end(), {images.frame, images.mask, images.output});
    return images;
  }

  // Both lists grow with each call and are not cleared, so a fixture can serve several launches.
  // They are destroyed before the kernel and the device, which are declared above them.
  std::vector<std::shared_ptr<xImage>> keptImages;
  std::vector<std::shared_ptr<xBuffer>> keptTables;
};

// Every setting 0: the compose gives the frame back, the mask view draws over
// black.
SkinComposeSettings plainSettings() { return SkinComposeSettings{}; }

// With every other setting at 0, the result is the frame weighted by the mask over black.
SkinComposeSettings maskViewSettings() {
  SkinComposeSettings s{};
  s.maskViewMode = kernels::kMaskViewBlack;
  return s;
}

// Returns a copy of whole rows, padding included, so pixel (x, y) starts at y * pitch plus x times
// the pixel size. A copy taken before execute does not show what the launch writes.
std::vector<std::uint8_t> bytesOf(const xImage& image) {
  const auto* data = static_cast<const std::uint8_t*>(image.storage()->data());
  return {data, data + static_cast<std::size_t>(image.desc().pitch) * image.desc().height};
}

// An output is accepted when its width is at least 6 and its height at least 4.
struct OutputSize {
  std::int32_t width;
  std::int32_t height;
  bool accepted;
};

// The compose and the mask view run over the same table of sizes, so both must apply the same
// rule.
class OutputSizes : public ::testing::TestWithParam<OutputSize> {};

// The output after the step and an execution: the frame's grey where the launch
// ran, the untouched bytes everywhere else.
void expectWritten(const xImage& output, bool accepted) {
  const std::vector<std::uint8_t> bytes = bytesOf(output);
  const std::int32_t pitch = output.desc().pitch;
  for (std::int32_t y = 0; y < output.desc().height; ++y) {
    for (std::int32_t x = 0; x < output.desc().width; ++x) {
      // In an 8 by 6 output, pixel (5, 3) must be grey and pixel (6, 0) untouched. A refused
      // output has no inside, so all of it must be untouched.
      const bool inside = accepted && x < kFrameWidth && y < kFrameHeight;
      const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(y) * pitch + 4 * x;
      const std::vector<std::uint8_t> expected =
          inside ? std::vector<std::uint8_t>{kGrey8, kGrey8, kGrey8}
                 : std::vector<std::uint8_t>(3, qv::test::kUntouched);
      // The first three bytes of the pixel are compared; the fourth is left out.
      EXPECT_EQ(std::vector<std::uint8_t>(p, p + 3), expected) << "pixel " << x << "," << y;
    }
  }
}

TEST_P(OutputSizes, ComposeRunsOnlyOverAnOutputHoldingTheFrame) {
  const OutputSize size = GetParam();
  Fixture f;
  const auto output = f.image(size.width, size.height, 4, parallelsdk::kFormatRGBA);
  // The order in which the two arguments are built is unspecified, which is harmless because they
  // append to separate lists.
  EXPECT_EQ(queueCompose(*f.kernel, f.composeImages(output), f.tables(), plainSettings()),
            size.accepted);
  // This must stop the test on a wrong count, since begin() is dereferenced below and an empty
  // queue has no first call.
  ASSERT_EQ(f.kernel->calls().size(), size.accepted ? 1u : 0u);
  if (size.accepted) {
    const parallelsdk::xKernelCall& call = f.kernel->calls().begin()->second;
    // The launch covers the frame and not the output: an 8 by 6 output still gives 4 rows and 6
    // columns.
    EXPECT_EQ(call.rows, kFrameHeight);
    EXPECT_EQ(call.columns, kFrameWidth);
    EXPECT_TRUE(f.kernel->execute());
  }
  expectWritten(*output, size.accepted);
}

TEST_P(OutputSizes, MaskViewRunsOnlyOverAnOutputHoldingTheFrame) {
  const OutputSize size = GetParam();
  Fixture f;
  const auto output = f.image(size.width, size.height, 4, parallelsdk::kFormatRGBA);
  EXPECT_EQ(queueMaskView(*f.kernel, f.maskViewImages(output), maskViewSettings()), size.accepted);
  ASSERT_EQ(f.kernel->calls().size(), size.accepted ? 1u : 0u);
  if (size.accepted) {
    const parallelsdk::xKernelCall& call = f.kernel->calls().begin()->second;
    EXPECT_EQ(call.rows, kFrameHeight);
    EXPECT_EQ(call.columns, kFrameWidth);
    EXPECT_TRUE(f.kernel->execute());
  }
  const std::vector<std::uint8_t> bytes = bytesOf(*output);
  for (std::int32_t y = 0; y < size.height; ++y) {
    for (std::int32_t x = 0; x < size.width; ++x) {
      const bool inside = size.accepted && x < kFrameWidth && y < kFrameHeight;
      const std::uint8_t v = bytes[static_cast<std::size_t>(y) * output->desc().pitch + 4 * x];
      // 32773 * 255 / 256 truncates to 32644, whose high byte is 127. The plain grey is 128, so a
      // launch that copied the frame without weighting it would fail here.
      EXPECT_EQ(v, inside ? kMaskedGrey8 : qv::test::kUntouched) << "pixel " << x << "," << y;
    }
  }
}

// The refused sizes include 8 by 3, with the same 24 pixels as the frame, and 5 by 6, with more. A
// check on the area would let both through, so each side has to be compared by itself.
INSTANTIATE_TEST_SUITE_P(FrameOfSixByFour, OutputSizes,
                         ::testing::Values(OutputSize{6, 4, true}, OutputSize{8, 6, true},
                                           OutputSize{7, 4, true}, OutputSize{6, 5, true},
                                           OutputSize{5, 4, false}, OutputSize{6, 3, false},
                                           OutputSize{5, 3, false}, OutputSize{8, 3, false},
                                           OutputSize{5, 6, false}, OutputSize{1, 1, false}));

// A format constant does not settle the member alone: kFormatRGBA with 4, 8 and 16 bytes per pixel
// stands for RGBA8, RGBA16 and RGBA32.
struct FormatCase {
  std::int32_t format;
  std::int32_t pixelSize;
  const char* suffix;
};

TEST(ComposeSteps, EachHostFormatSelectsItsOwnMember) {
  const FormatCase cases[] = {
      {parallelsdk::kFormatVUYA, 4, "VUYA8"},   {parallelsdk::kFormatVUYA, 16, "VUYA32"},
      {parallelsdk::kFormatBGRA, 4, "BGRA8"},   {parallelsdk::kFormatBGRAHalf, 8, "BGRAHalf"},
      {parallelsdk::kFormatBGRA, 16, "BGRA32"}, {parallelsdk::kFormatRGBA, 4, "RGBA8"},
      {parallelsdk::kFormatRGBA, 8, "RGBA16"},  {parallelsdk::kFormatRGBA, 16, "RGBA32"},
      {parallelsdk::kFormatARGB, 4, "ARGB8"},   {parallelsdk::kFormatARGB15, 8, "ARGB15"},
      {parallelsdk::kFormatARGB, 16, "ARGB32"},
  };
  for (const FormatCase& c : cases) {
    // A new fixture for each format, so the queue holds exactly the two launches of this case.
    Fixture f;
    const auto output = f.image(kFrameWidth, kFrameHeight, c.pixelSize, c.format);
    ASSERT_TRUE(queueCompose(*f.kernel, f.composeImages(output), f.tables(), plainSettings()));
    ASSERT_TRUE(queueMaskView(*f.kernel, f.maskViewImages(output), maskViewSettings()));
    ASSERT_EQ(f.kernel->calls().size(), 2u) << c.suffix;
    // The calls are walked in the order they were queued, the compose first and the mask view
    // second.
    auto call = f.kernel->calls().begin();
    EXPECT_EQ(call->second.publicName, std::string("process_vl_combineLevel0_") + c.suffix);
    ++call;
    EXPECT_EQ(call->second.publicName, std::string("process_vl_combineLevel0Mask_") + c.suffix);
  }
}

// The image of argument `index` of the one queued call.
std::shared_ptr<xImage> argImage(const xKernel& kernel, std::size_t index) {
  const parallelsdk::xKernelCall& call = kernel.calls().begin()->second;
  // Null comes back both for an argument that is not an image and for an image that has expired,
  // so the fixture has to keep the images for a comparison to mean anything.
  const auto* view = std::get_if<parallelsdk::kArgImage>(&call.args.at(index).value);
  return view ? view->image.lock() : nullptr;
}

TEST(ComposeSteps, AbsentMasksAndCoarseLevelBecomeThePlaceholderAndTheWideMaskFallsBack) {
  struct Case {
    bool person, wide, face;
  };
  // The second case makes the wide mask fall back to the person mask. The third sends it on to the
  // placeholder, as the person mask is absent too, and the fourth shows that a present wide mask
  // stays without a person mask.
  const Case cases[] = {{true, true, true},
                        {true, false, true},
                        {false, false, false},
                        {false, true, false},
                        {true, true, false}};
  for (const Case& c : cases) {
    Fixture f;
    ComposeImages images =
        f.composeImages(f.image(kFrameWidth, kFrameHeight, 4, parallelsdk::kFormatRGBA));
    // This clears the pointer handed to the step; the fixture's list still holds the image.
    if (!c.person) images.person = nullptr;
    if (!c.wide) images.personWide = nullptr;
    if (!c.face) images.face = nullptr;
    ASSERT_TRUE(queueCompose(*f.kernel, images, f.tables(), plainSettings()));
    const std::shared_ptr<xImage> placeholder = emptyImage(*f.kernel);
    const std::shared_ptr<xImage> person = c.person ? images.person : placeholder;
    // The coarse level at index 3 is null in every case, whatever the masks are.
    EXPECT_EQ(argImage(*f.kernel, 3), placeholder);
    EXPECT_EQ(placeholder->desc().width, 0);
    EXPECT_EQ(argImage(*f.kernel, 5), person);
    EXPECT_EQ(argImage(*f.kernel, 6), c.wide ? images.personWide : person);
    EXPECT_EQ(argImage(*f.kernel, 7), c.face ? images.face : placeholder);
    // Binding the placeholder is not enough: the launch must also run with an image of width 0.
    EXPECT_TRUE(f.kernel->execute());
  }
}

TEST(ComposeSteps, AnAbsentImageOrTableOrAGoneDeviceQueuesNothing) {
  // Each entry removes one required argument and leaves the rest valid. The masks and the coarse
  // level are not listed, because their absence is allowed.
  const std::vector<void (*)(ComposeImages&, ComposeTables&)> absent = {
      [](ComposeImages& i, ComposeTables&) { i.frame = nullptr; },
      [](ComposeImages& i, ComposeTables&) { i.frameUp = nullptr; },
      [](ComposeImages& i, ComposeTables&) { i.workUp = nullptr; },
      [](ComposeImages& i, ComposeTables&) { i.output = nullptr; },
      [](ComposeImages&, ComposeTables& t) { t.toneCurve = nullptr; },
      [](ComposeImages&, ComposeTables& t) { t.lightness = nullptr; },
      [](ComposeImages&, ComposeTables& t) { t.hue = nullptr; },
      [](ComposeImages&, ComposeTables& t) { t.saturation = nullptr; },
  };
  for (std::size_t k = 0; k < absent.size(); ++k) {
    Fixture f;
    ComposeImages images =
        f.composeImages(f.image(kFrameWidth, kFrameHeight, 4, parallelsdk::kFormatRGBA));
    ComposeTables tables = f.tables();
    absent[k](images, tables);
    EXPECT_FALSE(queueCompose(*f.kernel, images, tables, plainSettings())) << k;
    EXPECT_TRUE(f.kernel->calls().empty()) << k;
  }
  Fixture f;
  const ComposeImages images =
      f.composeImages(f.image(kFrameWidth, kFrameHeight, 4, parallelsdk::kFormatRGBA));
  const ComposeTables tables = f.tables();
  // The inputs of both steps are made while the device still exists, since creating an image or a
  // buffer needs it. Only the queueing happens after the reset.
  const MaskViewImages view = f.maskViewImages(images.output);
  f.device.reset();
  EXPECT_FALSE(queueCompose(*f.kernel, images, tables, plainSettings()));
  EXPECT_FALSE(queueMaskView(*f.kernel, view, maskViewSettings()));
  EXPECT_TRUE(f.kernel->calls().empty());
}

// The mask view has no placeholder for its mask: where the compose accepts an absent mask, this
// step refuses it.
TEST(MaskViewStep, AnAbsentImageQueuesNothing) {
  const std::vector<void (*)(MaskViewImages&)> absent = {
      [](MaskViewImages& i) { i.frame = nullptr; },
      [](MaskViewImages& i) { i.mask = nullptr; },
      [](MaskViewImages& i) { i.output = nullptr; },
  };
  for (std::size_t k = 0; k < absent.size(); ++k) {
    Fixture f;
    MaskViewImages images =
        f.maskViewImages(f.image(kFrameWidth, kFrameHeight, 4, parallelsdk::kFormatRGBA));
    absent[k](images);
    EXPECT_FALSE(queueMaskView(*f.kernel, images, maskViewSettings())) << k;
    EXPECT_TRUE(f.kernel->calls().empty()) << k;
  }
}

}  // namespace
}  // namespace vl
