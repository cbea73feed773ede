// Copyright Quorvane. All rights reserved.
// The runner tests register a catalogue of the probe kernel only.
#include <array>
#include <cstdint>

#include "compute/catalogue.h"
#include "compute/registry.h"
#include "probe_kernel.h"
#include "support/test_main.h"

namespace parallelsdk {
namespace {

// source (read), target (written); launch = target height x width.
void invertBytes(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo source = reader.inImage();
  const TImageInfo target = reader.outImage();
  reader.finish();
  const auto* in = source.row<std::uint32_t>(span.row);
  auto* out = target.row<std::uint32_t>(span.row);
  if (in == nullptr || out == nullptr) return;
  for (std::int32_t c = span.firstColumn; c < span.endColumn; ++c) out[c] = ~in[c];
}

constexpr std::array kEntries{kernelEntry<invertBytes>("func_1", filter::test::kProbeInvertRgba8)};

}  // namespace
}  // namespace parallelsdk

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(parallelsdk::kEntries);
  return qv::test::runAllTests(argc, argv);
}
