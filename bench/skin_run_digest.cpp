// Copyright Quorvane. All rights reserved.
// Prints a digest (64-bit FNV-1a) of every output frame of the skin run benchmark's set-ups
// and more: the effect's defaults, strong smoothing, fill light with tone and colour, the
// split view and the mask previews, at full HD and UHD, cold and with every cache hit, on
// the calling thread alone and on the plug-in's thread count. Two builds whose lines are
// equal rendered the same bytes, which is how a change that must keep the output is
// checked against the build before it.
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "compute/registry.h"
#include "kernels/skin/skin_catalogue.h"
#include "output_digest.h"
#include "skin_run_setup.h"

int main() {
  using qv::bench::fnv1a;
  using namespace vl::bench;
  parallelsdk::registerCatalogue(vl::kernels::skinCatalogue());
  int failures = 0;
  for (const std::int32_t mode : {1, 2}) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, {3840, 2160}}) {
      for (const NamedSetup& s : kSkinSetups) {
        SkinRunRig rig(mode, width, height, s.setup);
        for (const bool cached : {false, true}) {
          const bool rendered = rig.ready() && (!cached || rig.fillCaches()) && rig.render();
          failures += rendered ? 0 : 1;
          std::printf("mode%d %dx%d %s %s %016llx%s\n", mode, width, height, s.name,
                      cached ? "cached" : "cold",
                      static_cast<unsigned long long>(fnv1a(rig.output())),
                      rendered ? "" : " not rendered");
          std::fflush(stdout);
        }
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
