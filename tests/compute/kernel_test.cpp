// Copyright Quorvane. All rights reserved.
#include "compute/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/registry.h"
#include "support/assertion_capture.h"
#include "test_bodies.h"
#include "util/fnv1a.h"

namespace parallelsdk {
namespace {

constexpr const char* kBaseSource =
    "plugins\\filter\\PluginBase\\QvFilter2\\parallelsdk2\\parallelsdk2.base";

class KernelCallTest : public ::testing::Test {
 protected:
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
  // Initialized from device, so it must stay declared after it; members are initialized in
  // declaration order.
  std::unique_ptr<xKernel> kernel = device->createKernel();
};

// Calls are kept under the keys 0, 1 and so on, even when the same function is named twice. The
// first reference is used after the second call was added, so the queue must not move its elements
// when it grows.
TEST_F(KernelCallTest, CallsAreQueuedInOrderUnderTheirKeys) {
  xKernelCall& first = kernel->call(test::kWriteRow);
  xKernelCall& second = kernel->call(test::kWriteRow);
  ASSERT_EQ(kernel->calls().size(), 2u);
  EXPECT_EQ(&kernel->calls().at(0), &first);
  EXPECT_EQ(&kernel->calls().at(1), &second);
  for (const auto* c : {&first, &second}) {
    // The public name resolves to this internal name through the catalogue that main() registers
    // before the tests run.
    EXPECT_EQ(c->internalName, "func_0");
    EXPECT_EQ(c->publicName, test::kWriteRow);
    EXPECT_EQ(c->owner, kernel.get());
    EXPECT_EQ(c->rows, 0);
    EXPECT_EQ(c->columns, 0);
    EXPECT_TRUE(c->args.empty());
  }
}

TEST_F(KernelCallTest, ArgumentBuilders) {
  xImageDesc d;
  d.width = 4;
  d.height = 2;
  d.pitch = 16;
  d.pixelSize = 4;
  auto image = device->createImage(d);
  // An argument refers to its image weakly, so the test keeps a shared owner for as long as it
  // wants lock() to succeed.
  std::shared_ptr<xImage> shared = std::move(image);
  std::shared_ptr<xBuffer> buffer = device->createBuffer(8);
  xImageDesc window = d;
  window.x = 1;
  struct Settings {
    std::int32_t a, b;
  } settings{7, 9};

  // The builders return the call itself, so the arguments land in args in chain order, and the
  // index used in the checks below is the position in this chain.
  xKernelCall& call = kernel->call(test::kFlipRows)
                          .argImage(shared, true)
                          .argImage(nullptr, false)
                          .argView({shared, window}, false)
                          .argBuffer(buffer, true)
                          .argBytes(settings)
                          .argInt32(-3)
                          .argFloat(0.5f);
  shared->desc().height = 99;  // the kernel sees the descriptor as it was when added
  settings.a = 0;              // and the settings block as it was

  ASSERT_EQ(call.args.size(), 7u);
  const auto& in = std::get<kArgImage>(call.args[0].value);
  EXPECT_EQ(call.args[0].input, 1);
  EXPECT_EQ(in.image.lock(), shared);
  EXPECT_EQ(in.desc.height, 2);

  // A null image still takes up an argument slot, with an expired reference and a default
  // descriptor, so the positions of later arguments do not shift.
  const auto& none = std::get<kArgImage>(call.args[1].value);
  EXPECT_EQ(call.args[1].input, 0);
  EXPECT_TRUE(none.image.expired());
  EXPECT_EQ(none.desc, xImageDesc{});
  EXPECT_EQ(none.desc.planes, 1);

  // argView stores the window given with the image, here x = 1, and not the image's own
  // descriptor.
  EXPECT_EQ(std::get<kArgImage>(call.args[2].value).desc, window);
  EXPECT_EQ(std::get<kArgBuffer>(call.args[3].value).lock(), buffer);
  EXPECT_EQ(call.args[3].input, 1);

  const auto& bytes = std::get<kArgBytes>(call.args[4].value);
  ASSERT_EQ(bytes.size(), sizeof(Settings));
  // The block is stored as raw bytes, so it is copied into a Settings object instead of being read
  // through a cast pointer, which would depend on alignment.
  Settings copied;
  std::memcpy(&copied, bytes.data(), sizeof copied);
  EXPECT_EQ(copied.a, 7);
  EXPECT_EQ(copied.b, 9);
  EXPECT_EQ(call.args[4].input, 0);

  EXPECT_EQ(std::get<kArgInt32>(call.args[5].value), -3);
  EXPECT_EQ(std::get<kArgFloat>(call.args[6].value), 0.5f);
}

// A refused name still returns a usable call object, so a chain of builders needs no check in the
// middle. What is set on it does not reach the queue; the refusal is remembered and makes the next
// execute() return false, even though an accepted call was queued before it.
TEST_F(KernelCallTest, UndeclaredNameIsRefusedAndFailsTheNextExecution) {
  qv::test::AssertionCapture capture;
  kernel->call(test::kStamp).argBytes(std::int32_t{1}).rows = 0;
  xKernelCall& refused = kernel->call("process_neverDeclared")
                             .argImage(nullptr, true)
                             .argBytes(std::int32_t{5});
  refused.rows = 10;
  refused.columns = 10;

  const auto reports = capture.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Function is not declared");
  EXPECT_EQ(reports[0].source, kBaseSource);
  EXPECT_EQ(reports[0].line, 468);
  EXPECT_EQ(kernel->calls().size(), 1u) << "nothing queued for the refused name";

  EXPECT_FALSE(kernel->execute());
  EXPECT_TRUE(kernel->execute()) << "the refusal fails one execution only";
}

// Declaring a name is not enough: the device must also have a body for the internal name, and
// func_999 has none. This is a second refusal with its own message and line, and it too fails the
// execution.
TEST_F(KernelCallTest, NameTheDeviceCannotRunIsRefused) {
  const char* name = "process_declaredWithoutBody";
  const std::uint64_t hash = qv::util::fnv1a64(name);
  declareFunction(hash, "func_999");
  qv::test::AssertionCapture capture;
  kernel->call(name).argInt32(1);
  const auto reports = capture.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Invalid function name");
  EXPECT_EQ(reports[0].source, kBaseSource);
  EXPECT_EQ(reports[0].line, 471);
  EXPECT_TRUE(kernel->calls().empty());
  EXPECT_FALSE(kernel->execute());
  // The declaration went into a table that outlives this test, so the entry is taken out again for
  // the tests that follow.
  _names.erase(hash);
}

TEST_F(KernelCallTest, ExecutionEmptiesTheQueueAndRestartsTheIndices) {
  kernel->call(test::kWriteRow);
  ASSERT_TRUE(kernel->execute());
  EXPECT_TRUE(kernel->calls().empty());
  kernel->call(test::kWriteRow);
  // The new call gets key 0 instead of 1. Code that maps a key to a position, such as pyramid
  // levels, can rely on this after each execution.
  EXPECT_EQ(kernel->calls().begin()->first, 0u);
}

TEST_F(KernelCallTest, NamedImagesLiveWithTheQueue) {
  xImageDesc desc;
  desc.width = 4;
  desc.height = 3;
  desc.pixelSize = 8;
  desc.pitch = laidOutPitch(4, 8);
  const auto zeroed = kernel->namedImage(true, "sums", desc);
  ASSERT_NE(zeroed, nullptr);
  const auto* bytes = static_cast<const std::uint8_t*>(zeroed->storage()->data());
  // Four pixels of 8 bytes give a pitch of 32, so the 3 rows cover 96 bytes, and each one must
  // have been cleared.
  EXPECT_TRUE(std::all_of(bytes, bytes + 3 * desc.pitch, [](std::uint8_t b) { return b == 0; }));
  // When the name is already known, the descriptor passed in is ignored, even an empty one, so
  // callers cannot count on getting the size they asked for.
  EXPECT_EQ(kernel->namedImage(false, "sums", xImageDesc{}), zeroed);  // stored image wins
  const auto temp = kernel->tempImageAt(3, desc);
  EXPECT_NE(temp, zeroed);
  // Temporary images share the table of named ones under "temp_" plus the index. A caller who
  // picks such a name gets the temporary image.
  EXPECT_EQ(kernel->namedImage(false, "temp_3", desc), temp);
  // The kernel does not keep the device alive. Stored images are still returned afterwards, but a
  // new index needs an allocation and yields null.
  device.reset();
  EXPECT_EQ(kernel->tempImageAt(3, desc), temp);   // still kept
  EXPECT_EQ(kernel->tempImageAt(4, desc), nullptr);  // nothing can make a new one
}

TEST_F(KernelCallTest, KeptImagesAreCountedAndTheFirstUnderAKeyStays) {
  xImageDesc desc;
  desc.width = 2;
  desc.height = 2;
  desc.pixelSize = 4;
  desc.pitch = laidOutPitch(2, 4);
  EXPECT_EQ(kernel->namedImageCount(), 0u);
  // Holding only a weak pointer proves that the kernel owns the image: the returned shared pointer
  // is a temporary that ends with this statement.
  std::weak_ptr<xImage> first = kernel->keepNamedImage("kept", device->createImage(desc));
  ASSERT_FALSE(first.expired()) << "kept although the caller holds no reference";
  const std::shared_ptr<xImage> other = device->createImage(desc);
  EXPECT_EQ(kernel->keepNamedImage("kept", other), first.lock());
  EXPECT_EQ(kernel->keepNamedImage("none", nullptr), nullptr);
  kernel->tempImageAt(0, desc);
  // The two are "kept" and the temporary image; neither the second image under "kept" nor the null
  // one added an entry.
  EXPECT_EQ(kernel->namedImageCount(), 2u);
}

TEST_F(KernelCallTest, KeptBuffersLiveWithTheQueue) {
  const std::uint32_t table[3] = {7, 8, 9};
  // The test holds both buffers weakly, so they survive only through the kernel. This matters to
  // callers because a call's buffer argument is itself only a weak reference.
  std::weak_ptr<xBuffer> uploaded = uploadKernelTable(*kernel, table, sizeof table);
  std::weak_ptr<xBuffer> scratch = allocateKernelTempBuffer(*kernel, 40);
  ASSERT_FALSE(uploaded.expired()) << "kept although the caller holds no reference";
  ASSERT_FALSE(scratch.expired());
  EXPECT_EQ(uploaded.lock()->size(), sizeof table);
  EXPECT_EQ(std::memcmp(uploaded.lock()->data(), table, sizeof table), 0);
  EXPECT_NE(uploaded.lock()->data(), table) << "a copy, not a view of the caller's bytes";
  EXPECT_EQ(scratch.lock()->size(), 40u);
  ASSERT_EQ(kernel->keptBuffers().size(), 2u);
  EXPECT_EQ(kernel->keptBuffers()[0], uploaded.lock());
  EXPECT_EQ(kernel->keptBuffers()[1], scratch.lock());

  // Destroying the kernel releases the buffers, so they must not be used through raw pointers
  // beyond its life.
  kernel.reset();
  EXPECT_TRUE(uploaded.expired());
  EXPECT_TRUE(scratch.expired());
}

// A null source, a size of 0 and a device that is gone each give null and leave the kept list as
// it was, so a failed creation cannot put a null entry in it.
TEST_F(KernelCallTest, KeptBuffersThatCannotBeMadeAreNull) {
  const std::uint32_t table[2] = {1, 2};
  EXPECT_EQ(uploadKernelTable(*kernel, nullptr, 8), nullptr);
  EXPECT_EQ(allocateKernelTempBuffer(*kernel, 0), nullptr);
  EXPECT_TRUE(kernel->keptBuffers().empty()) << "nothing kept for a failed creation";
  device.reset();
  EXPECT_EQ(uploadKernelTable(*kernel, table, sizeof table), nullptr);
  EXPECT_EQ(allocateKernelTempBuffer(*kernel, 16), nullptr);
  EXPECT_TRUE(kernel->keptBuffers().empty());
}

}  // namespace
}  // namespace parallelsdk
