// Copyright Quorvane. All rights reserved.
// Sheets of controls written for a person to look at: the theme's dialog background, and
// each control painted at its place with a surface of that theme.
#pragma once

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "ui/controls/generic_control.h"
#include "ui/draw/win_control_dc.h"

namespace qv::ui_test {

inline void FillSheet(qv::platform::Surface& sheet, int theme) {
  qv::platform::DeviceContext whole(sheet);
  WinControlDC background(nullptr, &whole);
  background.SetTheme(theme);
  whole.fillRect({0, 0, sheet.width(), sheet.height()}, background.GetDialogBackgroundColor());
}

inline void PaintOnSheet(qv::platform::Surface& sheet, CGenericControl& control, int theme) {
  const CRect r = control.CopyRect();
  qv::platform::DeviceContext dc(sheet, {r.left, r.top});
  WinControlDC draw(&control, &dc);
  draw.SetTheme(theme);
  draw.ApplyDpiTransform();
  control.Paint(draw);
}

}  // namespace qv::ui_test
