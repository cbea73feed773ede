// Copyright Quorvane. All rights reserved.
#include "kernels/noise/orientation_vote.h"

#include <gtest/gtest.h>

namespace mz::kernels {
namespace {

TEST(OrientationVote, RingDistanceAndScore) {
  struct Case {
    int candidate;
    int code;
    int distance;
    int score;
  };
  const Case cases[] = {
      {3, 3, 0, 64}, {1, 2, 1, 49}, {2, 1, 1, 49}, {1, 8, 1, 49}, {8, 1, 1, 49},
      {1, 7, 2, 36}, {2, 5, 3, 25}, {1, 5, 4, 16}, {8, 4, 4, 16}, {3, 8, 3, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ringDistance(c.candidate, c.code), c.distance) << c.candidate << "," << c.code;
    EXPECT_EQ(voteScore(c.candidate, c.code), c.score) << c.candidate << "," << c.code;
  }
}

TEST(OrientationVote, AVoterWithoutDirectionGivesNothing) {
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(voteScore(k, 0), 0) << k;
}

}  // namespace
}  // namespace mz::kernels
