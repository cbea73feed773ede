// Copyright Quorvane. All rights reserved.
#include "compute/cpu_kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "support/assertion_capture.h"
#include "support/thread_starts.h"
#include "test_bodies.h"

namespace parallelsdk {
namespace {

// Exercises CPU kernel execution from the row splitting up to whole queues of calls. The helpers
// make images and buffers on a device and queue calls to the test bodies; execute() then runs the
// queue, and the tests read the results straight from host memory. Most tests run once for each of
// the modes 0, 1, 2 and 7, with the device owned by a shared_ptr, because a kernel whose device is
// gone or was never shared refuses to execute. The failure tests also pin down whether the queue
// is kept or used up, and which assertion is reported.
constexpr const char* kLauncherSource =
    "plugins\\filter\\PluginBase\\QvFilter2\\parallelsdk2\\cpu\\cpu";

// The expected height is rows divided by threads, held between 2 and 4096. So 1080 / 15 gives 72,
// while 100000 / 8 = 12500 is cut to 4096: 24 full chunks reach row 98304 and the 25th takes the
// remaining 1696 rows. Three rows on 15 threads become [0,2) and [2,3).
TEST(SplitRows, ChunkHeights) {
  struct Case {
    const char* what;
    std::int32_t rows;
    std::uint32_t threads;
    std::size_t chunks;
    std::int32_t height;     // of every chunk but the last
    std::int32_t lastBegin;  // the last chunk ends at rows
  };
  const Case cases[] = {
      {"1080 rows on 15 threads", 1080, 15, 15, 72, 1008},
      {"3 rows on 15 threads", 3, 15, 2, 2, 2},
      {"100000 rows on 8 threads", 100000, 8, 25, 4096, 98304},
      {"one thread is min(rows, 4096)", 1080, 1, 1, 1080, 0},
      {"one thread on a tall image", 10000, 1, 3, 4096, 8192},
      {"one row is one chunk", 1, 15, 1, 1, 0},
      {"0 rows", 0, 8, 0, 0, 0},
      {"negative rows", -5, 8, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::vector<xRowChunk> chunks = splitRows(c.rows, c.threads);
    ASSERT_EQ(chunks.size(), c.chunks) << c.what;
    // The cases with zero or negative rows end here, since back() on an empty vector is undefined.
    if (chunks.empty()) continue;
    // Each chunk starting at i * height and being height rows long means that there are no gaps or
    // overlaps; the last chunk is checked apart because it may be shorter, and must end exactly at
    // rows.
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].rowBegin, static_cast<std::int32_t>(i) * c.height) << c.what;
      EXPECT_EQ(chunks[i].rowEnd - chunks[i].rowBegin, c.height) << c.what;
    }
    EXPECT_EQ(chunks.back(), (xRowChunk{c.lastBegin, c.rows})) << c.what;
  }
}

// 32-bit pixels, 4 bytes a pixel, filled with a value no body writes.
constexpr std::uint32_t kUnwritten = 0xDEADBEEF;

// The fill runs over the whole storage, so any padding the pitch adds to a row is marked as well.
// A pixel that still holds the marker after an execution was never written.
std::shared_ptr<xImage> image32(xDevice& device, int width, int height) {
  xImageDesc d;
  d.width = width;
  d.height = height;
  d.pixelSize = 4;
  d.pitch = laidOutPitch(width, 4);
  std::shared_ptr<xImage> image = device.createImage(d);
  auto* words = static_cast<std::uint32_t*>(image->storage()->data());
  std::fill(words, words + image->storage()->size() / 4, kUnwritten);
  return image;
}

std::uint32_t pixel(const xImage& image, int row, int column) {
  const auto* bytes = static_cast<const std::uint8_t*>(image.storage()->data());
  // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to 32-bit
  // words. Indexing with row * width would go wrong as soon as the pitch is larger than width * 4.
  return reinterpret_cast<const std::uint32_t*>(bytes + row * image.desc().pitch)[column];
}

// The size is in bytes, not elements: callers multiply by 4 for int32 counters and by 8 for thread
// ids.
std::shared_ptr<xBuffer> zeroed(xDevice& device, std::uint64_t bytes) {
  std::shared_ptr<xBuffer> buffer = device.createBuffer(bytes);
  buffer->zero();
  return buffer;
}

const std::int32_t* ints(const std::shared_ptr<xBuffer>& buffer) {
  return static_cast<const std::int32_t*>(buffer->data());
}

// The body adds one to the int32 that belongs to its row, so counters needs at least rows * 4
// bytes. Queuing the call twice on one buffer makes each counter 2.
void queueCountRows(xKernel& kernel, const std::shared_ptr<xBuffer>& counters, int rows) {
  xKernelCall& call = kernel.call(test::kCountRows).argBuffer(counters, false);
  call.rows = rows;
  call.columns = 1;
}

// The log keeps the number of stamps in element 0 and the ids from element 1 on, in the order they
// ran. A log for n stamps therefore needs (n + 1) * 4 bytes. One row and one column make the body
// run once per call.
void queueStamp(xKernel& kernel, const std::shared_ptr<xBuffer>& log, std::int32_t id) {
  xKernelCall& call = kernel.call(test::kStamp).argBuffer(log, false).argBytes(id);
  call.rows = 1;
  call.columns = 1;
}

class ExecuteTest : public ::testing::TestWithParam<std::int32_t> {
 protected:
  // Declared before the kernel, which is created from it; members are initialised in this order
  // and destroyed in reverse. The shared_ptr is needed because execute() fails for a device that
  // none owns.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(GetParam());
  std::unique_ptr<xKernel> kernel = device->createKernel();
};

// The suffix turns the parameter into a readable test name, such as Mode7.
INSTANTIATE_TEST_SUITE_P(Modes, ExecuteTest, ::testing::Values(0, 1, 2, 7),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

// The row counts go from fewer rows than workers may exist to many chunks. A 0 would be a row left
// out, a 2 a row handed out twice. The same kernel serves all four rounds, with new counters each
// time.
TEST_P(ExecuteTest, EveryRowRunsExactlyOnce) {
  for (const int rows : {1, 3, 1080, 100000}) {
    const auto counters = zeroed(*device, rows * 4);
    queueCountRows(*kernel, counters, rows);
    ASSERT_TRUE(kernel->execute()) << rows;
    for (int r = 0; r < rows; ++r) ASSERT_EQ(ints(counters)[r], 1) << "row " << r << " of " << rows;
  }
}

TEST_P(ExecuteTest, SecondCallSeesTheFirstCallsWholeOutput) {
  // Large enough that the first call is still running on some workers when others finish
  // their share of it.
  const int width = 1024, height = 4096;
  const auto rowsImage = image32(*device, width, height);
  const auto flipped = image32(*device, width, height);
  xKernelCall& write = kernel->call(test::kWriteRow).argImage(rowsImage, false);
  write.rows = height;
  write.columns = width;
  // Row r of the output comes from row height - 1 - r, so output row 0 needs input row 4095, which
  // lies in the last part of the first call. Had the flip started too early, it would have copied
  // kUnwritten, which no row number below 4096 can equal.
  xKernelCall& flip = kernel->call(test::kFlipRows).argImage(rowsImage, true).argImage(flipped, false);
  flip.rows = height;
  flip.columns = width;
  ASSERT_TRUE(kernel->execute());
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      ASSERT_EQ(pixel(*flipped, r, c), static_cast<std::uint32_t>(height - 1 - r)) << r << "," << c;
    }
  }
}

// Order does not depend on the workers, and every call costs a barrier phase on each of
// them, so one worker (mode 7) and the calling thread (mode 1) are enough here.
TEST(Execute, CallsRunInQueueOrderPastTenThousand) {
  constexpr int kCalls = 10050;
  for (const std::int32_t mode : {1, 7}) {
    const auto device = std::make_shared<xCPUDevice>(mode);
    const auto kernel = device->createKernel();
    // One element for the count and 10050 for the ids, 40204 bytes in all.
    const auto log = zeroed(*device, (kCalls + 1) * 4);
    for (int id = 0; id < kCalls; ++id) queueStamp(*kernel, log, id);
    ASSERT_TRUE(kernel->execute()) << mode;
    // Checked before the positions, so that a lost or repeated stamp shows up as a wrong count
    // first.
    ASSERT_EQ(ints(log)[0], kCalls) << mode;
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(ints(log)[1 + i], i) << "mode " << mode << " position " << i;
  }
}

TEST_P(ExecuteTest, CallWithoutRowsRunsNothingAndDoesNotHoldUpTheNext) {
  const auto log = zeroed(*device, 16);
  // Only the columns are set here; rows keeps its initial value. The stamp 5 must not appear, so
  // the log ends up with a count of 1 and the id 6 in the first position.
  xKernelCall& empty = kernel->call(test::kStamp).argBuffer(log, false).argBytes(std::int32_t{5});
  empty.columns = 1;
  queueStamp(*kernel, log, 6);
  ASSERT_TRUE(kernel->execute());
  EXPECT_EQ(ints(log)[0], 1);
  EXPECT_EQ(ints(log)[1], 6);
}

TEST_P(ExecuteTest, OnlyModeOneRunsOnTheCallingThread) {
  const int rows = 64;
  const std::shared_ptr<xBuffer> ids = zeroed(*device, rows * 8);
  xKernelCall& call = kernel->call(test::kThreadId).argBuffer(ids, false);
  call.rows = rows;
  call.columns = 1;
  ASSERT_TRUE(kernel->execute());
  // The body stores a 64-bit hash of the id of the thread it runs on, so the caller's id is hashed
  // the same way for the comparison.
  const std::uint64_t caller = std::hash<std::thread::id>{}(std::this_thread::get_id());
  const auto* seen = static_cast<const std::uint64_t*>(ids->data());
  // The check works in both directions: in mode 1 every row must carry the caller's hash, in the
  // other modes none may.
  for (int r = 0; r < rows; ++r) EXPECT_EQ(seen[r] == caller, GetParam() == 1) << "row " << r;
}

TEST_P(ExecuteTest, CancelByte) {
  struct Case {
    std::uint8_t byte;
    bool anyRowRuns;
    bool result;
  };
  // A 0 lets the queue run and succeed, a 1 keeps every row from running, and a 2 lets all rows of
  // both calls run but still makes execute() return false.
  const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
  for (const auto& c : cases) {
    std::atomic<std::uint8_t> cancel{c.byte};
    static_cast<xCPUKernel&>(*kernel).setCancel(&cancel);
    const auto counters = zeroed(*device, 1000 * 4);
    queueCountRows(*kernel, counters, 1000);
    queueCountRows(*kernel, counters, 1000);
    EXPECT_EQ(kernel->execute(), c.result) << int{c.byte};
    // Both calls count into the same buffer, so a queue that runs through leaves 2 in each
    // counter.
    const int expected = c.anyRowRuns ? 2 : 0;
    for (int r = 0; r < 1000; ++r) ASSERT_EQ(ints(counters)[r], expected) << int{c.byte} << " row " << r;
    // The flag lives only for this round while the kernel lives on, so the kernel must let go of
    // its address before the round ends.
    static_cast<xCPUKernel&>(*kernel).setCancel(nullptr);
  }
}

TEST_P(ExecuteTest, DeviceGoneReportsFailureAndKeepsTheCalls) {
  const auto counters = zeroed(*device, 40);
  queueCountRows(*kernel, counters, 10);
  // This drops the last owner, as the kernel does not keep its device alive. The counters buffer
  // outlives the device and can still be read below.
  device.reset();
  EXPECT_FALSE(kernel->execute());
  // The call stays queued here, unlike when a worker cannot start, where the queue is used up.
  EXPECT_EQ(kernel->calls().size(), 1u);
  EXPECT_EQ(ints(counters)[0], 0);
}

// The device is a local object that no shared_ptr owns, so the kernel has no owner to share, and
// the outcome is the same as for a device already destroyed.
TEST(Execute, DeviceNeverSharedReportsFailure) {
  xCPUDevice device(0);
  const auto kernel = device.createKernel();
  const auto counters = zeroed(device, 40);
  queueCountRows(*kernel, counters, 10);
  EXPECT_FALSE(kernel->execute());
  EXPECT_EQ(kernel->calls().size(), 1u);
}

// A call whose image or buffer is gone would hand its body no memory to write: it is left
// out and the execution fails, while the other calls still run.
TEST_P(ExecuteTest, ArgumentThatIsGoneLeavesItsCallOut) {
  struct Case {
    const char* what;
    std::function<void(xKernel&)> queue;
    std::string message;
    int line;
  };
  // In the image and buffer cases the lambda holds the only reference, which ends when it returns,
  // before execute() runs; a queued call does not keep its arguments alive. A null image must give
  // the same report as one that is gone.
  const Case cases[] = {
      {"image", [this](xKernel& k) {
         auto gone = image32(*device, 4, 4);
         k.call(test::kWriteRow).argImage(gone, false).rows = 4;
       }, "image", 279},
      {"null image", [](xKernel& k) { k.call(test::kWriteRow).argImage(nullptr, false).rows = 4; },
       "image", 279},
      {"buffer", [this](xKernel& k) {
         auto gone = zeroed(*device, 16);
         k.call(test::kCountRows).argBuffer(gone, false).rows = 4;
       }, "buffer", 298},
  };
  for (const auto& c : cases) {
    // A new capture per case keeps the reports of the cases apart. The expected single report also
    // means that the missing argument is reported once, not once for each of the call's four rows.
    qv::test::AssertionCapture capture;
    const auto log = zeroed(*device, 16);
    c.queue(*kernel);
    queueStamp(*kernel, log, 3);
    EXPECT_FALSE(kernel->execute()) << c.what;
    EXPECT_EQ(ints(log)[1], 3) << c.what << ": the other call ran";
    const auto reports = capture.reports();
    ASSERT_EQ(reports.size(), 1u) << c.what;
    EXPECT_EQ(reports[0].message, c.message);
    EXPECT_EQ(reports[0].source, kLauncherSource);
    EXPECT_EQ(reports[0].line, c.line);
  }
}

TEST_P(ExecuteTest, ImageWhoseAllocationFailedLeavesItsCallOut) {
  xImageDesc d;
  d.width = 4;
  d.height = 4;
  d.pitch = 16;
  auto unallocated = std::make_shared<xImage>(d);
  // The image itself stays alive and only its memory is missing. That still fails the execution,
  // but without an assertion report, unlike an image that is gone.
  unallocated->setAllocator(xImage::BufferFunction([](std::uint64_t) { return nullptr; }));
  qv::test::AssertionCapture capture;
  xKernelCall& call = kernel->call(test::kWriteRow).argImage(unallocated, false);
  call.rows = 4;
  call.columns = 4;
  EXPECT_FALSE(kernel->execute());
  EXPECT_TRUE(capture.reports().empty());
}

// Without every worker there is no execution: nothing runs, the queue is used up, and
// the failure is a false result, not an exception. Mode 1 starts no worker.
TEST_P(ExecuteTest, AWorkerThatCannotStartFailsTheExecutionAndRunsNothing) {
  const auto counters = zeroed(*device, 100 * 4);
  queueCountRows(*kernel, counters, 100);
  queueCountRows(*kernel, counters, 100);
  const bool onCaller = GetParam() == 1;
  // Starts as the opposite of the expected result, so an execution that never assigns it cannot
  // pass the comparison below.
  bool result = !onCaller;
  {
    // One start fewer than the device's thread count, so it is the last worker that fails. The
    // inner scope lifts the limit before the results are checked.
    const qv::test::LimitedThreadStarts starts(static_cast<int>(device->threads()) - 1);
    EXPECT_NO_THROW(result = kernel->execute());
  }
  EXPECT_EQ(result, onCaller);
  EXPECT_TRUE(kernel->calls().empty());
  for (int r = 0; r < 100; ++r) ASSERT_EQ(ints(counters)[r], onCaller ? 2 : 0) << "row " << r;
}

TEST_P(ExecuteTest, EmptyQueueSucceeds) { EXPECT_TRUE(kernel->execute()); }

// The calls of a queue wait for the calls before them, never for the other workers: one
// worker that takes every chunk, while the others never get to run, runs the queue through.
TEST_P(ExecuteTest, OneWorkerAloneRunsTheQueueThrough) {
  const int width = 64, height = 1000;
  const auto rowsImage = image32(*device, width, height);
  const auto flipped = image32(*device, width, height);
  const auto log = zeroed(*device, 16);
  // Three calls in a row, the last of which depends on the one before it, so the single worker has
  // to pass from call to call by itself.
  queueStamp(*kernel, log, 4);
  xKernelCall& write = kernel->call(test::kWriteRow).argImage(rowsImage, false);
  write.rows = height;
  write.columns = width;
  xKernelCall& flip = kernel->call(test::kFlipRows).argImage(rowsImage, true).argImage(flipped, false);
  flip.rows = height;
  flip.columns = width;
  {
    // Limited to the execution, so the restriction is lifted before the results are read.
    const qv::test::OneWorkerAtATime oneWorker;
    ASSERT_TRUE(kernel->execute());
  }
  EXPECT_EQ(ints(log)[1], 4);
  for (int r = 0; r < height; ++r) {
    ASSERT_EQ(pixel(*flipped, r, width - 1), static_cast<std::uint32_t>(height - 1 - r)) << r;
  }
}

// Queues of devices of every mode, each executed over and over on a thread of its own at
// the same time as the others: each sees its own calls run in order, complete.
TEST(Execute, QueuesOnSeveralThreadsAtOnce) {
  constexpr int kRounds = 30;
  constexpr int kStamps = 20;
  const std::int32_t modes[] = {0, 2, 7, 0, 2, 1};
  // One slot per thread, so no lock is needed. The threads note their failures here and the main
  // thread checks them after the joins, as a fatal assertion would only return from the lambda.
  std::vector<std::string> failures(std::size(modes));
  std::vector<std::thread> callers;
  for (std::size_t q = 0; q < std::size(modes); ++q) {
    // q is captured by value because the loop goes on changing it while the thread runs.
    callers.emplace_back([&, q] {
      const auto device = std::make_shared<xCPUDevice>(modes[q]);
      const auto kernel = device->createKernel();
      // Heights run from 300 to 550, a different one for each queue, so rows taken from another
      // queue's image would not match.
      const int width = 32, height = 300 + 50 * static_cast<int>(q);
      const auto rowsImage = image32(*device, width, height);
      for (int round = 0; round < kRounds && failures[q].empty(); ++round) {
        // The output and the log are new in each round, so results left from an earlier round
        // cannot pass for this one's.
        const auto flipped = image32(*device, width, height);
        const auto log = zeroed(*device, (kStamps + 1) * 4);
        xKernelCall& write = kernel->call(test::kWriteRow).argImage(rowsImage, false);
        write.rows = height;
        write.columns = width;
        for (int id = 0; id < kStamps; ++id) queueStamp(*kernel, log, id);
        xKernelCall& flip =
            kernel->call(test::kFlipRows).argImage(rowsImage, true).argImage(flipped, false);
        flip.rows = height;
        flip.columns = width;
        if (!kernel->execute()) failures[q] = "the execution failed";
        for (int id = 0; id < kStamps; ++id) {
          if (ints(log)[1 + id] != id) failures[q] = "stamp " + std::to_string(id) + " out of order";
        }
        for (int r = 0; r < height; ++r) {
          if (pixel(*flipped, r, 0) != static_cast<std::uint32_t>(height - 1 - r)) {
            failures[q] = "row " + std::to_string(r) + " of the flip";
          }
        }
      }
    });
  }
  // Everything the threads use by reference is local to this test, so all of them must end before
  // it is read or destroyed.
  for (std::thread& caller : callers) caller.join();
  for (std::size_t q = 0; q < std::size(modes); ++q) EXPECT_EQ(failures[q], "") << "queue " << q;
}

}  // namespace
}  // namespace parallelsdk
