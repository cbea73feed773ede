// Copyright Quorvane. All rights reserved.
#include "host/job_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pluginroot {
namespace {

// At time 600 with a step of 100, a count of 5 gives 600, 500, 700, 400, 800, the earlier
// neighbour before the later. Counts below 1 still give the current frame, and 9 gives no more
// than 7.
TEST(JobFramesTest, ListsTheCurrentFrameFirstThenNeighboursNearestFirstInHostTimeUnits) {
  const struct {
    std::int32_t count;
    std::vector<std::int64_t> times;
  } cases[] = {
      {-1, {600}},
      {0, {600}},
      {1, {600}},
      {3, {600, 500, 700}},
      {5, {600, 500, 700, 400, 800}},
      {7, {600, 500, 700, 400, 800, 300, 900}},
      {9, {600, 500, 700, 400, 800, 300, 900}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jobFrameTimes<std::int64_t>(600, 100, c.count), c.times) << "count " << c.count;
  }
}

}  // namespace
}  // namespace pluginroot
