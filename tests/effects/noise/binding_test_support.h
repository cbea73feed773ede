// Copyright Quorvane. All rights reserved.
// What the noise binding's tests share: the binding's log in a temporary folder.
#pragma once

#include "support/binding_log.h"

namespace pluginroot::test {

class NoiseBindingTest : public qv::test::BindingLogTest {
 protected:
  NoiseBindingTest() : BindingLogTest("VMZ") {}
};

}  // namespace pluginroot::test
