// Copyright Quorvane. All rights reserved.
#include "runner/grain/lut_segments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "kernels/grain/color_lut_args.h"
#include "runner/spline.h"

namespace filter::hx {
namespace {

// Turns one half of a LUT key into integer tables, working in two stages. The luma curves place
// their knots straight from the grading values, while the hue curves first reduce theirs to seven
// controls, which one shared builder then draws. Products and sums are widened to 64 bits or
// floating point before they are narrowed again, and spline results pass through the limiting
// conversion. The functions keep no state; each writes only into the spans it is given.
constexpr std::int32_t kLuma = ::hx::kLumaMax;
// The hue circle is 65536 entries long, so 30 degrees are about 5461.3 entries.
constexpr double kHueUnitsPerDegree = 65536.0 / 360.0;

// trunc(v), NaN as 0, limited to the 32-bit range.
std::int32_t truncated(double v) {
  // NaN must be caught first, because clamp would pass it on and converting it to an integer is
  // undefined.
  if (std::isnan(v)) return 0;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), kLow, kHigh));
}

std::int32_t truncated(float v) { return truncated(static_cast<double>(v)); }

// The curve's offset at luma x, limited so that x plus the offset stays within 0..N.
double limitedOffset(const SplineCurve& curve, double x) {
  // The limit is the distance to the nearer end, in both directions: at x = 100 the offset stays
  // within -100..100, and at either end it is 0. This holds for x within 0..N; outside it the
  // bounds would cross.
  return std::clamp(curve(x), std::max(-x, x - kLuma), std::min(x, kLuma - x));
}

double clampSlope(double slope) { return std::clamp(slope, -1.0, 1.0); }

// Shadow or highlight toning: the chroma of a green-red and a blue-yellow value at full
// strength, scaled by the strength (1024 full).
struct ToningAmounts {
  std::int64_t greenRed;
  std::int64_t blueYellow;
};

ToningAmounts toningAmounts(std::int64_t greenRed, std::int64_t blueYellow, std::int64_t strength) {
  // Each branch shifts a non-negative product and then sets the sign, so the result rounds toward
  // zero. The two directions differ slightly: 100 gives 17561 and -100 gives -17556. Blue-yellow
  // has the opposite sense, a positive value giving negative chroma.
  const std::int64_t cr = greenRed > 0 ? (greenRed * 22479) >> 7 : -((greenRed * -22472) >> 7);
  const std::int64_t cb =
      blueYellow < 0 ? (blueYellow * -22479) >> 7 : -((blueYellow * 22472) >> 7);
  // This shift rounds down for negative chroma too: at strength 512, 175 becomes 87 and -175
  // becomes -88.
  return {(strength * cr) >> 10, (strength * cb) >> 10};
}

void buildToningCurve(std::int64_t shadow, std::int64_t highlight, std::int32_t midPoint,
                      std::span<std::int32_t> segment) {
  // A mid point of 0 puts the knot at 21991, half of 43983; positive values move it toward white.
  const std::int64_t d = (static_cast<std::int64_t>(midPoint) + 256) * kLuma / 512;
  const std::int64_t mid = (shadow + highlight) >> 1;
  const auto dd = static_cast<double>(d);
  const SplineCurve curve({0.0, dd, static_cast<double>(kLuma)},
                          {static_cast<double>(shadow), static_cast<double>(mid),
                           static_cast<double>(highlight)},
                          clampSlope(static_cast<double>(mid - shadow) / dd),
                          clampSlope(-static_cast<double>(highlight - mid) / (kLuma - dd)));
  // Both ends are included, so the segment must hold at least kLuma + 1 entries.
  for (std::int32_t i = 0; i <= kLuma; ++i) segment[i] = truncated(curve(i));
}

std::int32_t wrappedHue(std::int32_t degrees) {
  // Taking off two full turns keeps the hue: 400 becomes -320. It is done once, so 1100 would end
  // at 380; exactly 360 stays.
  if (degrees > 360) return degrees - 720;
  if (degrees < -360) return degrees + 720;
  return degrees;
}

std::int32_t limitedSaturation(std::int32_t v) { return std::clamp(v, -128, 128); }

// The skin controls: protection (0..100, as 0..1), tint and warmth.
struct SkinEase {
  float protect;
  float tint;
  float warmth;
};

SkinEase skinEase(const LutHalf& half) {
  // A setting of 100 gives a protection of 1, a tint of 20 degrees and a warmth of 2560, which the
  // saturation controls divide down again.
  const float protect = static_cast<float>(half.skinProtect) / 100.0f;
  const float tint = static_cast<float>(half.skinTint) * 20.0f / 100.0f;
  const float warmth = static_cast<float>(half.skinWarmth) * 20.0f / 100.0f * 128.0f;
  return {protect, tint, warmth};
}

float f(std::int64_t v) { return static_cast<float>(v); }

}  // namespace

// The hue blocks are bound by reference, so the key must outlive the half. The values are given by
// position and must follow the order of the struct's members. Knot shifts and the monochrome flag
// are not part of a half; the builders take them separately.
LutHalf lutHalf(const HXLUTKey& k, LutTable table) {
  const bool a = table == LutTable::A;
  const auto pick = [a](const LutPair& p) { return a ? p.a : p.b; };
  return LutHalf{pick(k.contrast),
                 pick(k.brightness),
                 pick(k.blacks),
                 pick(k.shadows),
                 pick(k.whites),
                 pick(k.highlights),
                 pick(k.midPoint),
                 a ? k.hueA : k.hueB,
                 a ? k.saturationA : k.saturationB,
                 a ? k.luminanceA : k.luminanceB,
                 a ? k.colorBalanceA : k.colorBalanceB,
                 a ? k.colorResponseA : k.colorResponseB,
                 pick(k.masterHue),
                 pick(k.masterSaturation),
                 pick(k.skinProtect),
                 pick(k.skinWarmth),
                 pick(k.skinTint),
                 pick(k.shadowBlueYellow),
                 pick(k.shadowGreenRed),
                 pick(k.shadowStrength),
                 pick(k.highlightBlueYellow),
                 pick(k.highlightGreenRed),
                 pick(k.highlightStrength),
                 pick(k.toningMidPoint)};
}

void buildToneSegment(const LutHalf& h, const std::array<std::int32_t, 2>& knotShifts,
                      std::span<std::int32_t> segment) {
  // The middle knot moves with the mid point; the two outer knots sit halfway to either
  // end unless shifted.
  const std::int32_t m = truncated((h.midPoint * 0.5 + 128.0) * (kLuma / 2) / 128.0);
  // With mid point and shifts at 0, m is 21991, o is 10995 and q is 32987.
  const std::int32_t o = truncated((knotShifts[0] * 0.5 + 128.0) * m / 256.0);
  const std::int32_t q = m + truncated((kLuma - m) * (knotShifts[1] * 0.5 + 128.0) / 256.0);
  // The product is formed in 64 bits because the grading value is not range-checked here. A
  // brightness of 72 lifts the middle by about 10996, and blacks or whites of 100 set their end to
  // 7330.5.
  const double t = static_cast<double>(std::int64_t{kLuma} * h.brightness) / 144.0 * 0.5;
  const double v = static_cast<double>(std::int64_t{kLuma} * h.blacks) / 300.0 * 0.5;
  const double w = static_cast<double>(std::int64_t{kLuma} * h.whites) / 300.0 * 0.5;
  const double md = m;
  const double n = kLuma;

  // Brightness lifts the middle; its curve, read at the outer knots, is where shadows,
  // highlights and contrast start from.
  const SplineCurve base({0.0, md - 1.0, md + 1.0, n}, {v, t, t, w}, t / md, -t / (n - md));
  const std::int32_t ro = truncated(limitedOffset(base, o));
  const std::int32_t rh = truncated(limitedOffset(base, q));
  // Contrast lowers the lower knot and raises the upper one by the same amount, which steepens the
  // tones between them: 100 moves each by 3436. Shadows are subtracted like contrast, while
  // highlights are added.
  const std::int64_t fo = ro - (static_cast<std::int64_t>(h.shadows) + h.contrast) * kLuma / 1280;
  const std::int64_t gq = rh + (static_cast<std::int64_t>(h.contrast) + h.highlights) * kLuma / 1280;

  const SplineCurve tone({0.0, static_cast<double>(o), md, static_cast<double>(q), n},
                         {v, static_cast<double>(fo), t, static_cast<double>(gq), w},
                         clampSlope(static_cast<double>(fo) / o), clampSlope(-static_cast<double>(gq) / (n - q)));
  // The limit is applied again at every index, since the spline can overshoot between knots. It
  // forces the first and last entries to 0, so blacks and whites act through the entries near the
  // ends.
  for (std::int32_t i = 0; i <= kLuma; ++i) segment[i] = truncated(limitedOffset(tone, i));
}

void buildToningSegments(const LutHalf& h, std::span<std::int32_t> greenRed,
                         std::span<std::int32_t> blueYellow) {
  const ToningAmounts shadow = toningAmounts(h.shadowGreenRed, h.shadowBlueYellow, h.shadowStrength);
  const ToningAmounts highlight =
      toningAmounts(h.highlightGreenRed, h.highlightBlueYellow, h.highlightStrength);
  // Both chroma curves share one mid point, so their middle knots lie at the same luma.
  buildToningCurve(shadow.greenRed, highlight.greenRed, h.toningMidPoint, greenRed);
  buildToningCurve(shadow.blueYellow, highlight.blueYellow, h.toningMidPoint, blueYellow);
}

HueControls hueShiftControls(const LutHalf& h) {
  // 1024 steps of master hue are a full turn: 512 gives 180 degrees and 100 gives 35.
  const std::int32_t mh = truncated(h.masterHue * 360.0 * (1.0 / 1024.0));
  const SkinEase s = skinEase(h);
  const HueBlock& b = h.hue;
  // The 30 degree control has no setting of its own: it is the mean of its neighbours with the
  // master added once. Values 10 and 20 with a master of 5 give 20. Elements 1 and 3 of the block
  // are not read.
  const std::int64_t c30 = (static_cast<std::int64_t>(b[0]) + 2 * std::int64_t{mh} + b[2]) / 2;
  // Protection fades the shift most at 30 degrees and less around it. At 100 it leaves an eighth
  // at 0 degrees, nothing at 30, a sixth at 60 and three quarters at 300. Tint is added after that
  // and is not faded: a tint of 100 alone gives 13, 20, 13 and 10 degrees there. The controls from
  // 120 to 240 take only the master.
  HueControls c = {
      truncated((1.0f - 7.0f * s.protect / 8.0f) * f(std::int64_t{b[0]} + mh) + 2.0f * s.tint / 3.0f),
      truncated(f(c30) * (1.0f - s.protect) + s.tint),
      truncated((1.0f - 5.0f * s.protect / 6.0f) * f(std::int64_t{b[2]} + mh) + 2.0f * s.tint / 3.0f),
      truncated(static_cast<double>(std::int64_t{b[4]} + mh)),
      truncated(static_cast<double>(std::int64_t{b[5]} + mh)),
      truncated(static_cast<double>(std::int64_t{b[6]} + mh)),
      truncated((1.0f - s.protect / 4.0f) * f(std::int64_t{b[7]} + mh) + s.tint / 2.0f)};
  for (std::int32_t& v : c) v = wrappedHue(v);
  return c;
}

HueControls saturationControls(const LutHalf& h) {
  const SkinEase s = skinEase(h);
  const HueBlock& b = h.saturation;
  const std::int64_t sat = h.masterSaturation;
  const std::int64_t c30 = (b[0] + 2 * sat + b[2]) / 2;
  // Full protection leaves a third of the change at 0 and 60 degrees, none at 30 and three
  // quarters at 300. A warmth of 100 alone adds 42, 64, 42 and 32 at 0, 30, 60 and 300 degrees.
  HueControls c = {truncated(f(b[0] + sat) * (1.0f - 2.0f * s.protect / 3.0f) + s.warmth / 60.0f),
                   truncated(f(c30) * (1.0f - s.protect) + s.warmth / 40.0f),
                   truncated(f(b[2] + sat) * (1.0f - 2.0f * s.protect / 3.0f) + s.warmth / 60.0f),
                   truncated(static_cast<double>(b[4] + sat)),
                   truncated(static_cast<double>(b[5] + sat)),
                   truncated(static_cast<double>(b[6] + sat)),
                   truncated(f(b[7] + sat) * (1.0f - s.protect / 4.0f) + s.warmth / 80.0f)};
  // The limit comes last, so that master, band value and warmth are limited as one sum.
  for (std::int32_t& v : c) v = limitedSaturation(v);
  return c;
}

HueControls luminanceControls(const LutHalf& h, bool monochrome) {
  const HueBlock& l = h.luminance;
  if (!monochrome) {
    // The skin controls are not read for luminance; the 30 degree value is the plain mean of its
    // neighbours.
    return {l[0], truncated(static_cast<double>((std::int64_t{l[0]} + l[2]) / 2)), l[2], l[4],
            l[5], l[6], l[7]};
  }
  // Monochrome: the black-and-white mix, each hue's balance and response about the
  // balance's mean.
  const HueBlock& cb = h.colorBalance;
  const HueBlock& cr = h.colorResponse;
  const std::int64_t mean =
      (std::int64_t{cb[0]} + cb[2] + cb[4] + cb[5] + cb[6] + cb[7]) / 6;
  // Taking off the mean makes an equal balance in all six bands cancel out. With a balance of 60
  // at 0 degrees, 0 elsewhere and no response, the mean is 10, so that band gets 50 and the others
  // -10.
  const auto mix = [&](int i) {
    return truncated(static_cast<double>(std::int64_t{cr[i]} - mean + cb[i]));
  };
  const std::int32_t c0 = mix(0);
  const std::int32_t c60 = mix(2);
  return {c0, truncated(static_cast<double>((std::int64_t{c0} + c60) / 2)), c60, mix(4), mix(5),
          mix(6), mix(7)};
}

void buildHueSegment(const HueControls& c, bool positiveDoubled, std::span<std::int32_t> segment) {
  // The controls are widened so that the sums of two neighbours below cannot overflow.
  const std::int64_t c0 = c[0], c30 = c[1], c60 = c[2], c120 = c[3], c180 = c[4], c240 = c[5],
                     c300 = c[6];
  // Knots every 30 degrees from -30 to 390, one period and one knot either side; the
  // controls sit at their hues and the gaps between them take the mean of their neighbours.
  const std::array<std::int64_t, 15> values = {
      (c0 + c300) / 2, c0, c30, c60, (c60 + c120) / 2, c120, (c120 + c180) / 2, c180,
      (c180 + c240) / 2, c240, (c240 + c300) / 2, c300, (c0 + c300) / 2, c0, (c0 + c60) / 2};
  std::vector<double> x(values.size());
  std::vector<double> y(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    // The second knot falls on entry 0 and the fourteenth on 65536, one past the last hue entry.
    x[k] = (-30.0 + 30.0 * static_cast<double>(k)) * kHueUnitsPerDegree;
    y[k] = static_cast<double>(values[k]);
  }
  // The flat end slopes apply at the knots outside the circle, which keeps their effect away from
  // the entries in use. The knot vectors are moved into the curve and must not be read afterwards.
  const SplineCurve curve(std::move(x), std::move(y), 0.0, 0.0);
  for (std::size_t i = 0; i < segment.size(); ++i) {
    // A control of 10 gives 640 at its own hue, or 1280 when positive values are doubled; -10
    // gives -640 either way.
    double v = 64.0 * curve(static_cast<double>(i));
    if (positiveDoubled && v > 0.0) v *= 2.0;
    segment[i] = truncated(v);
  }
}

}  // namespace filter::hx
