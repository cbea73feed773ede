// Copyright Quorvane. All rights reserved.
// Content hashes of the frames handed to a run, so that what a run made from a frame can be
// told apart from what another frame, or the same frame with other pixels, would give.
//
// A frame's hash covers every byte a run binds (frameBytes from its first storage byte),
// which must be host memory: any change of a pixel changes it, and so does a change in row
// padding, which at worst makes a frame look new. It is a 64-bit non-cryptographic hash that
// does not depend on the number of workers: the bytes are cut into blocks of a fixed size,
// the blocks are hashed on the CPU launcher's workers and their hashes folded in order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runner/frame_source.h"

namespace filter {

// The hash of each frame, in order, hashed on up to `workers` threads; none when the
// workers cannot be started. A frame without pixels hashes as one without bytes.
std::optional<std::vector<std::uint64_t>> hashFrameContents(
    std::span<const FrameSource* const> frames, std::uint32_t workers);

}  // namespace filter
