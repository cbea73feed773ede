// Copyright Quorvane. All rights reserved.
// Writes an After Effects build's PiPL resource file: `pipl_writer <output file>`. Built
// once per build (cmake/QvAexPlugin.cmake), with QV_AEX_EFFECT naming the build's
// registration values (effect_info.h).
#include <cstdio>
#include <fstream>
#include <vector>

#include "host/aex/effect_info.h"
#include "host/aex/pipl.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
    return 2;
  }
  const std::vector<std::uint8_t> bytes = qv::makePipl(QV_AEX_EFFECT);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
