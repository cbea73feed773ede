// Copyright Quorvane. All rights reserved.
// The CUDA launcher against the fake driver: grid and block sizes, the bytes of every
// parameter kind, one synchronisation per execution, and the calls that must not run or
// that fail.
#include "compute/cuda/cuda_kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/cuda/cuda_buffer.h"
#include "compute/cuda/cuda_device.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/cuda/fake_driver/fake_driver.h"
#include "compute/cuda/test_ptx.h"
#include "compute/image.h"
#include "compute/pyramid.h"
#include "support/assertion_capture.h"
#include "compute/test_bodies.h"

namespace parallelsdk {
namespace {

using qv::test::DriverLibrary;
using qv::test::FakeLaunch;
using qv::test::fakeDriver;

// The fake stores and hands back contexts without dereferencing them, so any two distinct
// addresses are enough to tell the devices apart.
const auto kHostContext = reinterpret_cast<CUcontext>(0x1000);
const auto kOtherContext = reinterpret_cast<CUcontext>(0x2000);

// Rows are tightly packed: pitch is width times the 4-byte pixel, so a 16 x 16 image has a pitch
// of 64 and 16 storage rows. The other fields keep their defaults.
xImageDesc desc32(int width, int height) {
  xImageDesc d;
  d.width = width;
  d.height = height;
  d.pixelSize = 4;
  d.pitch = width * 4;
  d.storageRows = height;
  return d;
}

// The bytes are copied into a real object because a byte vector promises no alignment for Record.
// Record must be trivially copyable, and the size check ties the launched parameter to the exact
// layout.
template <class Record>
Record recordOf(const std::vector<std::uint8_t>& bytes) {
  Record r;
  EXPECT_EQ(bytes.size(), sizeof(Record));
  std::memcpy(&r, bytes.data(), sizeof(Record));
  return r;
}

// The downcast is unchecked, so the buffer must come from a CUDA device; a host buffer must not be
// passed here.
CUdeviceptr pointerOf(const xBuffer& buffer) {
  return static_cast<const xCUDABuffer&>(buffer).devicePointer();
}

class CudaKernelTest : public ::testing::Test {
 protected:
  // The order matters: the binding must be acquired before the device is built on it, and the
  // image, buffer and queue come from that device. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    // Call names resolve through the registry, which the effect's global start fills.
    xCPUDevice::buildKernelMap();
    ASSERT_TRUE(xCUDAModule::acquire());
    _device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
    ASSERT_TRUE(_device->isValid());
    _image = _device->createImage(desc32(16, 16));
    _buffer = _device->createBuffer(64);
    ASSERT_TRUE(_image && _buffer);
    _queue = _device->createKernel();
  }

  // Sets the launch size and returns the queued call, so that a test can chain its arguments in
  // the entry's parameter order.
  xKernelCall& queue(const char* name, std::int32_t rows, std::int32_t columns) {
    xKernelCall& call = _queue->call(name);
    call.rows = rows;
    call.columns = columns;
    return call;
  }
  // A row writer of that launch size over the test image.
  void queueWriteRow(std::int32_t rows, std::int32_t columns) {
    queue(test::kWriteRow, rows, columns).argImage(_image, false);
  }

  // Declared first so that it is destroyed last: the queue, buffer, image and device go while the
  // driver is still bound, and only then is the binding released and the record reset.
  DriverLibrary _library{QV_FAKE_CUDA_DRIVER};
  std::shared_ptr<xCUDADevice> _device;
  std::shared_ptr<xImage> _image;
  std::shared_ptr<xBuffer> _buffer;
  std::unique_ptr<xKernel> _queue;
};

// The grid is rows times columns divided by 32, rounded up. 7 x 9 gives 63 positions and 2 blocks,
// 33 x 1 also needs 2, and 1 x 32 fits exactly in 1.
TEST_F(CudaKernelTest, OneThreadPerPositionInBlocksOf32) {
  struct Case {
    std::int32_t rows, columns;
    unsigned int blocks;
  };
  const Case cases[] = {{100, 1, 4}, {10, 10, 4}, {1, 32, 1}, {33, 1, 2}, {7, 9, 2}, {1, 1, 1}};
  for (const Case& c : cases) {
    // The record accumulates over executions, so it is emptied for launches[0] to be this case's
    // launch.
    fakeDriver().launches.clear();
    queueWriteRow(c.rows, c.columns);
    EXPECT_TRUE(_queue->execute());
    ASSERT_EQ(fakeDriver().launches.size(), 1u) << c.rows << " x " << c.columns;
    const FakeLaunch& launch = fakeDriver().launches[0];
    EXPECT_EQ(launch.entry, "func_0");
    EXPECT_EQ((std::vector<unsigned>(launch.grid, launch.grid + 3)),
              (std::vector<unsigned>{c.blocks, 1, 1}))
        << c.rows << " x " << c.columns;
    EXPECT_EQ((std::vector<unsigned>(launch.block, launch.block + 3)),
              (std::vector<unsigned>{32, 1, 1}));
    // The launch asks for no dynamic shared memory, uses the default stream and passes its
    // arguments through the parameter array rather than the extra options.
    EXPECT_EQ(launch.sharedBytes, 0u);
    EXPECT_EQ(launch.stream, nullptr);
    EXPECT_FALSE(launch.extra);
    EXPECT_EQ(launch.context, kHostContext);
  }
}

// Every argument kind in its launch layout, then rows and columns.
TEST_F(CudaKernelTest, ParametersAreTheArgumentsByValueThenRowsAndColumns) {
  using Settings = test::xEveryKindSettings;
  // The view differs from the image in offset, width and format, so the comparison below can tell
  // whether the window or the image's own description was passed.
  xImageDesc window = _image->desc();
  window.x = 3;
  window.y = 2;
  window.width = 5;
  window.format = kFormatYCC;
  queue(test::kEveryKind, 3, 5)
      .argView(xImageArg{_image, window}, true)
      .argBuffer(_buffer, false)
      .argBytes(Settings{7, 0.5f, -1})
      .argInt32(-7)
      .argFloat(2.5f);
  ASSERT_TRUE(_queue->execute());
  ASSERT_EQ(fakeDriver().launches.size(), 1u);
  const std::vector<std::vector<std::uint8_t>>& p = fakeDriver().launches[0].params;
  // Five arguments plus rows and columns. The ASSERT also guards the indexing that follows.
  ASSERT_EQ(p.size(), 7u);

  const auto image = recordOf<TImageInfo>(p[0]);
  // The data pointer is the start of the storage even though the window begins at column 3, row 2;
  // the offset travels only in the description.
  EXPECT_EQ(image.data, pointerOf(*_image->storage()));
  EXPECT_EQ(image.allocatedRows, 16);
  EXPECT_EQ(image.desc, window);
  EXPECT_EQ(image.reserved, 0);
  const auto buffer = recordOf<TBufferInfo>(p[1]);
  EXPECT_EQ(buffer.data, pointerOf(*_buffer));
  EXPECT_EQ(buffer.size, 64);
  EXPECT_EQ(buffer.reserved, 0);
  const auto settings = recordOf<Settings>(p[2]);
  EXPECT_EQ(settings.a, 7);
  EXPECT_EQ(settings.b, 0.5f);
  EXPECT_EQ(settings.c, -1);
  EXPECT_EQ(recordOf<std::int32_t>(p[3]), -7);
  EXPECT_EQ(recordOf<float>(p[4]), 2.5f);
  EXPECT_EQ(recordOf<std::uint32_t>(p[5]), 3u);
  EXPECT_EQ(recordOf<std::uint32_t>(p[6]), 5u);
}

// Two of the four calls use the same entry with others between them, so a launcher that grouped
// calls by entry would produce a different list.
TEST_F(CudaKernelTest, LaunchesInQueueOrderAndSynchronisesOnce) {
  queueWriteRow(16, 16);
  queue(test::kCountRows, 16, 1).argBuffer(_buffer, false);
  queueWriteRow(8, 8);
  queue(test::kStamp, 1, 1).argBuffer(_buffer, false).argBytes(std::int32_t{5});
  EXPECT_TRUE(_queue->execute());
  std::vector<std::string> entries;
  for (const FakeLaunch& l : fakeDriver().launches) entries.push_back(l.entry);
  EXPECT_EQ(entries, (std::vector<std::string>{"func_0", "func_2", "func_0", "func_3"}));
  EXPECT_EQ(fakeDriver().count("cuCtxSynchronize"), 1);
  EXPECT_TRUE(_queue->calls().empty());
}

// Either dimension being zero makes the position count zero. Such a call is no failure: execute
// returns true and still synchronises once.
TEST_F(CudaKernelTest, CallsWithNothingToRunAreSkipped) {
  queueWriteRow(0, 16);
  queueWriteRow(16, 0);
  EXPECT_TRUE(_queue->execute());
  EXPECT_EQ(fakeDriver().count("cuLaunchKernel"), 0);
  EXPECT_EQ(fakeDriver().count("cuCtxSynchronize"), 1);
}

// A failure anywhere in an execution makes it report failure; it still synchronises once
// and empties the queue.
TEST_F(CudaKernelTest, AFailedLaunchOrSynchronisationFailsTheExecution) {
  for (const char* entry : {"cuLaunchKernel", "cuCtxSynchronize", "cuModuleGetFunction"}) {
    // Without these resets the previous round's injected failure would still apply and its
    // synchronisation would be counted again.
    fakeDriver().failing.clear();
    fakeDriver().calls.clear();
    queueWriteRow(4, 4);
    // Set after queueing, so the failure strikes inside execute. For cuModuleGetFunction this
    // relies on execute looking the function up again although earlier rounds already found it.
    // The value only has to be nonzero.
    fakeDriver().failing[entry] = 719;
    EXPECT_FALSE(_queue->execute()) << entry;
    EXPECT_EQ(fakeDriver().count("cuCtxSynchronize"), 1) << entry;
    EXPECT_TRUE(_queue->calls().empty()) << entry;
  }
}

// Arguments that would hand the entry point no device memory: reported, the call is not
// launched, the rest of the queue runs and the execution reports failure.
TEST_F(CudaKernelTest, ArgumentsWithoutDeviceMemoryRefuseTheirCall) {
  const auto cpu = std::make_shared<xCPUDevice>(1);
  struct Case {
    const char* label;
    // Queues the call; returns what must stay alive until the execution.
    std::function<std::shared_ptr<void>()> queueCall;
    const char* message;
    int line;
  };
  const Case cases[] = {
      {"image gone",
       [&] {
         // The queued call does not keep its image alive: this local is the last owner, so the
         // image is gone before execute runs. The empty return value leaves nothing to hold.
         std::shared_ptr<xImage> image = _device->createImage(desc32(4, 4));
         queue(test::kWriteRow, 4, 4).argImage(image, false);
         return std::shared_ptr<void>();
       },
       "image", 594},
      {"image in host memory",
       [&] {
         // Returning the image keeps it alive through the execution, so the refusal comes from
         // where its memory lives and not from its expiry.
         std::shared_ptr<xImage> image = cpu->createImage(desc32(4, 4));
         queue(test::kWriteRow, 4, 4).argImage(image, false);
         return std::shared_ptr<void>(image);
       },
       "image", 594},
      {"buffer gone",
       [&] {
         std::shared_ptr<xBuffer> buffer = _device->createBuffer(16);
         queue(test::kCountRows, 4, 1).argBuffer(buffer, false);
         return std::shared_ptr<void>();
       },
       "buffer", 576},
      {"buffer in host memory",
       [&] {
         std::shared_ptr<xBuffer> buffer = cpu->createBuffer(16);
         queue(test::kCountRows, 4, 1).argBuffer(buffer, false);
         return std::shared_ptr<void>(buffer);
       },
       "buffer", 576},
  };
  for (const Case& c : cases) {
    fakeDriver().launches.clear();
    const std::shared_ptr<void> alive = c.queueCall();
    // A valid call behind the bad one shows that a refusal does not stop the queue.
    queueWriteRow(2, 2);
    // Capturing starts after queueing, so the single report counted below comes from execute.
    qv::test::AssertionCapture capture;
    EXPECT_FALSE(_queue->execute()) << c.label;
    ASSERT_EQ(capture.reports().size(), 1u) << c.label;
    EXPECT_EQ(capture.reports()[0].message, c.message) << c.label;
    EXPECT_EQ(capture.reports()[0].line, c.line) << c.label;
    ASSERT_EQ(fakeDriver().launches.size(), 1u) << c.label;  // only the valid call
  }
}

// The stamp entry takes an output buffer and a 4-byte block. A call whose arguments are
// not those parameters would have its entry read what it was not given (past the end of a
// short block): reported, not launched, the rest of the queue runs and the execution
// reports failure.
TEST_F(CudaKernelTest, ArgumentsThatDifferFromTheEntryRefuseTheirCall) {
  struct Case {
    const char* label;
    std::function<void(xKernelCall&)> addArgs;
  };
  // The blocks of 2, 8 and 0 bytes miss the required 4. The int32 and float cases do have 4 bytes
  // and are still refused, so the kind of an argument is compared as well as its size, and so are
  // its direction and position.
  const Case cases[] = {
      {"short block", [&](xKernelCall& c) { c.argBuffer(_buffer, false).argBytes(std::int16_t{5}); }},
      {"long block", [&](xKernelCall& c) { c.argBuffer(_buffer, false).argBytes(std::int64_t{5}); }},
      {"empty block",
       [&](xKernelCall& c) { c.argBuffer(_buffer, false).argBytes(std::span<const std::uint8_t>()); }},
      {"missing block", [&](xKernelCall& c) { c.argBuffer(_buffer, false); }},
      {"no arguments", [](xKernelCall&) {}},
      {"surplus argument",
       [&](xKernelCall& c) { c.argBuffer(_buffer, false).argBytes(std::int32_t{5}).argInt32(1); }},
      {"float for the block", [&](xKernelCall& c) { c.argBuffer(_buffer, false).argFloat(5.0f); }},
      {"int32 for the block", [&](xKernelCall& c) { c.argBuffer(_buffer, false).argInt32(5); }},
      {"input buffer for output",
       [&](xKernelCall& c) { c.argBuffer(_buffer, true).argBytes(std::int32_t{5}); }},
      {"image for the buffer",
       [&](xKernelCall& c) { c.argImage(_image, false).argBytes(std::int32_t{5}); }},
      {"arguments swapped",
       [&](xKernelCall& c) { c.argBytes(std::int32_t{5}).argBuffer(_buffer, false); }},
  };
  for (const Case& c : cases) {
    fakeDriver().launches.clear();
    c.addArgs(queue(test::kStamp, 1, 1));
    queueWriteRow(2, 2);
    qv::test::AssertionCapture capture;
    EXPECT_FALSE(_queue->execute()) << c.label;
    // One report for each refused call, even when several parameters are wrong, as with no
    // arguments at all.
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"arguments do not match the entry"})
        << c.label;
    ASSERT_EQ(fakeDriver().launches.size(), 1u) << c.label;  // only the valid call
    EXPECT_EQ(fakeDriver().launches[0].entry, "func_0") << c.label;
  }
  // The same entry with its own parameters still launches.
  fakeDriver().launches.clear();
  // Launching after all those refusals shows that they leave no state behind in the queue or the
  // entry.
  queue(test::kStamp, 1, 1).argBuffer(_buffer, false).argBytes(std::int32_t{5});
  EXPECT_TRUE(_queue->execute());
  ASSERT_EQ(fakeDriver().launches.size(), 1u);
  EXPECT_EQ(fakeDriver().launches[0].entry, "func_3");
}

// An entry whose catalogue row declares no signature cannot be checked, so its calls are
// not launched.
TEST_F(CudaKernelTest, AnEntryWithoutSignatureIsNotLaunched) {
  queue(test::kUnsigned, 4, 4).argImage(_image, false);
  qv::test::AssertionCapture capture;
  EXPECT_FALSE(_queue->execute());
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"arguments do not match the entry"});
  EXPECT_EQ(fakeDriver().count("cuLaunchKernel"), 0);
}

TEST_F(CudaKernelTest, AKeyTheModuleLacksIsRefusedWhenQueued) {
  // Capturing starts before queueing here, because the unknown name is reported by the queueing
  // call itself.
  qv::test::AssertionCapture capture;
  queue(kScaleDownKernel, 1, 1);  // func_5: not in the test PTX
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"Invalid function name"});
  // The refusal is remembered: the execution fails although nothing reaches the driver.
  EXPECT_FALSE(_queue->execute());
  EXPECT_EQ(fakeDriver().count("cuLaunchKernel"), 0);
}

TEST_F(CudaKernelTest, ADeviceOfAnotherContextLaunchesInItsOwnContextAndModule) {
  const auto other = std::make_shared<xCUDADevice>(1, kOtherContext, test::kTestPtx);
  const std::shared_ptr<xImage> image = other->createImage(desc32(4, 4));
  // This local hides the fixture's queue helper, so the launch size is set by hand below.
  const std::unique_ptr<xKernel> queue = other->createKernel();
  xKernelCall& call = queue->call(test::kWriteRow).argImage(image, false);
  call.rows = 4;
  call.columns = 4;
  // Makes the wrong context current, so the launch can only be recorded under kOtherContext if
  // execute switches to it.
  fakeDriver().current = kHostContext;
  EXPECT_TRUE(queue->execute());
  ASSERT_EQ(fakeDriver().launches.size(), 1u);
  EXPECT_EQ(fakeDriver().launches[0].context, kOtherContext);
  // The fixture's device loaded its module first, then this one; each load happened with its own
  // device's context current.
  EXPECT_EQ(fakeDriver().moduleContexts, (std::vector<CUcontext>{kHostContext, kOtherContext}));
}

// A plain TEST, since the fixture's SetUp requires a driver that loads.
TEST(CudaKernelWithoutDriver, ExecuteFails) {
  const DriverLibrary library("/nonexistent/libcuda.so.1");
  xCUDAModule::acquire();
  const auto device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  xCUDAKernel queue(device);
  EXPECT_FALSE(queue.verify("func_0"));
  // Even an empty queue fails to execute when there is no driver.
  EXPECT_FALSE(queue.execute());
}

}  // namespace
}  // namespace parallelsdk
