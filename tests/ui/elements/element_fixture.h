// Copyright Quorvane. All rights reserved.
// What the element-layer tests share: a dialog that records what its controls report and a
// root group on a parameter group inside it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "case_name.h"
#include "ui/elements/element.h"
#include "ui/groups/param_group.h"
#include "ui/values/values_fixture.h"

namespace qv::ui_test {

class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container = CreateParamGroup(&dialog, L"");
    root = std::make_shared<ux2::Group>(container);
  }

  ux2::Stack& content() { return *root->content(); }

  RecordingDialog dialog;
  CFilterParamGroup* container = nullptr;
  std::shared_ptr<ux2::Group> root;
};

// A node's place along one axis: start and length.
struct Span {
  float start;
  float length;
};

}  // namespace qv::ui_test
