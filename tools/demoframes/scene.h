// Copyright Quorvane. All rights reserved.
// The generated scene of the demo sequences: what a noise filter must keep and what it
// may smooth, side by side in one frame.
//
// The frame is six cells, three columns by two rows:
//   flat patches (four greys, four colours) | zone plate          | smooth colour gradient
//   woven texture                           | step edges, shapes  | gratings near the pixel pitch
// Everything but one small disc is static; the disc crosses the gradient cell one pixel
// a frame, so a temporal filter has both still detail to gain on and motion to follow.
// Every colour stays within 32..224, away from clipping for the usual noise levels.
#pragma once

#include <vector>

#include "tools/demoframes/flat_regions.h"
#include "tools/png/png_io.h"

namespace qv::demoframes {

// The smallest frame whose cells still hold their patterns.
inline constexpr int kMinWidth = 96;
inline constexpr int kMinHeight = 64;

// Frame `frame` (0 or more) of the sequence, 8-bit RGBA, opaque. Sizes below the minimum
// are a programming error: they give an empty image.
png::RgbaImage cleanFrame(int width, int height, int frame);

// Frame `frame` of a bright scene for light effects (halation, bloom): a dark night
// background (no channel above 60) with small sources at full white, a warm window and a
// red neon bar, whose light a glow spreads into the dark around them. Static apart from a
// lamp that moves one pixel a frame. The sizes as for cleanFrame.
png::RgbaImage brightFrame(int width, int height, int frame);

// The part of each flat patch to measure noise over: the patch without a border, where a
// spatial filter mixes in the patch's surroundings. The same in every frame.
std::vector<Rect> flatPatches(int width, int height);

}  // namespace qv::demoframes
