// Copyright Quorvane. All rights reserved.
// The CPU device's kernel queue and its launcher.
//
// execute turns every queued call into row chunks, converts each call's arguments once into
// the parameter records the bodies read, and runs the chunks on up to the device's thread
// count of the launcher's pooled workers (cpu_workers.h), returning when all have run.
// Calls run strictly in queue order: a call starts once every chunk of the one before it
// is done, so it sees every row its predecessors wrote; the chunks of one call, several
// per worker, run in parallel, claimed from an atomic counter. In mode 1 everything runs
// on the calling thread.
//
// The caller keeps the device, images and buffers alive until execute returns. A queue is
// executed by one thread at a time; several queues may execute at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "compute/kernel.h"

namespace parallelsdk {

// Rows rowBegin ... rowEnd - 1 of one launch.
struct xRowChunk {
  std::int32_t rowBegin = 0;
  std::int32_t rowEnd = 0;

  friend bool operator==(const xRowChunk&, const xRowChunk&) = default;
};

// A launch of `rows` rows cut into about `pieces` chunks: ceil(rows / pieces) rows each,
// kept between 2 and 4096, the last one ending at rows. No chunk for 0 rows.
std::vector<xRowChunk> splitRows(std::int32_t rows, std::uint32_t pieces);

class xCPUKernel final : public xKernel {
 public:
  explicit xCPUKernel(std::weak_ptr<xDevice> device) : xKernel(std::move(device)) {}

  // The byte that cancels executions of this queue (1 means stop); null for none. It is
  // owned by the caller and may be written from any thread while the queue executes.
  void setCancel(const std::atomic<std::uint8_t>* cancel) { _cancel = cancel; }

  // True when the module's kernel map holds that internal name.
  bool verify(std::string_view internalName) const override;

  // Runs every queued call and empties the queue. False, with nothing run and the calls
  // still queued, when the device is gone or is no CPU device. Otherwise false when the
  // cancel byte is non-zero at the end, when a call was refused since the last execution,
  // when a call could not be run because an argument's bytes could not be reached, or
  // when a worker thread could not be started (then no call has run).
  bool execute() override;

 private:
  const std::atomic<std::uint8_t>* _cancel = nullptr;
};

}  // namespace parallelsdk
