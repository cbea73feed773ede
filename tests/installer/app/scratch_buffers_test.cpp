// Copyright Quorvane. All rights reserved.
// The drawing code's scratch buffers: registered while alive, freed once through the
// allocator that made them, nothing registered when there is no memory.
#include "installer/app/scratch_buffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace installer {
namespace {

// Hands out buffers of its own and records what comes back.
class RecordingAllocator : public CBufferAllocator {
 public:
  std::uint8_t* allocate(std::uint32_t size) override {
    if (refuse) return nullptr;
    asked.push_back(size);
    storage.emplace_back(size);
    return storage.back().data();
  }
  void free(std::uint8_t* buffer) override { freed.push_back(buffer); }

  bool refuse = false;
  std::vector<std::uint32_t> asked;
  std::vector<std::uint8_t*> freed;
  std::vector<std::vector<std::uint8_t>> storage;
};

TEST(ScratchBuffers, AHandleHoldsWhatItsAllocatorGave) {
  RecordingAllocator allocator;
  const std::size_t before = scratchBufferCount();
  ScratchBuffer* buffer = allocScratchBuffer(4096, allocator);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->allocator, &allocator);
  EXPECT_EQ(buffer->size, 4096u);
  EXPECT_EQ(buffer->pointer, allocator.storage.back().data());
  EXPECT_EQ(allocator.asked, std::vector<std::uint32_t>{4096});
  EXPECT_EQ(scratchBufferCount(), before + 1);
  std::uint8_t* const pointer = buffer->pointer;
  freeScratchBuffer(buffer);
  EXPECT_EQ(allocator.freed, std::vector<std::uint8_t*>{pointer});
  EXPECT_EQ(scratchBufferCount(), before);
}

TEST(ScratchBuffers, NoMemoryRegistersNothing) {
  RecordingAllocator allocator;
  allocator.refuse = true;
  const std::size_t before = scratchBufferCount();
  EXPECT_EQ(allocScratchBuffer(64, allocator), nullptr);
  EXPECT_EQ(scratchBufferCount(), before);
}

// A handle freed twice, a null one and one never handed out are ignored: the buffer goes
// back exactly once.
TEST(ScratchBuffers, OnlyRegisteredHandlesAreFreed) {
  RecordingAllocator allocator;
  ScratchBuffer* buffer = allocScratchBuffer(16, allocator);
  ScratchBuffer* other = allocScratchBuffer(32, allocator);
  ScratchBuffer stranger{&allocator, 8, nullptr};
  const std::size_t before = scratchBufferCount();
  freeScratchBuffer(buffer);
  freeScratchBuffer(buffer);
  freeScratchBuffer(nullptr);
  freeScratchBuffer(&stranger);
  EXPECT_EQ(allocator.freed.size(), 1u);
  EXPECT_EQ(scratchBufferCount(), before - 1);
  EXPECT_EQ(other->size, 32u) << "the other buffer stays";
  freeScratchBuffer(other);
}

TEST(ScratchBuffers, TheGeneralAllocatorGivesWritableMemory) {
  ScratchBuffer* buffer = allocScratchBuffer(1000);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->allocator, &generalAllocator());
  buffer->pointer[0] = 1;
  buffer->pointer[999] = 2;
  freeScratchBuffer(buffer);
}

}  // namespace
}  // namespace installer
