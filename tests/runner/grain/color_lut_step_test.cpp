// Copyright Quorvane. All rights reserved.
#include "runner/grain/color_lut_step.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "kernels/grain/color_lut_build_kernels.h"
#include "runner/grain/lut_key.h"
#include "support/assertion_capture.h"
#include "support/kernel_harness.h"

namespace filter::hx {
namespace {

using parallelsdk::xBuffer;
using parallelsdk::xCPUDevice;
using parallelsdk::xKernel;
using parallelsdk::kArgBuffer;
using parallelsdk::kArgBytes;

// Four bytes per entry. The same size allocates the run's tone table buffers and bounds the byte
// comparison with the tables of the built LUT.
constexpr std::uint64_t kTableBytes = static_cast<std::uint64_t>(kLutTableEntries) * 4;

// A prepared record that grades a little, for an export of `size` points.
GrainColorParams gradedRecord(std::int32_t size) {
  // The blend of 100 differs from the 128 a run must use, so a test can tell which of the two
  // reached the kernel. The size varies per test for the same reason: a run has to ignore it.
  GrainColorParams p;
  p.balance = {256, 320};
  p.contrast.b = 30;
  p.hueB = {20, 0, -10, 0, 15, 0, -25, 10, 0};
  p.saturationB = {40, 0, 0, 0, -20, 0, 30, 0, 0};
  p.shadowGreenRed.b = 50;
  p.shadowStrength.b = 600;
  p.gamma = 20;
  p.temperature = 1500;
  p.lutSize = size;
  p.blendAmount = 100;
  return p;
}

// Each test gets its own device, an empty kernel queue and built tone tables. The device is
// declared before the kernel because the kernel's initialiser calls it. The expected cubes come
// from directCube, which runs the kernel body without the queue, so a mismatch points to the
// step's arguments, sizes or copies rather than to the grading arithmetic.
struct StepFixture : ::testing::Test {
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
  std::unique_ptr<xKernel> kernel = device->createKernel();
  HXLUT lut;

  void SetUp() override {
    lut.reset();
    // Built once from the 33 point record although some tests export 17 or 9 points. The step and
    // directCube read these same tables, so their cubes stay comparable at each size.
    lut.build(makeLutKey(gradedRecord(33)));
  }

  // The cube of the kernel body run directly over the same settings, tables and LUT.
  std::vector<float> directCube(const GrainColorParams& p, std::int32_t n, std::int32_t mix,
                                const CubeLut* inputLut, const std::vector<float>& lutEntries) {
    // Three floats per point, prefilled with -1 rather than 0, so that points the body skips do
    // not pass for black ones.
    std::vector<float> cube(static_cast<std::size_t>(n) * n * n * 3, -1.0f);
    // The parameters follow the argument order of the queued call: settings, table A, table B,
    // input LUT entries, cube. The range is n rows of n x n columns, as in the queue.
    qv::test::runBody(::hx::kernels::colorLutBuildKernel,
                      {qv::test::bytesParam(colorLutSettings(p, n, mix, inputLut)),
                       qv::test::inBuffer(lut.tableA), qv::test::inBuffer(lut.tableB),
                       qv::test::inBuffer(lutEntries), qv::test::outBuffer(cube)},
                      n, n * n);
    return cube;
  }

  // A null run selects the export, which fills the grid. The check is EXPECT because gtest's
  // ASSERT cannot be used in a function that returns a value; after a failure the caller goes on
  // with whatever the grid holds.
  std::vector<float> exported(const GrainColorParams& p, const CubeLut* inputLut) {
    CubeLut grid;
    EXPECT_TRUE(calcColorLut(nullptr, kernel.get(), p, lut, inputLut, &grid));
    std::vector<float> flat(grid.table.size() * 3);
    std::memcpy(flat.data(), grid.table.data(), flat.size() * sizeof(float));
    return flat;
  }
};

TEST_F(StepFixture, RunQueuesTheBuildOverTheRunBuffers) {
  // The cube buffer takes 65 x 65 x 65 points of three floats, 3,295,500 bytes.
  ColorLutRunBuffers run{device->createBuffer(kTableBytes), device->createBuffer(kTableBytes),
                         device->createBuffer(65 * 65 * 65 * 12)};
  // The record asks for 17 points, yet the checks below expect 65: the size of a run's cube does
  // not come from the record.
  const GrainColorParams p = gradedRecord(17);
  ASSERT_TRUE(calcColorLut(&run, kernel.get(), p, lut, nullptr, nullptr));

  // The tables must be in the run's buffers as soon as the step returns, before the queue is
  // executed.
  EXPECT_EQ(std::memcmp(run.toneTableA->data(), lut.tableA.data(), kTableBytes), 0);
  EXPECT_EQ(std::memcmp(run.toneTableB->data(), lut.tableB.data(), kTableBytes), 0);
  ASSERT_EQ(kernel->calls().size(), 1u);
  const parallelsdk::xKernelCall& call = kernel->calls().at(0);
  EXPECT_EQ(call.publicName, ::hx::kColorLutBuildName);
  EXPECT_EQ(call.rows, 65);
  EXPECT_EQ(call.columns, 65 * 65);
  ASSERT_EQ(call.args.size(), 5u);
  const auto& block = std::get<kArgBytes>(call.args[0].value);
  ASSERT_EQ(block.size(), sizeof(::hx::ColorLutSettings));
  ::hx::ColorLutSettings s;
  // Copied into a real settings object, because the argument is only a block of bytes.
  std::memcpy(&s, block.data(), sizeof s);
  EXPECT_EQ(s.size, 65);
  EXPECT_EQ(s.mix, 128) << "the run grades fully; only the export blends";
  EXPECT_EQ(s.curveSplit1, 256);
  EXPECT_EQ(s.curveSplit2, 320);
  EXPECT_EQ(s.hueSelect, -1);
  EXPECT_EQ(s.gamma, 20);
  EXPECT_EQ(s.whiteBalanceOn, 1);
  EXPECT_EQ(s.inputLut1DSize + s.inputLut3DSize, 0);
  // Gains 2^(T/20000), 1 and 2^(-T/20000) over their mean.
  const double r = std::pow(2.0, 0.075);
  const double b = std::pow(2.0, -0.075);
  // With T = 1500 the exponent is 0.075, so the raw gains are about 1.0534, 1 and 0.9493 and their
  // mean is 1.0009. Dividing by it gives about 1.0524, 0.9991 and 0.9485, which average to 1.
  const double mean = (r + 1.0 + b) / 3.0;
  EXPECT_FLOAT_EQ(s.whiteBalanceGain[0], r / mean);
  EXPECT_FLOAT_EQ(s.whiteBalanceGain[1], 1.0 / mean);
  EXPECT_FLOAT_EQ(s.whiteBalanceGain[2], b / mean);
  EXPECT_FLOAT_EQ(s.unity, 1.0f);

  // The arguments are locked before use because they do not own their buffers. The run has to keep
  // its three buffers alive until the queue has executed.
  EXPECT_EQ(std::get<kArgBuffer>(call.args[1].value).lock(), run.toneTableA);
  EXPECT_EQ(std::get<kArgBuffer>(call.args[2].value).lock(), run.toneTableB);
  // Without an input LUT the slot still gets a buffer, of a single float. The caller never sees
  // it, so something other than the argument must own it.
  const auto placeholder = std::get<kArgBuffer>(call.args[3].value).lock();
  ASSERT_NE(placeholder, nullptr) << "kept by the queue";
  EXPECT_EQ(placeholder->size(), 4u);
  EXPECT_EQ(std::get<kArgBuffer>(call.args[4].value).lock(), run.colorLut);
  EXPECT_EQ(call.args[4].input, 0);

  ASSERT_TRUE(kernel->execute());
  // Mix 128 and a single zero entry repeat what the queued call was given; the comparison is byte
  // for byte, with no tolerance.
  const std::vector<float> cube = directCube(p, 65, 128, nullptr, {0.0f});
  EXPECT_EQ(std::memcmp(run.colorLut->data(), cube.data(), cube.size() * sizeof(float)), 0);
}

TEST_F(StepFixture, RunFailsWithoutItsBuffers) {
  const GrainColorParams p = gradedRecord(17);
  ColorLutRunBuffers missing{device->createBuffer(kTableBytes), nullptr,
                             device->createBuffer(65 * 65 * 65 * 12)};
  EXPECT_FALSE(calcColorLut(&missing, kernel.get(), p, lut, nullptr, nullptr));
  // A cube buffer for 64 points per side holds 3,145,728 bytes, too few for 65.
  ColorLutRunBuffers small{device->createBuffer(kTableBytes), device->createBuffer(kTableBytes),
                           device->createBuffer(64 * 64 * 64 * 12)};
  EXPECT_FALSE(calcColorLut(&small, kernel.get(), p, lut, nullptr, nullptr));
  // Neither refused run may leave a call behind, or a later execute would run it.
  EXPECT_TRUE(kernel->calls().empty());
}

// The export of 33 points queues 33 rows of 33 x 33 columns and returns 35,937 triples.
TEST_F(StepFixture, ExportReturnsTheCubeOfItsSize) {
  const GrainColorParams p = gradedRecord(33);
  CubeLut grid;
  ASSERT_TRUE(calcColorLut(nullptr, kernel.get(), p, lut, nullptr, &grid));
  ASSERT_EQ(grid.table.size(), 35937u);
  // Unlike a run, the export takes its mix from the record's blend amount, here 100.
  const std::vector<float> cube = directCube(p, 33, p.blendAmount, nullptr, {0.0f});
  EXPECT_EQ(std::memcmp(grid.table.data(), cube.data(), cube.size() * sizeof(float)), 0);
  EXPECT_TRUE(kernel->calls().empty()) << "the export executes its queue";
}

TEST_F(StepFixture, ExportFailsAndLeavesTheGridAlone) {
  const GrainColorParams p = gradedRecord(33);
  // Two recognisable entries stand in the grid beforehand, so clearing, resizing or partly filling
  // it on failure would show.
  const std::vector<std::array<float, 3>> before(2, {0.25f, 0.5f, 0.75f});
  const auto fails = [&](xKernel* queue, const GrainColorParams& record, const HXLUT& tables) {
    CubeLut grid;
    grid.table = before;
    EXPECT_FALSE(calcColorLut(nullptr, queue, record, tables, nullptr, &grid));
    EXPECT_EQ(grid.table, before);
  };
  fails(nullptr, p, lut);
  GrainColorParams noSize = p;
  noSize.lutSize = 0;
  fails(kernel.get(), noSize, lut);
  // One point per side more than the 65 of a run's cube.
  fails(kernel.get(), gradedRecord(66), lut);
  // Tables that were never built must be refused as well.
  HXLUT empty;
  fails(kernel.get(), p, empty);
  EXPECT_FALSE(calcColorLut(nullptr, kernel.get(), p, lut, nullptr, nullptr)) << "no target";
  // An execution that fails is reported, not taken for a cube.
  {
    // The capture has to exist before the undeclared kernel is called, since that call raises an
    // assertion. The bad call then makes the export's execution fail.
    qv::test::AssertionCapture capture;
    kernel->call("process_neverDeclared");
    ASSERT_EQ(capture.reports().size(), 1u);
    fails(kernel.get(), p, lut);
  }
  // The queue's device is gone.
  device.reset();
  fails(kernel.get(), p, lut);
}

// Input LUT entries that are not numbers count as 0, the others are limited to
// +-kInputLutLimit, before the kernel sees them.
TEST_F(StepFixture, InputLutEntriesAreSanitised) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  CubeLut raw;
  raw.kind = CubeLut::k1D;
  raw.size = 3;
  raw.table = {{nan, 0.2f, -inf}, {0.5f, 1e30f, 0.5f}, {inf, -3e38f, 1.0f}};
  // The copy keeps kind, size and domain, so both LUTs give the same settings and only the entries
  // differ. The value -3e38 is finite but still has to be limited.
  CubeLut clean = raw;
  clean.table = {{0.0f, 0.2f, -kInputLutLimit},
                 {0.5f, kInputLutLimit, 0.5f},
                 {kInputLutLimit, -kInputLutLimit, 1.0f}};
  const GrainColorParams p = gradedRecord(17);
  const std::vector<float> got = exported(p, &raw);
  std::vector<float> entries;
  // Flattened to three floats per entry, the layout of the kernel's entry buffer.
  for (const auto& e : clean.table) entries.insert(entries.end(), e.begin(), e.end());
  const std::vector<float> want = directCube(p, 17, p.blendAmount, &clean, entries);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0);
}

// An input LUT the kernel could not read safely is left out: the export is the one without.
TEST_F(StepFixture, UnusableInputLutsAreLeftOut) {
  const GrainColorParams p = gradedRecord(9);
  const std::vector<float> without = exported(p, nullptr);
  CubeLut base;
  base.kind = CubeLut::k3D;
  base.size = 2;
  // Size 2 in three dimensions needs 2 x 2 x 2 = 8 entries.
  base.table.assign(8, {0.1f, 0.2f, 0.3f});
  // Without this check the cases below would also pass if input LUTs were never applied.
  ASSERT_NE(exported(p, &base), without) << "a usable LUT changes the cube";
  struct Case {
    const char* name;
    std::function<void(CubeLut&)> spoil;
  };
  const Case cases[] = {
      {"table shorter than the size", [](CubeLut& l) { l.table.pop_back(); }},
      {"empty domain", [](CubeLut& l) { l.domainMax[1] = l.domainMin[1]; }},
      {"reversed domain", [](CubeLut& l) { l.domainMin[0] = 2.0f; }},
      {"domain not finite", [](CubeLut& l) { l.domainMax[2] = std::numeric_limits<float>::infinity(); }},
      {"size 0", [](CubeLut& l) { l.size = 0; }},
      {"unknown kind", [](CubeLut& l) { l.kind = 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils a fresh copy, so exactly one defect is tested at a time.
    CubeLut spoilt = base;
    c.spoil(spoilt);
    EXPECT_EQ(exported(p, &spoilt), without);
  }
}

}  // namespace
}  // namespace filter::hx
