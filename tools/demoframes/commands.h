// Copyright Quorvane. All rights reserved.
// The command line of demoframes, the frame tool of `make demo`.
//
//   demoframes make OUTDIR --frames N --size WxH --sigma S --seed K [--scene patterns|bright]
//   demoframes measure CLEAN.png TEST.png
//   demoframes sidebyside A.png B.png OUT.png
//
// make writes frames 1 to N of the generated scene (scene.h) as OUTDIR/clean_%03d.png,
// the same frames with Gaussian noise of standard deviation S (noise.h) as
// OUTDIR/noisy_%03d.png, and the rectangles of the flat patches as OUTDIR/flat_regions.txt.
// --scene bright makes the bright scene for light effects instead, without flat regions.
// measure compares TEST with CLEAN over the flat regions listed next to CLEAN (measure.h)
// and prints one machine-readable line and one line for people:
//   sigma=11.982 psnr=26.571
//   noise sigma 11.98 over 8 flat regions, PSNR 26.57 dB
// (psnr=inf for identical frames). sidebyside writes A | B with a divider (side_by_side.h).
// All files are 8-bit RGBA PNGs. make and sidebyside print nothing when they succeed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qv::demoframes {

extern const char* const kUsage;

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or frames did not match
inline constexpr int kExitUsage = 2;

// Runs one command line (without the program name); results go to `out`, errors to `err`.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv::demoframes
