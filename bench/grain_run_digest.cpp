// Copyright Quorvane. All rights reserved.
// Prints a digest (64-bit FNV-1a) of every output frame of the grain run benchmark's clips:
// three frames per set-up, HD and 720 x 405, 8-bit and float channels, on one thread and on
// the plug-in's thread count. Two builds whose lines are equal rendered the same bytes, which
// is how a change that must keep the output is checked against the build before it.
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

#include "compute/registry.h"
#include "grain_run_setup.h"
#include "kernels/grain/grain_catalogue.h"
#include "output_digest.h"

int main() {
  using qv::bench::fnv1a;
  using namespace filter::hx;
  parallelsdk::registerCatalogue(hx::kernels::grainCatalogue());
  constexpr int kFrames = 3;
  int failures = 0;
  for (const std::int32_t mode : {1, 2}) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, {720, 405}}) {
      for (const auto& [channels, bytes] : {std::pair{"rgba8", 1}, {"float", 4}}) {
        for (const NamedVariant& v : kVariants) {
          GrainRunRig rig(mode, width, height, bytes, v.variant);
          for (int f = 0; f < kFrames; ++f) {
            const bool rendered = rig.ready() && rig.renderNext();
            failures += rendered ? 0 : 1;
            std::printf("mode%d %dx%d %s %s frame%d %016llx%s\n", mode, width, height, channels,
                        v.name, f, static_cast<unsigned long long>(fnv1a(rig.output())),
                        rendered ? "" : " not rendered");
          }
        }
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
