// Copyright Quorvane. All rights reserved.
// The rest of a test executable's main, once it has registered what it needs.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv::test {

inline int runAllTests(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace qv::test
