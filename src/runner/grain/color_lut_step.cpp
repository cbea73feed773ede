// Copyright Quorvane. All rights reserved.
#include "runner/grain/color_lut_step.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernels/grain/color_lut_build_pixels.h"

namespace filter::hx {
namespace {

using parallelsdk::xBuffer;
using parallelsdk::xKernel;

// Turns colour parameters, two tone tables and an optional input LUT into one queued kernel call
// that builds a colour cube. calcColorLut checks sizes, places the tables in the run's buffers or
// in temporary ones, and screens the LUT once, so that the settings and the uploaded entries
// describe the same LUT. The call is appended after the buffers have been obtained, so a failure
// before that point queues nothing. With run buffers the call waits for the queue's later
// execution; without them the step executes the queue and copies the cube into the grid.
constexpr std::uint64_t kTableBytes = static_cast<std::uint64_t>(kLutTableEntries) * 4;
// What the kernel is given for "no input LUT": one word it does not read.
constexpr std::uint64_t kNoLutBytes = 4;
// The lightness of the accent colour.
constexpr float kAccentLightness = 0.624979f;

// The first factor is widened so that the whole product is formed at 64 bits; n must not be
// negative.
std::uint64_t cubeBytes(std::int32_t n) {
  return static_cast<std::uint64_t>(n) * n * n * ::hx::kLutEntryBytes;
}

// Truncates rather than rounds, so 0.5 gives 32767, and does not clamp: v is expected within 0 to
// 1.
std::int32_t channel16(float v) { return static_cast<std::int32_t>(v * 65535.0f); }

// The colour the grading stages would single out: the hue of the B master hue at the hue
// colour amount's saturation.
void fillAccent(const GrainColorParams& p, ::hx::ColorLutSettings& s) {
  // An amount of 256 is full scale: 256 gives 65535 and 128 gives 32767. At 0 the accent stays
  // grey.
  const std::int64_t amount = (static_cast<std::int64_t>(p.hueColorAmount) * 65535) >> 8;
  float rgb[3] = {kAccentLightness, kAccentLightness, kAccentLightness};
  if (amount != 0) {
    // Degrees become a fraction of the circle through a 16-bit step: 120 gives 21845, then about
    // 0.3333. Multiplying first keeps the integer division from dropping the fraction.
    const float h =
        static_cast<float>(static_cast<std::int64_t>(p.masterHue.b) * 65535 / 360) / 65535.0f;
    const float sat = static_cast<float>(amount) / 65535.0f;
    // This is the HSL upper bound for a lightness above one half; a darker kAccentLightness would
    // need the other form. Full saturation gives q = 1 and lowest = 0.249958, and zero saturation
    // would make both equal the lightness.
    const float q = sat + kAccentLightness - sat * kAccentLightness;
    const float lowest = 2.0f * kAccentLightness - q;
    // Red and blue sit a third of the circle to either side of the hue and are wrapped back into 0
    // to 1: hue 300 gives 0.833, so red moves from 1.167 to 0.167.
    float tr = h + 1.0f / 3.0f;
    if (tr > 1.0f) tr -= 1.0f;
    float tb = h - 1.0f / 3.0f;
    if (tb < 0.0f) tb += 1.0f;
    rgb[0] = ::hx::kernels::hueChannel(lowest, q, tr);
    rgb[1] = ::hx::kernels::hueChannel(lowest, q, h);
    rgb[2] = ::hx::kernels::hueChannel(lowest, q, tb);
  }
  s.accentRed = channel16(rgb[0]);
  s.accentGreen = channel16(rgb[1]);
  s.accentBlue = channel16(rgb[2]);
}

// Temperature warms red against blue, tint moves green; the gains keep their mean at 1.
void fillWhiteBalance(const GrainColorParams& p, ::hx::ColorLutSettings& s) {
  // A temperature of 20000 without tint gives 2, 1 and 0.5; divided by their mean of 1.167 they
  // become about 1.71, 0.86 and 0.43. With both parameters at 0 the gains are 1 and the flag is 0.
  const double r = std::exp2(p.temperature / 20000.0);
  const double g = std::exp2(-p.tint / 20000.0);
  const double b = std::exp2(-p.temperature / 20000.0);
  const double mean = (r + g + b) / 3.0;
  s.whiteBalanceOn = (p.temperature != 0 || p.tint != 0) ? 1 : 0;
  s.whiteBalanceGain[0] = static_cast<float>(r / mean);
  s.whiteBalanceGain[1] = static_cast<float>(g / mean);
  s.whiteBalanceGain[2] = static_cast<float>(b / mean);
}

bool properDomain(const CubeLut& lut) {
  for (int a = 0; a < 3; ++a) {
    const float low = lut.domainMin[a];
    const float high = lut.domainMax[a];
    // The reciprocal is tested as well because colorLutSettings stores it: a width of 1e-40 is
    // positive, yet its inverse overflows to infinity.
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) ||
        !std::isfinite(1.0f / (high - low))) {
      return false;
    }
  }
  return true;
}

// The table's entries, not-a-number as 0 and limited to +-kInputLutLimit.
std::vector<float> sanitisedEntries(const CubeLut& lut) {
  std::vector<float> out;
  out.reserve(lut.table.size() * 3);
  for (const auto& entry : lut.table) {
    for (const float v : entry) {
      // The not-a-number test has to come first, since clamp would let such a value through.
      // Infinities end at the limit.
      out.push_back(std::isnan(v) ? 0.0f : std::clamp(v, -kInputLutLimit, kInputLutLimit));
    }
  }
  return out;
}

std::shared_ptr<xBuffer> inputLutBuffer(xKernel& kernel, const CubeLut* lut) {
  // The kernel's argument list has the same shape with or without a LUT, so a small buffer fills
  // the position.
  if (lut == nullptr) return parallelsdk::allocateKernelTempBuffer(kernel, kNoLutBytes);
  const std::vector<float> entries = sanitisedEntries(*lut);
  return parallelsdk::uploadKernelTable(kernel, entries.data(), entries.size() * sizeof(float));
}

// Both tables into the run's buffers.
bool writeRunTables(const ColorLutRunBuffers& run, const HXLUT& lut) {
  // Both sizes are checked before the first write, so a refusal here leaves both tables as they
  // were.
  if (!run.toneTableA || !run.toneTableB || run.toneTableA->size() < kTableBytes ||
      run.toneTableB->size() < kTableBytes) {
    return false;
  }
  run.toneTableA->write(lut.tableA.data(), kTableBytes);
  run.toneTableB->write(lut.tableB.data(), kTableBytes);
  return true;
}

// The cube's bytes into the grid's table, sized to the cube.
bool readCube(const xBuffer& cube, std::int32_t n, CubeLut& grid) {
  const std::unique_ptr<xBuffer> host = cube.keep();
  // Checked before the resize, so a failed read leaves the grid untouched.
  if (!host || host->data() == nullptr || host->size() < cubeBytes(n)) return false;
  grid.table.resize(static_cast<std::size_t>(n) * n * n);
  // A raw copy: a table entry must have the same layout and size as a cube entry. The grid's other
  // fields are left to the caller.
  std::memcpy(grid.table.data(), host->data(), cubeBytes(n));
  return true;
}

}  // namespace

// Returns the caller's own pointer, not a copy, so the LUT must stay alive while the result is in
// use.
const CubeLut* usableInputLut(const CubeLut* lut) {
  if (lut == nullptr || lut->size < 1 || !properDomain(*lut)) return nullptr;
  const std::uint64_t n = static_cast<std::uint64_t>(lut->size);
  if (lut->kind == CubeLut::k1D) return lut->table.size() == n ? lut : nullptr;
  // The size limit is tested before n is cubed, which keeps the product from wrapping. A size of
  // 33 asks for 35937 entries.
  if (lut->kind == CubeLut::k3D && n <= ::hx::kernels::kMaxCubeSize) {
    return lut->table.size() == n * n * n ? lut : nullptr;
  }
  return nullptr;
}

::hx::ColorLutSettings colorLutSettings(const GrainColorParams& p, std::int32_t size,
                                        std::int32_t mix, const CubeLut* inputLut) {
  ::hx::ColorLutSettings s{};
  fillAccent(p, s);
  s.monochrome = p.monochrome;
  s.hueColorAmount = p.hueColorAmount;
  s.hueSelectOn = p.hueSelectOn;
  s.curveSplit1 = p.balance.a;
  s.curveSplit2 = p.balance.b;
  // Hue 0 is a valid selection, so "off" needs a value outside the range; 180 degrees gives 32767.
  s.hueSelect = p.hueSelectOn == 1
                    ? static_cast<std::int32_t>(static_cast<std::int64_t>(p.hueSelect) * 65535 / 360)
                    : -1;
  s.size = size;
  s.mix = mix;
  s.gamma = p.gamma;
  s.exposure = p.exposure;
  fillWhiteBalance(p, s);
  s.unity = 1.0f;
  for (int a = 0; a < 3; ++a) {
    s.inputLutScale[a] = 1.0f;
    s.inputLutMin[a] = 0.0f;
  }
  // A kind other than k1D is taken as 3D, and the domain width is divided by unchecked, so the LUT
  // must have passed usableInputLut. A domain of -1 to 3 gives scale 0.25 and minimum -1.
  if (inputLut != nullptr) {
    (inputLut->kind == CubeLut::k1D ? s.inputLut1DSize : s.inputLut3DSize) =
        inputLut->size;
    for (int a = 0; a < 3; ++a) {
      s.inputLutScale[a] = 1.0f / (inputLut->domainMax[a] - inputLut->domainMin[a]);
      s.inputLutMin[a] = inputLut->domainMin[a];
    }
  }
  return s;
}

::hx::ColorLutSettings runCubeSettings(const GrainColorParams& p, const CubeLut* usableLut) {
  return colorLutSettings(p, kRunCubeSize, ::hx::kernels::kGradedOnly, usableLut);
}

bool calcColorLut(const ColorLutRunBuffers* run, xKernel* kernel, const GrainColorParams& p,
                  const HXLUT& lut, const CubeLut* inputLut, CubeLut* grid) {
  if (kernel == nullptr || (run == nullptr && grid == nullptr)) return false;
  if (lut.tableA.size() != kLutTableEntries || lut.tableB.size() != kLutTableEntries) return false;
  // A run ignores p.lutSize and, further down, p.blendAmount; when both run and grid are given,
  // the run wins and the grid is not filled.
  const std::int32_t n = run ? kRunCubeSize : p.lutSize;
  if (n < 2 || n > kMaxExportCubeSize) return false;

  std::shared_ptr<xBuffer> tableA;
  std::shared_ptr<xBuffer> tableB;
  std::shared_ptr<xBuffer> cube;
  if (run) {
    // The tone tables are written before the cube buffer is checked, so they may have changed even
    // when this returns false.
    if (!writeRunTables(*run, lut) || !run->colorLut || run->colorLut->size() < cubeBytes(n)) {
      return false;
    }
    tableA = run->toneTableA;
    tableB = run->toneTableB;
    cube = run->colorLut;
  } else {
    tableA = parallelsdk::uploadKernelTable(*kernel, lut.tableA.data(), kTableBytes);
    tableB = parallelsdk::uploadKernelTable(*kernel, lut.tableB.data(), kTableBytes);
    cube = parallelsdk::allocateKernelTempBuffer(*kernel, cubeBytes(n));
  }
  const CubeLut* usable = usableInputLut(inputLut);
  const std::shared_ptr<xBuffer> lutTable = inputLutBuffer(*kernel, usable);
  if (!tableA || !tableB || !cube || !lutTable) return false;

  parallelsdk::xKernelCall& call =
      kernel->call(::hx::kColorLutBuildName)
          .argBytes(run ? runCubeSettings(p, usable) : colorLutSettings(p, n, p.blendAmount, usable))
          .argBuffer(tableA, true)
          .argBuffer(tableB, true)
          .argBuffer(lutTable, true)
          .argBuffer(cube, false);
  // One work item per cube point: 65 rows of 4225 columns cover 274625 points.
  call.rows = n;
  call.columns = n * n;
  if (run) return true;
  // The cube is read back after a successful execution, which also runs whatever was queued on
  // this kernel before.
  return kernel->execute() && readCube(*cube, n, *grid);
}

}  // namespace filter::hx
