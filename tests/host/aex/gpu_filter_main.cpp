// Copyright Quorvane. All rights reserved.
// The GPU filter's tests run with the probe build registered, as a deliverable's
// composition root registers its effect before the host's first call.
#include <gtest/gtest.h>

#include "gpu_probe.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  video::test::registerProbeBuild();
  return RUN_ALL_TESTS();
}
