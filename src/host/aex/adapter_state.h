// Copyright Quorvane. All rights reserved.
// The blocks the adapter keeps in host handles, and its process-wide counters.
//
// The host stores global_data for the life of the loaded library and sequence_data with
// each sequence (the sequence block is flat: the host saves its bytes with the project and
// hands them back on a later load). Both are 8 bytes, allocated with the host's handle
// callbacks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/aex/sdk/ae_effect.h"

namespace video {

struct AexGlobalData {
  // 1 once global set-up has filled the block.
  std::uint8_t ready = 0;
  // The id AEGP registration gave the plug-in; written in After Effects only.
  std::int32_t aegpPluginId = 0;
};
static_assert(sizeof(AexGlobalData) == 8);

struct AexSequenceData {
  // Tells the frames of one sequence's CPU renders from another's; never reused within a
  // process.
  std::uint64_t sequenceNumber = 0;
};
static_assert(sizeof(AexSequenceData) == 8);

// The last sequence number given out; the first sequence takes 1.
std::atomic<std::uint64_t>& sequenceCounter();

// A new block of `size` bytes from the host's handle callbacks; null when the host gives
// none or has no callbacks.
PF_Handle newHostHandle(const PF_InData* in_data, std::size_t size);

}  // namespace video
