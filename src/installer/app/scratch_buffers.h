// Copyright Quorvane. All rights reserved.
// Scratch buffers of the installer's drawing code: a process-wide list of buffers handed
// out by size, each freed through the allocator that made it.
// UI thread only.
#pragma once

#include <cstdint>
#include <cstddef>

namespace installer {

class CBufferAllocator {
 public:
  virtual ~CBufferAllocator() = default;
  // A buffer of `size` bytes, or null when there is no memory for it.
  virtual std::uint8_t* allocate(std::uint32_t size) = 0;
  virtual void free(std::uint8_t* buffer) = 0;
};

// On the heap.
class CBufferAllocatorGeneral : public CBufferAllocator {
 public:
  std::uint8_t* allocate(std::uint32_t size) override;
  void free(std::uint8_t* buffer) override;
};

// The process's one general allocator.
CBufferAllocator& generalAllocator();

struct ScratchBuffer {
  CBufferAllocator* allocator = nullptr;  // not owned
  std::uint32_t size = 0;
  std::uint8_t* pointer = nullptr;
};

// A registered buffer of `size` bytes from `allocator`; null, with nothing registered, when
// the allocator has no memory.
ScratchBuffer* allocScratchBuffer(std::uint32_t size, CBufferAllocator& allocator = generalAllocator());
// Returns the buffer to its allocator and forgets the handle; a null handle or one that is
// not registered (already freed, or never handed out) is ignored.
void freeScratchBuffer(ScratchBuffer* buffer);
// How many handles are registered.
std::size_t scratchBufferCount();

}  // namespace installer
