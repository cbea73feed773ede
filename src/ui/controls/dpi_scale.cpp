// Copyright Quorvane. All rights reserved.
// The toolkit's DPI factors from the screen description.
#include "ui/controls/dpi_scale.h"

#include "platform/window/screen.h"
#include "ui/draw/geometry.h"

void UpdateDpiScaleFromScreen() {
  const qv::platform::ScreenDescription screen = qv::platform::currentScreen();
  DpiScaleX = screen.dpiX / 96.0;
  DpiScaleY = screen.dpiY / 96.0;
}

std::int32_t DeviceToLogicalX(std::int32_t x) { return static_cast<std::int32_t>(x / DpiScaleX + 0.5); }
std::int32_t DeviceToLogicalY(std::int32_t y) { return static_cast<std::int32_t>(y / DpiScaleY + 0.5); }
