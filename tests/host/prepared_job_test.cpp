// Copyright Quorvane. All rights reserved.
#include "host/prepared_job.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "host/fake_gpu_device.h"
#include "runner/context.h"

namespace pluginroot {
namespace {

using parallelsdk::xImageDesc;

// Exercises the two steps that ready a job for running: prepareCpuFallback, which reads device
// images into host copies, and buildFrameSources, which turns the job's frames into entries. The
// fixture owns four images and a fake device that counts reads and can fail a chosen one. Tables
// of cases build a PreparedJob through job(), alter it where needed and check the result. An
// image's address ties the parts together: it is the frame's pixel pointer and also the key under
// which bufferMap holds the copy.
constexpr int kOutput = 0;  // image 0 is the output; 1..3 are source frames
constexpr int kNoPixels = -1;

// Four pixels of 4 bytes fill the 16-byte pitch, so rows carry no padding. storageRows may exceed
// the height of 3, which makes the storage larger than the visible image.
xImageDesc frameDesc(std::int32_t storageRows = 3) {
  xImageDesc d;
  d.bottomUp = 1;
  d.width = 4;
  d.height = 3;
  d.pitch = 16;
  d.pixelSize = 4;
  d.storageRows = storageRows;
  d.format = parallelsdk::kFormatRGBA;
  return d;
}

// A job over four images in the fake device's memory, each filled with its own bytes.
class PreparedJobTest : public ::testing::Test {
 protected:
  // Byte b of image i is i * 64 + b, cut to 8 bits. Two images therefore differ at every offset,
  // even where the values wrap, so a copy taken from the wrong image cannot compare equal.
  explicit PreparedJobTest(std::int32_t storageRows = 3) {
    for (int i = 0; i < 4; ++i) {
      images[i].resize(static_cast<std::size_t>(storageRows) * 16);
      for (std::size_t b = 0; b < images[i].size(); ++b) {
        images[i][b] = static_cast<std::uint8_t>(i * 64 + b);
      }
    }
  }

  // The images are sized once in the constructor, so these pointers stay valid and can serve as
  // map keys for the whole test.
  void* address(int image) { return image == kNoPixels ? nullptr : images[image].data(); }

  // A job on the fake device whose frames are the given images, at times 10, 11, ...
  PreparedJob job(const std::vector<int>& frames, std::int32_t storageRows = 3) {
    ProcessJob job;
    job.device = device;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      job.frames.push_back({static_cast<std::int64_t>(10 + i), address(frames[i])});
    }
    job.outputPixels = address(kOutput);
    // storageRows has to match the value the fixture was constructed with; a larger one would
    // describe more bytes than the images own.
    job.sourceDesc = frameDesc(storageRows);
    job.outputDesc = frameDesc(storageRows);
    job.instanceId = 77;
    job.auxValue = 5;
    job.memoryKind = kMemoryDevice;
    return PreparedJob(job);
  }

  std::shared_ptr<test::FakeGpuDevice> device = std::make_shared<test::FakeGpuDevice>();
  HostBytes images[4];
};

void expectNoFallback(const PreparedJob& job) {
  EXPECT_EQ(job.fallbackDevice, nullptr);
  EXPECT_EQ(job.fallbackOutput, nullptr);
  EXPECT_TRUE(job.bufferMap.empty());
}

TEST_F(PreparedJobTest, TheFallbackCopiesEachDistinctImageOnceOrLeavesNothingSet) {
  struct Case {
    std::string name;
    std::vector<int> frames;
    // Counted from 1 in read order. The output is read first, so 1 fails the output and 4 fails
    // the third frame of {1, 2, 3}.
    int failReadAt;  // 0: every read succeeds
    bool prepared;
    // Includes the output's read and a failing one: {1, 2, 1} needs the output, image 1 and image
    // 2, which makes 3.
    int reads;
  };
  const std::vector<Case> cases{
      {"three distinct frames", {1, 2, 3}, 0, true, 4},
      {"a frame that is the output shares its copy", {kOutput, 1}, 0, true, 2},
      {"a repeated frame is copied once", {1, 2, 1}, 0, true, 3},
      {"a frame without pixels gets no copy", {1, kNoPixels}, 0, true, 2},
      {"the output cannot be read", {1, 2}, 1, false, 1},
      {"the last frame cannot be read", {1, 2, 3}, 4, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one device, so the count has to start again for each.
    device->reads = 0;
    device->failReadAt = c.failReadAt;
    PreparedJob prepared = job(c.frames);

    ASSERT_EQ(prepareCpuFallback(prepared), c.prepared);
    EXPECT_EQ(device->reads, c.reads);
    if (!c.prepared) {
      expectNoFallback(prepared);
      continue;
    }
    const auto* cpu = dynamic_cast<parallelsdk::xCPUDevice*>(prepared.fallbackDevice.get());
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->mode(), 0);
    EXPECT_EQ(prepared.fallbackKey, kCpuPoolKey);
    ASSERT_NE(prepared.fallbackOutput, nullptr);
    EXPECT_EQ(*prepared.fallbackOutput, images[kOutput]);

    std::set<int> copied;
    for (const int frame : c.frames) {
      if (frame == kNoPixels) continue;
      copied.insert(frame);
      const std::shared_ptr<HostBytes>& copy = prepared.bufferMap.at(address(frame));
      EXPECT_EQ(*copy, images[frame]);
      // Equal bytes in different storage show a real copy, not the image's own address handed on.
      EXPECT_NE(copy->data(), images[frame].data());
      if (frame == kOutput) {
        // Compares the pointers, not the bytes: the frame and the output must share one buffer.
        EXPECT_EQ(copy, prepared.fallbackOutput);
      }
    }
    // Catches surplus entries, such as one for a null frame. For {1, 2, 3} the map holds 3 copies
    // although 4 reads were made, because the output's copy is in the map only when a frame uses
    // that image.
    EXPECT_EQ(prepared.bufferMap.size(), copied.size());
  }
}

TEST_F(PreparedJobTest, AJobWithNothingToReadHasNoFallback) {
  struct Case {
    std::string name;
    void (*spoil)(PreparedJob&);
  };
  const std::vector<Case> cases{
      {"no device", [](PreparedJob& j) { j.device.reset(); }},
      {"no output pixels", [](PreparedJob& j) { j.outputPixels = nullptr; }},
      {"an output without rows",
       [](PreparedJob& j) { j.outputDesc.height = j.outputDesc.storageRows = 0; }},
      {"a negative source pitch", [](PreparedJob& j) { j.sourceDesc.pitch = -16; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->reads = 0;
    PreparedJob prepared = job({1, 2});
    // Spoiled after job() has built it, so each case differs from a preparable job in one respect.
    c.spoil(prepared);
    EXPECT_FALSE(prepareCpuFallback(prepared));
    expectNoFallback(prepared);
  }
}

// Bottom-up images whose storage has more rows than the image: a run binds every storage
// row, so the host copies must hold them all.
class TallStorageTest : public PreparedJobTest {
 protected:
  // Five storage rows of 16 bytes give 80 bytes per image, while the three visible rows take only
  // 48.
  TallStorageTest() : PreparedJobTest(5) {}
};

TEST_F(TallStorageTest, TheCopiesHoldEveryByteARunBinds) {
  PreparedJob prepared = job({kOutput, 1}, 5);
  ASSERT_TRUE(prepareCpuFallback(prepared));

  // frameBytes gives the size a run binds for this description, so a copy of the visible rows
  // alone would be too short.
  filter::FrameSource bound;
  bound.desc = prepared.outputDesc;
  EXPECT_EQ(prepared.fallbackOutput->size(), filter::frameBytes(bound));
  EXPECT_EQ(*prepared.bufferMap.at(address(1)), images[1]);
}

TEST_F(PreparedJobTest, FrameEntriesCarryTheJobFramesWithTheirContexts) {
  enum class From { job, copy, none };
  struct Pixels {
    From from;
    int image;
  };
  struct Case {
    std::string name;
    std::vector<int> frames;
    bool fallback;   // prepare the CPU fallback first
    int dropCopyOf;  // an image whose host copy is taken out of the map again; kNoPixels: none
    // Must equal the number of frames; a mismatch in either direction yields no entries.
    std::size_t contexts;
    std::vector<Pixels> pixels;  // per entry; none: no entries at all
  };
  const std::vector<Case> cases{
      {"without a buffer map, the job's addresses", {1, 2, 3}, false, kNoPixels, 3,
       {{From::job, 1}, {From::job, 2}, {From::job, 3}}},
      {"with a buffer map, the host copies", {1, 2, 3}, true, kNoPixels, 3,
       {{From::copy, 1}, {From::copy, 2}, {From::copy, 3}}},
      {"a frame that is the output reads the output's copy", {1, kOutput}, true, kNoPixels, 2,
       {{From::copy, 1}, {From::copy, kOutput}}},
      {"a frame the map holds no copy of has no pixels", {1, 2}, true, 2, 2,
       {{From::copy, 1}, {From::none, 0}}},
      {"fewer contexts than frames", {1, 2, 3}, false, kNoPixels, 2, {}},
      {"more contexts than frames", {1}, true, kNoPixels, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreparedJob prepared = job(c.frames);
    if (c.fallback) {
      ASSERT_TRUE(prepareCpuFallback(prepared));
    }
    // Erasing one copy leaves the map non-empty, so the frame must come out with null pixels
    // instead of falling back to the job's address.
    if (c.dropCopyOf != kNoPixels) prepared.bufferMap.erase(address(c.dropCopyOf));
    for (std::size_t i = 0; i < c.contexts; ++i) {
      // Separate objects, so the pointer comparison below also proves that contexts are paired
      // with frames in order.
      prepared.contexts.push_back(std::make_shared<filter::vContext>());
    }
    prepared.sharedContext = std::make_shared<filter::vContext>();

    const std::vector<FrameEntry> entries = buildFrameSources(prepared, 1);

    // Stops the test on a wrong count, since the loop indexes the expected pixels, frames and
    // contexts by entry.
    ASSERT_EQ(entries.size(), c.pixels.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(i);
      const FrameEntry& entry = entries[i];
      const Pixels& expected = c.pixels[i];
      switch (expected.from) {
        case From::job: EXPECT_EQ(entry.pixels, address(expected.image)); break;
        case From::copy:
          EXPECT_EQ(entry.pixels, prepared.bufferMap.at(address(expected.image))->data());
          break;
        case From::none: EXPECT_EQ(entry.pixels, nullptr); break;
      }
      EXPECT_EQ(entry.index.width, 4);
      EXPECT_EQ(entry.index.height, 3);
      EXPECT_EQ(entry.index.instance, 77);
      EXPECT_EQ(entry.index.time, prepared.frames[i].time);
      EXPECT_EQ(entry.desc, prepared.sourceDesc);
      EXPECT_EQ(entry.memoryKind, kMemoryDevice);
      EXPECT_EQ(entry.deviceMemory, 1);  // as given, not the job's
      EXPECT_EQ(entry.context, prepared.contexts[i]);
      // Only the first entry carries the shared context; later ones hold null.
      EXPECT_EQ(entry.sharedContext, i == 0 ? prepared.sharedContext : nullptr);
      EXPECT_EQ(entry.auxValue, 5);
    }
  }
}

}  // namespace
}  // namespace pluginroot
