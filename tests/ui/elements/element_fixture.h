// Copyright Quorvane. All rights reserved.
// What the element-layer tests share: a dialog that records what its controls report, a
// root group on a parameter group inside it, and lookups of rectangles in a layout result.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/controls/generic_dialog.h"
#include "ui/elements/element.h"
#include "ui/groups/param_group.h"

namespace qv::ui_test {

struct ValueChangeCall {
  int source;
  int redraw;
  int now;
  friend bool operator==(const ValueChangeCall&, const ValueChangeCall&) = default;
};

class RecordingElementDialog : public CGenericDialog {
 public:
  void OnValueChanged(int source, int redraw, int now) override { changes.push_back({source, redraw, now}); }
  std::vector<ValueChangeCall> changes;
};

class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container = CreateParamGroup(&dialog, L"");
    root = std::make_shared<ux2::Group>(container);
  }

  ux2::Stack& content() { return *root->content(); }

  RecordingElementDialog dialog;
  CFilterParamGroup* container = nullptr;
  std::shared_ptr<ux2::Group> root;
};

// A node's rectangle along one axis: start and length.
struct Span {
  float start;
  float length;
};

}  // namespace qv::ui_test
