// Copyright Quorvane. All rights reserved.
#include "platform/module/module_base.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qv::platform {
namespace {

// Checks how an address leads to its module and what initModuleBase stores: the module of this
// code for null, otherwise the given handle. The integer serves only as an address inside this
// executable.
int anchorInThisExecutable = 0;

TEST(ModuleBase, NullStoresTheModuleThisCodeIsLinkedInto) {
  // Holds only while nothing in this process has called initModuleBase, since the stored base
  // outlives a test.
  EXPECT_EQ(getModuleBase(), nullptr);
  initModuleBase(nullptr);
  const ModuleHandle self = moduleOf(&anchorInThisExecutable);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(getModuleBase(), self);

  // Every start-up stores it again: the same value.
  initModuleBase(nullptr);
  EXPECT_EQ(getModuleBase(), self);
}

TEST(ModuleBase, GivenHandleIsStoredAsIs) {
  const ModuleHandle libc = moduleOf(reinterpret_cast<const void*>(&std::fputs));
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(libc, moduleOf(&anchorInThisExecutable));
  initModuleBase(libc);
  EXPECT_EQ(getModuleBase(), libc);
}

TEST(ModuleBase, AddressOutsideEveryModuleHasNone) {
  EXPECT_EQ(moduleOf(nullptr), nullptr);
  int onTheStack = 0;
  EXPECT_EQ(moduleOf(&onTheStack), nullptr);
}

}  // namespace
}  // namespace qv::platform
