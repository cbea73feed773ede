// Copyright Quorvane. All rights reserved.
// A plain label that counts its repaint requests and records the double clicks that reach
// it, for the label tests of both the plug-ins' and the installer's toolkit.
#pragma once

#include <vector>

#include "ui/values/filter_label.h"

namespace qv::ui_test {

class CountingLabel : public CFilterLabel {
 public:
  using CFilterLabel::CFilterLabel;
  void Invalidate(bool update, bool erase) override {
    ++invalidations;
    CFilterLabel::Invalidate(update, erase);
  }
  void OnDoubleClick(const CPoint& point) override {
    doubleClicks.push_back(point);
    CFilterLabel::OnDoubleClick(point);
  }
  int invalidations = 0;
  std::vector<CPoint> doubleClicks;
};

}  // namespace qv::ui_test
