// Copyright Quorvane. All rights reserved.
#include "compute/buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>

#include "compute/cpu_device.h"

namespace parallelsdk {
namespace {

// Gives the bytes 1 to 8, so a value tells its own position: index 7 holds 8.
std::array<std::uint8_t, 8> counting() {
  std::array<std::uint8_t, 8> bytes;
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

TEST(Buffer, WriteCopiesAtMostSizeBytes) {
  struct Case {
    const char* what;
    bool nullSource;
    std::uint64_t length;
    std::array<std::uint8_t, 6> expected;  // 4-byte buffer inside 6 bytes of memory
  };
  const Case cases[] = {
      {"longer than the buffer", false, 8, {1, 2, 3, 4, 0xEE, 0xEE}},
      {"shorter than the buffer", false, 2, {1, 2, 0, 0, 0xEE, 0xEE}},
      {"null source", true, 4, {0, 0, 0, 0, 0xEE, 0xEE}},
      {"zero length", false, 0, {0, 0, 0, 0, 0xEE, 0xEE}},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 6> memory = {0, 0, 0, 0, 0xEE, 0xEE};
    // The wrapper is told of 4 of the 6 bytes. A write of 8 must stop after 4, and the two 0xEE
    // bytes behind show any overrun.
    xWrapperBuffer buffer(memory.data(), 4);
    const auto source = counting();
    buffer.write(c.nullSource ? nullptr : source.data(), c.length);
    EXPECT_EQ(memory, c.expected) << c.what;
  }
}

TEST(Buffer, ZeroFillsTheBytesAndIgnoresBuffersWithout) {
  auto bytes = counting();
  xWrapperBuffer buffer(bytes.data(), 4);
  buffer.zero();
  // The buffer covers 4 of the 8 bytes, so 5 to 8 must survive.
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0, 0, 0, 0, 5, 6, 7, 8}));
  xDataBuffer none(nullptr, 16);
  none.zero();  // nothing to fill, nothing to crash on
  // A wrapper over a null pointer with a claimed size of 16: zero and write must both do nothing.
  xWrapperBuffer nowhere(nullptr, 16);
  nowhere.zero();
  nowhere.write(bytes.data(), 4);
}

TEST(Buffer, DataBufferWithoutSourceOrSizeHoldsNothing) {
  const auto source = counting();
  // Size and pointer agree even when the arguments do not: null with a size of 8 gives size 0, so
  // a caller is not promised bytes that are not there.
  const xDataBuffer cases[] = {xDataBuffer(nullptr, 8), xDataBuffer(source.data(), 0),
                               xDataBuffer(std::uint64_t{0})};
  for (const auto& buffer : cases) {
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
  }
  const xDataBuffer copy(source.data(), 8);
  ASSERT_EQ(copy.size(), 8u);
  EXPECT_NE(copy.data(), source.data());
  EXPECT_EQ(std::memcmp(copy.data(), source.data(), 8), 0);
}

// What view and keep make of each kind of buffer, and whether the result keeps the bytes
// alive once the original buffer is gone.
TEST(Buffer, ViewAndKeepOfEachKind) {
  enum Kind { kData, kKeeper, kWrapper };
  struct Case {
    const char* what;
    Kind source;
    bool keep;
    Kind result;
  };
  const Case cases[] = {
      {"view of data", kData, false, kWrapper},    {"keep of data", kData, true, kKeeper},
      {"view of keeper", kKeeper, false, kKeeper}, {"keep of keeper", kKeeper, true, kKeeper},
      {"view of wrapper", kWrapper, false, kWrapper},
      {"keep of wrapper", kWrapper, true, kWrapper},
  };
  // Anything that is neither a data buffer nor a keeper counts as a wrapper, so a new kind of
  // buffer would need its own line here.
  const auto kindOf = [](const xBuffer& b) {
    if (dynamic_cast<const xDataBuffer*>(&b)) return kData;
    if (dynamic_cast<const xKeeperBuffer*>(&b)) return kKeeper;
    return kWrapper;
  };
  // Lives outside the loop because wrappers do not own their bytes and these must outlast them.
  auto external = counting();
  for (const auto& c : cases) {
    const auto bytes = counting();
    auto data = std::make_unique<xDataBuffer>(bytes.data(), 8);
    std::unique_ptr<xBuffer> source;
    if (c.source == kData) source = std::move(data);
    // The keeper is made from the data buffer, which stays alive beside it until the reset below;
    // in the data case the pointer has already been moved away and that reset does nothing.
    if (c.source == kKeeper) source = data->keep();
    if (c.source == kWrapper) source = std::make_unique<xWrapperBuffer>(external.data(), 8);
    const std::unique_ptr<xBuffer> result = c.keep ? source->keep() : source->view();
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(kindOf(*result), c.result) << c.what;
    // The same address means that view and keep share the bytes and do not copy them.
    EXPECT_EQ(result->data(), source->data()) << c.what;
    EXPECT_EQ(result->size(), 8u) << c.what;
    data.reset();
    // From here a view of a data buffer points at freed bytes, so the contents are read for
    // keepers alone.
    source.reset();
    if (c.result == kKeeper) {  // the bytes must have outlived every other owner
      EXPECT_EQ(static_cast<const std::uint8_t*>(result->data())[7], 8) << c.what;
    }
  }
}

TEST(Buffer, CloneCopiesTheBytes) {
  auto bytes = counting();
  const xWrapperBuffer wrapper(bytes.data(), 8);
  const std::unique_ptr<xBuffer> copy = wrapper.clone();
  ASSERT_TRUE(dynamic_cast<xDataBuffer*>(copy.get()));
  // Changing the original after the clone shows that the copy has its own bytes: it still holds 1.
  bytes[0] = 99;
  EXPECT_EQ(static_cast<const std::uint8_t*>(copy->data())[0], 1);
  EXPECT_EQ(copy->size(), 8u);

  const xWrapperBuffer nothing(nullptr, 0);
  // Cloning an empty wrapper gives an empty data buffer, not a null pointer.
  const std::unique_ptr<xBuffer> empty = nothing.clone();
  ASSERT_TRUE(dynamic_cast<xDataBuffer*>(empty.get()));
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_EQ(empty->data(), nullptr);
}

TEST(Buffer, CopyToNeedsALiveDevice) {
  const auto bytes = counting();
  const xDataBuffer buffer(bytes.data(), 8);
  auto device = std::make_shared<xCPUDevice>(1);
  const std::unique_ptr<xBuffer> copy = buffer.copyTo(device);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->data(), buffer.data());
  EXPECT_EQ(std::memcmp(copy->data(), bytes.data(), 8), 0);

  const std::weak_ptr<xDevice> gone = device;
  // Drops the last owner, so the weak reference has expired and copyTo must answer null.
  device.reset();
  EXPECT_FALSE(buffer.copyTo(gone));
}

}  // namespace
}  // namespace parallelsdk
