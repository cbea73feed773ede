// Copyright Quorvane. All rights reserved.
// The mask building sequences: the calls a person mask and a face mask queue, with their
// images, launch sizes and settings (the Gaussian's coefficients against the recursive
// Gaussian worked out in double precision here), the documented edge cases, the sigma
// formulas, and CPU runs that turn uniform label maps into the channels of their roles.
#include "runner/skin/mask_sequences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/box_blur_pixels.h"
#include "kernels/iir_gauss_pixels.h"
#include "kernels/label_mask_pixels.h"
#include "kernels/mask_combine_pixels.h"
#include "runner/images.h"
#include "runner/queue_recording.h"

namespace vl {
namespace {

using namespace parallelsdk;
using filter::test::hostDesc;
using filter::test::settingsArg;
using filter::test::viewArg;

// A queue that records its calls and answers every execution with success, so the
// sequences go on after the box blur's execution; it notes the calls queued by then.
class RecordingQueue final : public xKernel {
 public:
  explicit RecordingQueue(std::weak_ptr<xDevice> device) : xKernel(std::move(device)) {
    xCPUDevice::buildKernelMap();
  }
  // Accepts every kernel name, so a call is recorded whether or not the name is known.
  bool verify(std::string_view /*internalName*/) const override { return true; }
  // Nothing runs and no call is removed, so each entry is the total number of calls queued so far.
  // Setting succeed to false makes the same queue play a failing device.
  bool execute() override {
    executions.push_back(calls().size());
    return succeed;
  }
  std::vector<std::size_t> executions;
  bool succeed = true;
};

// Young and van Vliet's recursive Gaussian on a quarter of sigma, in double precision.
struct Coefficients {
  double c0, c1, c2, c3;
};
// Reference values worked out apart from the kernel's code. The formula changes at sigma 2 and
// sigma 10, a quarter of which are the 0.5 and 2.5 tested here. Below sigma 2, q stays at the
// value the square root gives at 0.5, so narrower blurs are all alike.
Coefficients referenceCoefficients(double sigma) {
  const double s = sigma / 4.0;
  const double q = s < 0.5   ? 0.11477050185203552
                   : s < 2.5 ? 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * s)
                             : 0.98711 * s - 0.9633;
  const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
  const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
  const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
  const double b3 = 0.422205 * q * q * q;
  // The gain is one minus the sum of the three feedback terms, so a constant image keeps its value
  // through the filter.
  return {b1 / b0, b2 / b0, b3 / b0, 1.0 - (b1 + b2 + b3) / b0};
}

// Checks one Gaussian block, found at argument position index, with a sigma of its own for each of
// the four channels. The mask blur must not sharpen, and strip is the number of columns or rows a
// launch item filters.
void expectCoefficients(const xKernelCall& call, std::size_t index,
                        const std::vector<double>& sigmas, std::int32_t strip) {
  const auto block = settingsArg<kernels::IirGaussQuadSettings>(call, index);
  for (std::size_t j = 0; j < 4; ++j) {
    const Coefficients c = referenceCoefficients(sigmas[j]);
    EXPECT_NEAR(block.feedback1[j], c.c0, 1e-6) << call.publicName << " channel " << j;
    EXPECT_NEAR(block.feedback2[j], c.c1, 1e-6) << call.publicName << " channel " << j;
    EXPECT_NEAR(block.feedback3[j], c.c2, 1e-6) << call.publicName << " channel " << j;
    EXPECT_NEAR(block.gain[j], c.c3, 1e-6) << call.publicName << " channel " << j;
  }
  EXPECT_EQ(block.sharpenAmount, 0);
  EXPECT_EQ(block.bandWidth, strip);
}

// Single-precision sigmas against their decimal values.
void expectSigmas(const MaskSigmas& actual, const std::vector<double>& expected) {
  for (std::size_t j = 0; j < 4; ++j) {
    // The tolerance grows with the value, as single precision does, so the expected sigmas must be
    // above zero.
    EXPECT_NEAR(actual[j], expected[j], expected[j] * 1e-6) << "channel " << j;
  }
}

// The run context of a 320 x 240 frame: working size 80 x 61, output size 160 x 121.
class MaskQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    const xImageDesc source = hostDesc(320, 240, 4, kFormatRGBA);
    ASSERT_TRUE(run.allocate(device, source, source));
    // One byte per pixel, at two different sizes, so that the launch sizes show which label map a
    // call was given.
    personLabels = device->createImage(filter::contiguousDesc(512, 288, 1, 0x10));
    faceLabels = device->createImage(filter::contiguousDesc(384, 384, 1, 0x10));
    names[personLabels.get()] = "person";
    names[faceLabels.get()] = "face";
    names[run.tempImage(nullptr, 0, {}).get()] = "temp0";
    // The working images are named after the mask index, which is one less than their place in the
    // array: the person mask is -1 and the first face 0.
    names[run.quarterMasks[0].get()] = "working-1";
    names[run.quarterMasks[1].get()] = "working0";
    // The person mask takes entries 0 and 1 of both sets, for the mask and its wide version, and
    // the first face takes entry 2.
    for (const std::size_t e : {0u, 1u, 2u}) {
      names[run.quarterSet[e].get()] = "quarter" + std::to_string(e);
      names[run.halfSet[e].get()] = "half" + std::to_string(e);
    }
  }

  // As in the expected lines, ">" marks a written image and "?" one that was not registered or is
  // gone.
  std::string image(const xKernelArg& arg) const {
    const auto* view = std::get_if<kArgImage>(&arg.value);
    if (view == nullptr) return "block";
    const auto found = names.find(view->image.lock().get());
    return (arg.input == 0 ? ">" : "") + (found == names.end() ? "?" : found->second);
  }

  // Each call as its name and images, "block" standing for a settings block.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& [index, call] : queue.calls()) {
      std::string line = call.publicName;
      for (const xKernelArg& arg : call.args) line += " " + image(arg);
      out.push_back(line + " " + std::to_string(call.rows) + "x" + std::to_string(call.columns));
    }
    return out;
  }

  // Builds the person mask over the whole 80 x 61 working image. The sigmas are taken by reference
  // and changed by the call, so each build needs a fresh set.
  MaskPair person(std::vector<std::shared_ptr<xImage>> maps, MaskSigmas& sigmas,
                  MaskSize output = {160, 121}) {
    const MaskRegion region{0, 0, 80, 61};
    return buildMaskPair(&queue, run,
                         {kPersonMaskIndex, kPersonMaskName, maps, {&region, 1}, {80, 61}, output,
                          kMaskSizeFactorBase, true},
                         sigmas, record);
  }

  // Declared before the queue, which is built from it.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  RecordingQueue queue{device};
  RunContext run;
  SkinParameterRecord record = [] {
    SkinParameterRecord r;
    r.feathering = 25;
    return r;
  }();
  std::shared_ptr<xImage> personLabels;
  std::shared_ptr<xImage> faceLabels;
  std::map<const xImage*, std::string> names;
};

TEST_F(MaskQueue, PersonMaskOfAThreeFrameWindow) {
  MaskSigmas sigmas = personMaskSigmas(25, 512, false);
  // Only the first of the three frames has labels. The window length still decides that a combine
  // is queued, even though two of its maps are missing.
  const MaskPair pair = person({personLabels, nullptr, nullptr}, sigmas);
  EXPECT_EQ(pair.mask, run.halfSet[0]);
  EXPECT_EQ(pair.wideMask, run.halfSet[1]);
  // Seventeen calls: two to scale the labels, four box blur passes, one combine, three Gaussian
  // passes for the mask, three for the wide mask and two enlargements of two stages. The wide mask
  // is blurred from the finished mask in quarter0, so its passes must follow. The missing maps
  // appear in the combine as the first map's working image.
  const std::vector<std::string> expected = {
      "process_scaleDownModelMaskIndex_stage1 person >temp0 block 288x80",
      "process_scaleDownModelMask_stage2 temp0 >working-1 61x80",
      "process_boxBlurHorTransposeMask8 working-1 >temp0 block 61x1",
      "process_boxBlurHorTransposeMask8 temp0 >working-1 block 80x1",
      "process_boxBlurHorTransposeMask8 working-1 >temp0 block 61x1",
      "process_boxBlurHorTransposeMask8 temp0 >working-1 block 80x1",
      "process_combineMasks3 working-1 working-1 working-1 >working-1 block " +
          std::to_string(run.quarterMasks[0]->desc().pitch / 4 * 61) + "x1",
      "process_guassianBlurMask8_stage1 working-1 >temp0 block 61x1",
      "process_guassianBlurMask_stage2 >temp0 block 80x1",
      "process_guassianBlurMask_stage3 working-1 >temp0 >quarter0 block 80x1",
      "process_guassianBlurMaskMask_stage1 quarter0 >temp0 block 61x1",
      "process_guassianBlurMask_stage2 >temp0 block 80x1",
      "process_guassianBlurMask_stage3 quarter0 >temp0 >quarter1 block 80x1",
      "process_scaleUp2BilinearMultiMask_stage1 quarter0 >half0 >temp0 62x80",
      "process_scaleUp2BilinearMultiMask_stage2 temp0 >half0 62x160",
      "process_scaleUp2BilinearMultiMask_stage1 quarter1 >half1 >temp0 62x80",
      "process_scaleUp2BilinearMultiMask_stage2 temp0 >half1 62x160",
  };
  EXPECT_EQ(lines(), expected);
  // The box blur executes between its passes: after calls 3 and 5.
  EXPECT_EQ(queue.executions, (std::vector<std::size_t>{3, 5}));

  const auto& calls = queue.calls();
  // The label map scaled into the whole working image, through a 16-byte block of zeros.
  EXPECT_EQ(viewArg(calls.at(1), 1, 0).desc.width, 80);
  // The first stage works across only: it keeps the 288 label rows and writes 80 columns of 16
  // bytes each, which the second stage then shrinks to 61 rows.
  EXPECT_EQ(viewArg(calls.at(0), 1, 0).desc.pitch, 80 * 16);
  const auto label = settingsArg<kernels::ModelMaskSettings>(calls.at(0), 2);
  EXPECT_EQ(std::vector<std::int32_t>(label.words, label.words + 4),
            (std::vector<std::int32_t>{0, 0, 0, 0}));
  // Radius min(80, 61) x (25 x 80 / 100 + 20) / 2000 = 1.22, in kernel units x 4 / 15.
  const float radius = 61.0f * 40.0f / 2000.0f;
  struct Box {
    std::size_t call;
    float radius;
    std::int32_t rowLength;
    float threshold;
  };
  // Each pass transposes its image, so row lengths alternate between 80 and 61 and every second
  // pass restores the orientation. The second round has half the radius, and only the last pass of
  // the first round applies a threshold.
  for (const Box& b : {Box{2, radius, 80, 0.0f}, Box{3, radius, 61, 32767.5f},
                       Box{4, radius * 0.5f, 80, 0.0f}, Box{5, radius * 0.5f, 61, 0.0f}}) {
    const auto s = settingsArg<kernels::BoxBlurThresholdSettings>(calls.at(b.call), 2);
    EXPECT_FLOAT_EQ(s.radius, b.radius * 4.0f / 15.0f) << "call " << b.call;
    EXPECT_EQ(s.rowLength, b.rowLength) << "call " << b.call;
    EXPECT_EQ(s.threshold, b.threshold) << "call " << b.call;
  }
  // The first pass writes a 61 x 80 view with width and height swapped and rows packed at 4 bytes
  // per pixel.
  const xImageDesc transposed = viewArg(calls.at(2), 1, 0).desc;
  EXPECT_EQ(transposed.width, 61);
  EXPECT_EQ(transposed.height, 80);
  EXPECT_EQ(transposed.pitch, 61 * 4);
  EXPECT_EQ(transposed.format, 0x100);
  const auto average = settingsArg<kernels::MaskAverageSettings>(calls.at(6), 4);
  EXPECT_EQ(average.weights[0], 1.0f);
  EXPECT_EQ(average.weights[3], 1.0f);

  // Sigmas (30.75, 30.75, 50.625, 51.25) halved, times J = 80 / 512, at least 2.5; the
  // wide mask twice those. A queue that is no CPU queue filters one column per strip.
  const double j = 80.0 / 512.0;
  // The first two channels come to 15.375 x 0.15625 = 2.40 and are raised to 2.5; the others give
  // 3.96 and 4.00 and stay as they are.
  const std::vector<double> mask = {2.5, 2.5, 50.625 / 2 * j, 51.25 / 2 * j};
  // The block is the third argument across, the second down and the fourth up.
  for (const auto& [c, block] : {std::pair{7, 2}, {8, 1}, {9, 3}}) {
    expectCoefficients(calls.at(c), block, mask, 1);
  }
  std::vector<double> wide;
  // The doubling comes after the raise to 2.5, so the first two channels are 5.0 rather than 4.8.
  for (const double s : mask) wide.push_back(2 * s);
  expectCoefficients(calls.at(10), 2, wide, 1);
  const xImageDesc gaussTemp = viewArg(calls.at(7), 1, 0).desc;
  EXPECT_EQ(gaussTemp.pitch, 80 * 16);
  EXPECT_EQ(gaussTemp.format, 0x40);
  // Argument 2 is temp0, whose view is four rows taller than the 121 row output.
  EXPECT_EQ(viewArg(calls.at(13), 2, 0).desc.height, 121 + 4);
  // The caller's sigmas end halved once.
  expectSigmas(sigmas, {15.375, 15.375, 25.3125, 25.625});
}

TEST_F(MaskQueue, FaceMaskOfAQuarterSizeBox) {
  MaskSigmas sigmas = faceMaskSigmas(25);
  expectSigmas(sigmas, {85.0, 42.5, 112.5, 200.0});
  // The box is 100 x 100 and reaches beyond the 80 x 61 working image. The view written is cut to
  // 70 x 51, while the blur radius and the size factor go by the full side of 100.
  const MaskRegion box{10, 10, 110, 110};
  const std::shared_ptr<xImage> maps[] = {faceLabels};
  const MaskPair pair = buildMaskPair(
      &queue, run, {0, kFaceMaskName, maps, {&box, 1}, {80, 61}, {160, 121}, 512.0f, false},
      sigmas, record);
  EXPECT_EQ(pair.mask, run.halfSet[2]);
  // The last setting of the request is false here, so no second blur is queued and the wide mask
  // stays null.
  EXPECT_EQ(pair.wideMask, nullptr);
  names[run.quarterSet[2].get()] = "quarter2";
  names[run.halfSet[2].get()] = "half2";
  const std::vector<std::string> all = lines();
  // Two scaling calls, four box blur passes, three Gaussian passes and two enlargement stages; a
  // single map needs no combine.
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all[0], "process_scaleDownModelMaskFull_stage1 face >temp0 block 384x70");
  EXPECT_EQ(all[1], "process_scaleDownModelMask_stage2 temp0 >working0 51x70");
  // The Gaussian covers the whole working image, 61 rows and 80 columns, not just the box, so the
  // mask can spread past the box edges.
  EXPECT_EQ(all[6], "process_guassianBlurMask8_stage1 working0 >temp0 block 61x1");
  EXPECT_EQ(all[8], "process_guassianBlurMask_stage3 working0 >temp0 >quarter2 block 80x1");
  EXPECT_EQ(all[9], "process_scaleUp2BilinearMultiMask_stage1 quarter2 >half2 >temp0 62x80");
  // The box inside the working image: clipped at its right and bottom edges.
  const xImageDesc view = viewArg(queue.calls().at(1), 1, 0).desc;
  EXPECT_EQ(view.x, 10);
  EXPECT_EQ(view.y, 10);
  EXPECT_EQ(view.width, 70);
  EXPECT_EQ(view.height, 51);
  // The view keeps the working image's pitch, because its rows lie inside that image.
  EXPECT_EQ(view.pitch, run.quarterMasks[1]->desc().pitch);
  // Radius 100 x 40 / 2000 = 2.
  EXPECT_FLOAT_EQ(settingsArg<kernels::BoxBlurThresholdSettings>(queue.calls().at(2), 2).radius,
                  2.0f * 4.0f / 15.0f);
  // The documented sigmas: (85, 42.5, 112.5, 200) halved, times 100 / 512.
  const double j = 100.0 / 512.0;
  // The factor 100 / 512 = 0.195 applies after the halving: 85 / 2 x 0.195 = 8.30 and 200 / 2 x
  // 0.195 = 19.53, both above the lower limit of 2.5.
  expectCoefficients(queue.calls().at(6), 2, {42.5 * j, 21.25 * j, 56.25 * j, 100 * j}, 1);
  EXPECT_NEAR(42.5 * j, 8.30, 0.005);
  EXPECT_NEAR(100 * j, 19.53, 0.005);
}

TEST_F(MaskQueue, EdgeCasesOfTheLabelMapsRegionsAndSizes) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<xImage>> maps;
    MaskSize output;
    std::size_t calls;  // 0: an empty pair
    bool combine;
  };
  // The counts build on the full person sequence of 17 calls: without the combine 16, and without
  // the four enlargement stages 12. Windows of three and five maps are averaged; six maps are
  // accepted but not averaged, and seven are refused.
  const std::vector<Case> cases = {
      {"one map: no combine", {personLabels}, {160, 121}, 16, false},
      {"five maps: the five-way mean", {personLabels, nullptr, nullptr, nullptr, nullptr},
       {160, 121}, 17, true},
      {"six maps: no combine", {personLabels, nullptr, nullptr, nullptr, nullptr, nullptr},
       {160, 121}, 16, false},
      {"output at working size: no enlargement", {personLabels}, {80, 61}, 12, false},
      {"seven maps", std::vector<std::shared_ptr<xImage>>(7, personLabels), {160, 121}, 0,
       false},
      {"no maps", {}, {160, 121}, 0, false},
      {"the first map empty", {nullptr, personLabels}, {160, 121}, 0, false},
  };
  for (const Case& c : cases) {
    RecordingQueue fresh{device};
    // Made anew for each case, because a build halves the array it is given.
    MaskSigmas sigmas = personMaskSigmas(25, 512, false);
    const MaskRegion region{0, 0, 80, 61};
    const MaskPair pair = buildMaskPair(
        &fresh, run,
        {kPersonMaskIndex, kPersonMaskName, c.maps, {&region, 1}, {80, 61}, c.output, 512.0f, true},
        sigmas, record);
    // A refused request must leave both pointers null and the queue untouched, so that nothing
    // half built is run later.
    if (c.calls == 0) {
      EXPECT_EQ(pair.mask, nullptr) << c.what;
      EXPECT_EQ(pair.wideMask, nullptr) << c.what;
      EXPECT_TRUE(fresh.calls().empty()) << c.what;
      continue;
    }
    EXPECT_EQ(fresh.calls().size(), c.calls) << c.what;
    bool combined = false;
    for (const auto& [i, call] : fresh.calls()) {
      combined |= call.publicName.rfind("process_combineMasks", 0) == 0;
      if (c.maps.size() == 5 && call.publicName.rfind("process_combineMasks", 0) == 0) {
        EXPECT_EQ(call.publicName, "process_combineMasks5");
        // Five maps, the output and the settings block.
        EXPECT_EQ(call.args.size(), 7u);
      }
    }
    EXPECT_EQ(combined, c.combine) << c.what;
    // When the output has the working size, the quarter-size images are themselves the result and
    // no half-size image is returned.
    const bool same = c.output == MaskSize{80, 61};
    EXPECT_EQ(pair.mask, same ? run.quarterSet[0] : run.halfSet[0]) << c.what;
    EXPECT_EQ(pair.wideMask, same ? run.quarterSet[1] : run.halfSet[1]) << c.what;
  }
}

TEST_F(MaskQueue, RefusesWhatItCannotBuild) {
  const MaskRegion region{0, 0, 80, 61};
  const std::shared_ptr<xImage> maps[] = {faceLabels};
  MaskSigmas sigmas = faceMaskSigmas(0);
  // Varies the mask index, the size base and the queue, and leaves the rest of the request valid,
  // so that each refusal has a single cause.
  const auto build = [&](std::int32_t k, float base, xKernel* kernel) {
    return buildMaskPair(kernel, run,
                         {k, kFaceMaskName, maps, {&region, 1}, {80, 61}, {160, 121}, base, false},
                         sigmas, record);
  };
  EXPECT_EQ(build(0, 0.0f, &queue).mask, nullptr) << "a zero size base";
  EXPECT_EQ(build(0, 512.0f, nullptr).mask, nullptr) << "no queue";
  // Faces run from 0 to 4, with the person mask just below them at -1.
  EXPECT_EQ(build(5, 512.0f, &queue).mask, nullptr) << "beyond the fifth face";
  EXPECT_EQ(build(-2, 512.0f, &queue).mask, nullptr) << "before the person mask";
  EXPECT_TRUE(queue.calls().empty());
  // Entry 2 belongs to face 0, so it is face 0 that is refused next. The failing queue below uses
  // face 1, whose images are still there.
  run.quarterSet[2].reset();
  EXPECT_EQ(build(0, 512.0f, &queue).mask, nullptr) << "no mask image";
  // The box blur's execution failing leaves the mask unbuilt.
  RecordingQueue failing{device};
  failing.succeed = false;
  EXPECT_EQ(build(1, 512.0f, &failing).mask, nullptr);
}

TEST_F(MaskQueue, AnEmptyRegionQueuesNoBlurAndFarSigmasAreClamped) {
  // The first region has zero width, from 50 to 50, so the shorter side that sets the box blur
  // radius is 0.
  const MaskRegion regions[] = {{50, 20, 50, 40}, {0, 0, 4000, 10}};
  const std::shared_ptr<xImage> maps[] = {faceLabels};
  MaskSigmas sigmas{1.0f, 100.0f, 400.0f, 1000.0f};
  // Two regions for one map: the first serves the map, but the size factor takes the
  // largest side of all: 4000 / 512, held to 4.
  const MaskPair pair =
      buildMaskPair(&queue, run, {0, kFaceMaskName, maps, regions, {80, 61}, {80, 61}, 512.0f, false},
                    sigmas, record);
  EXPECT_EQ(pair.mask, run.quarterSet[2]);
  const std::vector<std::string> all = lines();
  ASSERT_EQ(all.size(), 5u) << "scale, then the Gaussian: no box blur of a zero radius";
  // The scaling is still queued, with an empty view as its target.
  EXPECT_EQ(viewArg(queue.calls().at(1), 1, 0).desc.width, 0);
  // Halved and times 4, the sigmas are 2, 200, 800 and 2000; the first is raised to 2.5 and the
  // last two are held to the upper limit.
  expectCoefficients(queue.calls().at(2), 2, {2.5, 200.0, 212.1321, 212.1321}, 1);
  // J below 0.1 is held to 0.1.
  RecordingQueue small{device};
  const MaskRegion tiny{0, 0, 10, 10};
  // 10 / 512 = 0.02 is raised to 0.1, so 200 / 2 x 0.1 = 10 in each channel.
  MaskSigmas big{200.0f, 200.0f, 200.0f, 200.0f};
  buildMaskPair(&small, run, {0, kFaceMaskName, maps, {&tiny, 1}, {80, 61}, {80, 61}, 512.0f, false},
                big, record);
  const auto& calls = small.calls();
  // Without enlargement the three Gaussian passes come last, so the third call from the end is the
  // pass across, which has its block at argument 2.
  const xKernelCall& gauss = std::prev(calls.end(), 3)->second;
  expectCoefficients(gauss, 2, {10.0, 10.0, 10.0, 10.0}, 1);
}

TEST(MaskSigmas, FollowTheFeatheringAndThePreview) {
  // The person values fit 30 + 0.03 f, 50 + 0.025 f and 50 + 0.05 f for feathering f, times the
  // size over 512 and halved for the preview: 33, 52.5 and 55 at f = 100 become 16.5, 26.25 and
  // 27.5 at size 256.
  expectSigmas(personMaskSigmas(25, 512, false), {30.75, 30.75, 50.625, 51.25});
  expectSigmas(personMaskSigmas(0, 512, true), {15.0, 15.0, 25.0, 25.0});
  expectSigmas(personMaskSigmas(100, 256, false), {16.5, 16.5, 26.25, 27.5});
  // The face values fit 80 + 0.2 f, 40 + 0.1 f, 100 + 0.5 f and a fixed 200; the face test above
  // checks the same at f = 25.
  expectSigmas(faceMaskSigmas(100), {100.0, 50.0, 150.0, 200.0});
}

// Uniform label maps built into masks on the CPU: every pixel of the half-size mask holds
// the roles of its label, full (32768) or empty.
TEST(MaskSequencesRun, UniformLabelsGiveTheChannelsOfTheirRoles) {
  struct Case {
    const char* what;
    std::int32_t k;
    std::string_view name;
    std::uint8_t label;
    std::uint16_t channels[4];
  };
  // A uniform map stays uniform under every blur and scaling, so each channel shows just whether
  // the label belongs to its role. Face label 9 is only in the first channel's set, and label 1 is
  // in the other three.
  const Case cases[] = {
      // Person: background, hair, skin, background.
      {"person skin", kPersonMaskIndex, kPersonMaskName, 1, {0, 0, 32768, 0}},
      {"person background", kPersonMaskIndex, kPersonMaskName, 0, {32768, 0, 0, 32768}},
      {"person hair", kPersonMaskIndex, kPersonMaskName, 2, {0, 32768, 0, 0}},
      {"person other", kPersonMaskIndex, kPersonMaskName, 3, {0, 0, 0, 0}},
      // Face: the bit-set variant's labels 2, 3, 9; 1, 2, 6, 8; 1, 3, 4, 8; 1, 2, 3, 4, 6, 8.
      {"face label 1", 0, kFaceMaskName, 1, {0, 32768, 32768, 32768}},
      {"face label 9", 0, kFaceMaskName, 9, {32768, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto device = std::make_shared<xCPUDevice>(2);
    RunContext run;
    const xImageDesc source = hostDesc(320, 240, 4, kFormatRGBA);
    ASSERT_TRUE(run.allocate(device, source, source));
    const std::int32_t side = c.k < 0 ? 512 : 384;
    std::shared_ptr<xImage> labels =
        device->createImage(filter::contiguousDesc(side, c.k < 0 ? 288 : 384, 1, 0x10));
    // Filled by pitch rather than width, so that any padding at the row ends holds the label too.
    const std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(labels->desc().pitch) * labels->desc().height, c.label);
    labels->write(bytes.data(), bytes.size());
    const std::unique_ptr<xKernel> queue = device->createKernel();
    const MaskRegion region{0, 0, 80, 61};
    const std::shared_ptr<xImage> maps[] = {labels};
    MaskSigmas sigmas = c.k < 0 ? personMaskSigmas(25, 512, false) : faceMaskSigmas(25);
    SkinParameterRecord record;
    record.feathering = 25;
    const MaskPair pair = buildMaskPair(
        queue.get(), run, {c.k, c.name, maps, {&region, 1}, {80, 61}, {160, 121}, 512.0f, c.k < 0},
        sigmas, record);
    ASSERT_NE(pair.mask, nullptr) << c.what;
    // The build executes the queue only between box blur passes. The Gaussian and the enlargements
    // are still waiting and run here, before the pixels are read.
    ASSERT_TRUE(queue->execute()) << c.what;
    std::vector<std::shared_ptr<xImage>> outputs{pair.mask};
    if (c.k < 0) outputs.push_back(pair.wideMask);
    for (const std::shared_ptr<xImage>& mask : outputs) {
      const xImageDesc& d = mask->desc();
      ASSERT_EQ(d.width, 160);
      ASSERT_EQ(d.height, 121);
      const auto* data = static_cast<const std::uint8_t*>(mask->storage()->data());
      std::size_t wrong = 0;
      for (std::int32_t r = 0; r < d.height; ++r) {
        // Rows are found by the pitch in bytes, and each pixel is four 16-bit channels.
        const auto* row = reinterpret_cast<const std::uint16_t*>(data + r * d.pitch);
        for (std::int32_t x = 0; x < d.width; ++x) {
          for (std::int32_t ch = 0; ch < 4; ++ch) {
            // A mask blurred twice (the wide one) reads 16-bit words / 65535 back.
            const std::uint16_t want =
                mask == pair.wideMask ? c.channels[ch] / 2 : c.channels[ch];
            // A difference of one is let through for rounding. A full wide channel is 32768 /
            // 65535 of 32768, about 16384, which is the halved value expected here.
            wrong += std::abs(row[x * 4 + ch] - want) > 1;
          }
        }
      }
      // Counting first gives one message per mask instead of up to 160 x 121 x 4 = 77440.
      EXPECT_EQ(wrong, 0u) << c.what << (mask == pair.wideMask ? " wide" : "");
    }
  }
}

}  // namespace
}  // namespace vl
