// Copyright Quorvane. All rights reserved.
#include "compute/cpu_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include "compute/cpu_device.h"

namespace parallelsdk {
namespace {

TEST(UsableProcessors, AffinityBoundedByTheQuotas) {
  struct Case {
    const char* what;
    std::uint32_t affinity;
    // Three texts in order: the v2 line with quota and period, the v1 quota, the v1 period. An
    // empty text stands for a file that is not there.
    CpuQuotaTexts quotas;
    std::uint32_t processors;
  };
  // The quota divided by the period is rounded up and is at least 1: 250000 / 100000 = 2.5 gives
  // 3, and 5000 / 100000 gives 1. The smallest bound wins, so v2 with 4 and v1 with 3 give 3. A
  // text that cannot be used sets no bound, and an affinity of 0 stays 0.
  const Case cases[] = {
      {"no control group files", 16, {}, 16},
      {"pinned to one core", 1, {"max 100000\n", "-1\n", "100000\n"}, 1},
      {"pinned to one core under a larger quota", 1, {"250000 100000\n", "", ""}, 1},
      {"v2 quota of 2.5 CPUs", 16, {"250000 100000\n", "", ""}, 3},
      {"v2 quota of exactly 2 CPUs", 16, {"200000 100000\n", "", ""}, 2},
      {"v2 without a quota", 16, {"max 100000\n", "", ""}, 16},
      {"v2 quota under one CPU", 16, {"5000 100000\n", "", ""}, 1},
      {"v2 quota above the affinity", 8, {"1600000 100000\n", "", ""}, 8},
      {"v1 quota of 2.5 CPUs", 16, {"", "250000\n", "100000\n"}, 3},
      {"v1 without a quota", 16, {"", "-1\n", "100000\n"}, 16},
      {"v1 quota whose period cannot be read", 16, {"", "250000\n", ""}, 16},
      {"both versions: the smaller bound", 16, {"400000 100000\n", "250000\n", "100000\n"}, 3},
      {"v2 without its period", 16, {"250000\n", "", ""}, 16},
      {"v2 with a period of 0", 16, {"250000 0\n", "", ""}, 16},
      {"v2 with a fraction", 16, {"2.5 1\n", "", ""}, 16},
      {"v2 with words", 16, {"some text\n", "", ""}, 16},
      {"v1 with a negative period", 16, {"", "250000\n", "-100000\n"}, 16},
      {"no processor count from the system", 0, {"250000 100000\n", "", ""}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usableProcessors(c.affinity, c.quotas), c.processors) << c.what;
  }
}

// Keeps the calling thread on one processor of its affinity mask for its lifetime.
class PinnedToOneProcessor {
 public:
  PinnedToOneProcessor() {
    CPU_ZERO(&_previous);
    _pinned = sched_getaffinity(0, sizeof(_previous), &_previous) == 0;
    if (!_pinned) return;
    // The mask was read successfully and a running thread has at least one processor in it, so the
    // search below ends.
    int first = 0;
    while (!CPU_ISSET(first, &_previous)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // From here the flag tells whether the mask was really narrowed, and the destructor restores
    // the old mask only then.
    _pinned = sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  ~PinnedToOneProcessor() {
    if (_pinned) sched_setaffinity(0, sizeof(_previous), &_previous);
  }
  // A copy would restore the mask a second time, perhaps while the other object still relies on
  // the pin.
  PinnedToOneProcessor(const PinnedToOneProcessor&) = delete;
  PinnedToOneProcessor& operator=(const PinnedToOneProcessor&) = delete;

  bool pinned() const { return _pinned; }

 private:
  cpu_set_t _previous;
  bool _pinned = false;
};

TEST(UsableProcessors, AThreadPinnedToOneProcessorGetsOneWorker) {
  const PinnedToOneProcessor pin;
  ASSERT_TRUE(pin.pinned());
  EXPECT_EQ(usableProcessors(), 1u);
  // The device must be built while the pin holds. Mode 0 leaves one processor free and mode 2
  // takes half, yet with one processor both still get a thread.
  for (const std::int32_t mode : {0, 2}) EXPECT_EQ(xCPUDevice(mode).threads(), 1u) << mode;
}

}  // namespace
}  // namespace parallelsdk
