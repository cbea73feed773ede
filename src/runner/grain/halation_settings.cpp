// Copyright Quorvane. All rights reserved.
#include "runner/grain/halation_settings.h"

#include <algorithm>
#include <cmath>

namespace filter::hx {

using namespace ::hx;

namespace {

// Bytes per pixel of the run's 16-bit RGBA images.
constexpr std::int32_t kRgba16Bytes = 8;

// Brings 0..128 to 0..1, so 64 becomes 0.5.
float hueOf(const GrainRecord& p) { return static_cast<float>(p[kFieldHalationHue]) / 128.0f; }

// Fields shared by the apply and the mask form.
HalationBloomSettings lightColouring(const GrainRecord& p, bool halation, bool bloom) {
  // Zeroing leaves the preview mode and split offset at 0 for the apply form; the mask form sets
  // them afterwards.
  HalationBloomSettings s{};
  s.halation = halation ? 1 : 0;
  s.bloom = bloom ? 1 : 0;
  s.hue = hueOf(p);
  s.saturation = static_cast<float>(p[kFieldHalationSaturation]) / 128.0f;
  s.halationPower = 2.0f;
  // The limiter bends the curve exponentially: 400 gives a power of 2 and 1000 gives about 5.66.
  s.bloomPower = std::pow(2.0f, static_cast<float>(p[kFieldBloomLimiter]) / 400.0f);
  return s;
}

}  // namespace

// A strength of 0 counts as off even when the switch is on.
bool halationActive(const GrainRecord& p) {
  return p[kFieldHalationOn] != 0 && p[kFieldHalationStrength] > 0;
}

bool bloomActive(const GrainRecord& p) {
  return p[kFieldBloomOn] != 0 && p[kFieldBloomStrength] > 0;
}

// Looks at the switches only, not the strengths. A mask can therefore be requested for an effect
// of strength 0, in which case halationBloomMaskSettings leaves that effect's flag at 0.
bool maskViewRequested(const GrainRecord& p) {
  return (p[kFieldHalationOn] != 0 && p[kFieldHalationShowMask] != 0) ||
         (p[kFieldBloomOn] != 0 && p[kFieldBloomShowMask] != 0);
}

// Full strength of 128 gives a factor of 48; the limiter is passed on unscaled.
HalationColorSettings halationColorSettings(const GrainRecord& p) {
  return HalationColorSettings{static_cast<float>(p[kFieldHalationStrength]) * 48.0f / 128.0f,
                               static_cast<float>(p[kFieldHalationLimiter]), hueOf(p)};
}

// The top glow value of 100 gives a scale of 1.5.
ScaleRGBSettings glowScaleSettings(const GrainRecord& p) {
  return ScaleRGBSettings{static_cast<float>(p[kFieldHalationGlow]) * 1.5f / 100.0f};
}

BloomColorSettings bloomColorSettings(const GrainRecord& p) {
  // Higher smoothness also raises the strength. Strength 100 with smoothness 20 gives 3 * 2 = 6;
  // the lower bound of 1 matters only for smoothness below 0.
  const float smoothing =
      std::max(1.0f, (static_cast<float>(p[kFieldBloomSmoothness]) + 20.0f) / 20.0f);
  return BloomColorSettings{static_cast<float>(p[kFieldBloomStrength]) * 3.0f / 100.0f * smoothing,
                            static_cast<float>(p[kFieldBloomLimiter]) / 400.0f};
}

HalationBloomSettings halationBloomApplySettings(const GrainRecord& p) {
  return lightColouring(p, halationActive(p), bloomActive(p));
}

HalationBloomSettings halationBloomMaskSettings(const GrainRecord& p) {
  // Each effect needs its own mask switch here, so an active effect whose mask is not shown is
  // left out of the view.
  HalationBloomSettings s =
      lightColouring(p, halationActive(p) && p[kFieldHalationShowMask] != 0,
                     bloomActive(p) && p[kFieldBloomShowMask] != 0);
  s.previewMode = p[kFieldPreviewMode];
  s.splitOffset = p[kFieldSplitOffset];
  return s;
}

// The values are listed in the field order of LightBlurRadii. The second radius follows a square
// root, so it rises fastest at low spreads: a spread of 25 gives halation radii of 12.5, 10 and
// 25.
LightBlurRadii lightBlurRadii(const GrainRecord& p) {
  const double spread = p[kFieldHalationSpread];
  return LightBlurRadii{
      static_cast<float>(spread * 0.5),
      static_cast<float>(20.0 * std::sqrt(spread * 0.01)),
      static_cast<float>(spread),
      static_cast<float>(p[kFieldBloomSpread] * 0.5),
      static_cast<float>(p[kFieldBloomSmoothness] + 30),
  };
}

// The derived softness of 0..400 becomes a radius of 0..20.
float gradedSofteningRadius(std::int32_t softness) { return static_cast<float>(softness) / 20.0f; }

// Gives no plan for a pair count outside 1..3. Radius 9 with 2 pairs, scaled for a 3840 wide
// source, goes to 18, then 20, and ends as a launch radius of about 5.33.
std::optional<BoxBlurPlan> boxBlurPlan(double radius, std::int32_t pairs, bool scaleByWidth,
                                       std::int32_t sourceWidth) {
  if (pairs < 1 || pairs > 3) return std::nullopt;
  // The radius is stated for a 1920 wide source, so scaling keeps the blur in proportion to the
  // picture.
  if (scaleByWidth) radius = radius * (static_cast<double>(sourceWidth) / 1920.0);
  // A pair of box blurs is a rough Gaussian; fewer pairs blur with a wider box so that the
  // spread stays about the same.
  if (pairs == 1) radius /= 0.8;
  if (pairs == 2) radius /= 0.9;
  return BoxBlurPlan{pairs, static_cast<float>(radius * 0.26666666)};
}

BoxBlurSettings boxBlurLaunchSettings(const BoxBlurPlan& plan, std::int32_t rowLength) {
  return BoxBlurSettings{plan.launchRadius, rowLength};
}

parallelsdk::xImageDesc transposedDesc(const parallelsdk::xImageDesc& source) {
  parallelsdk::xImageDesc d;
  d.width = source.height;
  d.height = source.width;
  d.pixelSize = source.pixelSize;
  // The pitch is worked out anew, since the source's pitch belongs to rows of the other length.
  d.pitch = parallelsdk::laidOutPitch(d.width, d.pixelSize);
  d.storageRows = d.height;
  d.format = source.format;
  return d;
}

// Room for one transposed 16-bit RGBA frame: each row holds frameHeight pixels and there are
// frameWidth rows. The pitch is widened to 64 bits before the multiplication so that large frames
// do not overflow.
std::int64_t blurScratchBytes(std::int32_t frameWidth, std::int32_t frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 0;
  return static_cast<std::int64_t>(parallelsdk::laidOutPitch(frameHeight, kRgba16Bytes)) *
         frameWidth;
}

}  // namespace filter::hx
