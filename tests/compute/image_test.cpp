// Copyright Quorvane. All rights reserved.
#include "compute/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "compute/cpu_device.h"

namespace parallelsdk {
namespace {

// The pitch comes from laidOutPitch, so sizes expected below use the padded row: width 5 at 8
// bytes a pixel takes 48 bytes, not 40.
xImageDesc imageDesc(int width, int height, int pixelSize = 4) {
  xImageDesc d;
  d.width = width;
  d.height = height;
  d.pixelSize = pixelSize;
  d.pitch = laidOutPitch(width, pixelSize);
  d.format = kFormatRGBA;
  return d;
}

// An allocator that records what it was asked for and gives a small real buffer, or none.
struct RecordingAllocator {
  // Points at a variable of the test, because the functor is handed over by value inside a
  // BufferFunction and its call operator is const. The variable must outlive the image that holds
  // the allocator.
  std::uint64_t* asked;
  bool give;
  std::unique_ptr<xBuffer> operator()(std::uint64_t bytes) const {
    *asked = bytes;
    // The buffer has 16 bytes whatever was asked for, so tests can request large sizes without
    // using the memory. The image accepts it without comparing sizes.
    return give ? std::make_unique<xDataBuffer>(std::uint64_t{16}) : nullptr;
  }
};

class ImageTest : public ::testing::Test {
 protected:
  // Shared ownership is required here: a device without a shared owner cannot create images that
  // allocate, as the unshared case below shows.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
};

// Two planes of three rows at a pitch of 48 make 288 bytes. allocatedRows counts the rows of one
// plane, so it is 3 and not 6.
TEST_F(ImageTest, CreateImageAllocatesPlanesTimesPitchTimesHeight) {
  xImageDesc d = imageDesc(5, 3, 8);
  d.planes = 2;
  const auto image = device->createImage(d);
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->storage());
  EXPECT_EQ(image->storage()->size(), 2u * 48u * 3u);
  EXPECT_EQ(image->allocatedRows(), 3);
  EXPECT_EQ(image->desc(), d);
}

// Height 0 is a valid, empty image: creation succeeds without storage. A pitch of 0 with a nonzero
// height is treated differently and fails creation, as the next test checks.
TEST_F(ImageTest, CreateImageOfHeightZeroHasNoStorage) {
  const auto image = device->createImage(imageDesc(4, 0));
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->storage());
  EXPECT_EQ(image->allocatedRows(), 0);
}

TEST_F(ImageTest, CreateImageFailsWhenNothingCanBeAllocated) {
  xCPUDevice unshared(0);  // no shared owner, so images cannot reach it to allocate
  EXPECT_FALSE(unshared.createImage(imageDesc(4, 4)));
  EXPECT_FALSE(device->createImage(imageDesc(0, 4)));  // a pitch of 0 needs 0 bytes
}

// 65536 * 40000 = 2621440000 is above the signed 32-bit limit of 2147483647, and three planes at
// 7864320000 exceed the unsigned one too. A product formed in 32 bits anywhere along the way would
// show up in the recorded size.
TEST(Image, StorageOf2GiBOrMoreIsSizedAtFullWidth) {
  xImageDesc d = imageDesc(16384, 40000, 4);  // 65536 bytes a row
  std::uint64_t asked = 0;
  xImage image(d);
  // setAllocator calls the allocator at once and returns whether storage resulted, which is why
  // asked can be checked without a call to allocate().
  EXPECT_FALSE(image.setAllocator(xImage::BufferFunction(RecordingAllocator{&asked, false})));
  EXPECT_EQ(asked, 2621440000ULL);
  EXPECT_EQ(image.allocatedRows(), 40000);  // kept even though nothing was given
  EXPECT_FALSE(image.storage());

  d.planes = 3;
  xImage planes(d);
  planes.setAllocator(xImage::BufferFunction(RecordingAllocator{&asked, false}));
  EXPECT_EQ(asked, 7864320000ULL);
}

// allocatedRows follows the storage, not the descriptor: all three images have height 4, but only
// the one given a real buffer reports 4 rows. Passing a null buffer equals passing none.
TEST(Image, ConstructionFromABuffer) {
  const xImage bare(imageDesc(4, 4));
  EXPECT_FALSE(bare.storage());
  EXPECT_EQ(bare.allocatedRows(), 0);

  const xImage bound(imageDesc(4, 4), std::make_unique<xDataBuffer>(std::uint64_t{64}));
  EXPECT_TRUE(bound.storage());
  EXPECT_EQ(bound.allocatedRows(), 4);

  const xImage none(imageDesc(4, 4), nullptr);
  EXPECT_FALSE(none.storage());
  EXPECT_EQ(none.allocatedRows(), 0);
}

TEST(Image, SetStorage) {
  std::uint64_t asked = 0;
  xImage image(imageDesc(4, 4));
  ASSERT_TRUE(image.setAllocator(xImage::BufferFunction(RecordingAllocator{&asked, true})));

  // An empty buffer leaves the image without storage but with its allocator.
  EXPECT_FALSE(image.setStorage(nullptr));
  EXPECT_FALSE(image.storage());
  EXPECT_EQ(image.allocatedRows(), 0);
  // setAllocator has already recorded a size, so the variable is cleared to prove that the 64
  // bytes, pitch 16 times 4 rows, come from this allocate() call.
  asked = 0;
  EXPECT_TRUE(image.allocate());
  EXPECT_EQ(asked, 64u);

  // A real buffer binds the image and drops the allocator.
  std::array<std::uint8_t, 64> frame = {};
  EXPECT_TRUE(image.setStorage(std::make_unique<xWrapperBuffer>(frame.data(), frame.size())));
  EXPECT_EQ(image.storage()->data(), frame.data());
  EXPECT_EQ(image.allocatedRows(), 4);
  // With the allocator dropped, allocate() fails, and it also lets go of the storage that was
  // bound. Calling it on an image over foreign memory therefore loses the binding.
  EXPECT_FALSE(image.allocate());
  EXPECT_FALSE(image.storage());
}

TEST(Image, ReleaseStorage) {
  xImage image(imageDesc(4, 4), std::make_unique<xDataBuffer>(std::uint64_t{64}));
  image.releaseStorage();
  EXPECT_FALSE(image.storage());
  EXPECT_EQ(image.allocatedRows(), 0);
}

TEST(Image, WriteAndZeroGoToTheStorage) {
  std::array<std::uint8_t, 8> frame = {};
  // The wrapper covers 6 of the frame's 8 bytes. The 8-byte write must be cut to the buffer's
  // size, which leaves the last two bytes at 0.
  xImage image(imageDesc(2, 1), std::make_unique<xWrapperBuffer>(frame.data(), 6));
  const std::array<std::uint8_t, 8> source = {1, 2, 3, 4, 5, 6, 7, 8};
  image.write(source.data(), source.size());
  EXPECT_EQ(frame, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 0, 0}));
  image.zero();
  EXPECT_EQ(frame, (std::array<std::uint8_t, 8>{}));

  // Without storage both calls must simply return; the test passes by not crashing.
  xImage bare(imageDesc(2, 1));
  bare.write(source.data(), source.size());
  bare.zero();
}

// The four ways to copy differ in whether the bytes are shared: keep and view point at the same
// storage, clone and copyTo have their own. None of them can allocate again, so a copy's storage
// cannot be replaced through the source's allocator.
TEST_F(ImageTest, CopiesCarryDescAndRowsButNotTheAllocator) {
  auto image = device->createImage(imageDesc(2, 2));
  ASSERT_TRUE(image);
  const std::array<std::uint8_t, 16> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  image->write(pixels.data(), pixels.size());
  image->desc().width = 1;  // a descriptor changed after allocation travels with the copies

  struct Case {
    const char* what;
    std::unique_ptr<xImage> copy;
    bool sharesBytes;
  };
  Case cases[] = {
      {"clone", image->clone(), false},
      {"keep", image->keep(), true},
      {"view", image->view(), true},
      {"copyTo", image->copyTo(device), false},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(c.copy) << c.what;
    EXPECT_EQ(c.copy->desc(), image->desc()) << c.what;
    // Two rows were allocated, and the count must be carried over as it is, along with the edited
    // width of 1.
    EXPECT_EQ(c.copy->allocatedRows(), 2) << c.what;
    EXPECT_EQ(c.copy->storage()->data() == image->storage()->data(), c.sharesBytes) << c.what;
    EXPECT_EQ(std::memcmp(c.copy->storage()->data(), pixels.data(), 16), 0) << c.what;
    EXPECT_FALSE(c.copy->allocate()) << c.what << " has no allocator";
  }
}

// A view needs only the descriptor, so it is the one copy that succeeds without storage. Callers
// must check the view's storage before using it.
TEST_F(ImageTest, CopiesOfAnImageWithoutStorage) {
  const xImage bare(imageDesc(4, 4));
  EXPECT_FALSE(bare.clone());
  EXPECT_FALSE(bare.keep());
  EXPECT_FALSE(bare.copyTo(device));
  const auto view = bare.view();
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->storage());
}

TEST_F(ImageTest, CopyToAGoneDeviceIsEmpty) {
  const auto image = device->createImage(imageDesc(4, 4));
  // The fixture holds the device's shared owner, so a weak pointer is taken first; after the reset
  // it still names the device without keeping it alive. copyTo must then return an empty result.
  const std::weak_ptr<xDevice> gone = device;
  device.reset();
  EXPECT_FALSE(image->copyTo(gone));
}

TEST_F(ImageTest, MoveTransfersEverything) {
  auto image = device->createImage(imageDesc(3, 2));
  // The address is taken before the move, since the source may not be used for it afterwards. It
  // is compared before allocate() runs, because that call asks for new storage.
  void* bytes = image->storage()->data();
  xImage moved(std::move(*image));
  EXPECT_EQ(moved.storage()->data(), bytes);
  EXPECT_EQ(moved.allocatedRows(), 2);
  EXPECT_EQ(moved.desc().width, 3);
  EXPECT_TRUE(moved.allocate());  // the device allocator came along

  xImage assigned(imageDesc(1, 1));
  assigned = std::move(moved);
  EXPECT_EQ(assigned.desc().width, 3);
  EXPECT_TRUE(assigned.allocate());
}

}  // namespace
}  // namespace parallelsdk
