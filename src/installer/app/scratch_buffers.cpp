// Copyright Quorvane. All rights reserved.
#include "installer/app/scratch_buffers.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace installer {

namespace {

// Keeps a process-wide list of handles, each holding a block, its size and the allocator that made
// it. The vector stores the handles through unique_ptr, so a handle's address stays valid while
// the list grows or shrinks. A block enters the list only after its allocation succeeded, and
// leaves it in the same call that returns it.
std::vector<std::unique_ptr<ScratchBuffer>>& registry() {
  static std::vector<std::unique_ptr<ScratchBuffer>> buffers;
  return buffers;
}

}  // namespace

std::uint8_t* CBufferAllocatorGeneral::allocate(std::uint32_t size) { return new (std::nothrow) std::uint8_t[size]; }

void CBufferAllocatorGeneral::free(std::uint8_t* buffer) { delete[] buffer; }

CBufferAllocator& generalAllocator() {
  static CBufferAllocatorGeneral allocator;
  return allocator;
}

ScratchBuffer* allocScratchBuffer(std::uint32_t size, CBufferAllocator& allocator) {
  std::uint8_t* pointer = allocator.allocate(size);
  if (!pointer) return nullptr;
  registry().push_back(std::make_unique<ScratchBuffer>(ScratchBuffer{&allocator, size, pointer}));
  return registry().back().get();
}

void freeScratchBuffer(ScratchBuffer* buffer) {
  auto& buffers = registry();
  // Compares addresses only, so a stale handle is looked up without being read.
  const auto found = std::find_if(buffers.begin(), buffers.end(), [&](const auto& b) { return b.get() == buffer; });
  if (!buffer || found == buffers.end()) return;
  // Must precede the erase, which destroys the handle holding both values.
  if (buffer->pointer) buffer->allocator->free(buffer->pointer);
  buffers.erase(found);
}

std::size_t scratchBufferCount() { return registry().size(); }

}  // namespace installer
