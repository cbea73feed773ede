// Copyright Quorvane. All rights reserved.
// Reading the toolkit's DPI factors (ui/draw/geometry.h) from the screen, and the way
// back from pixels to logical units.
//
// Every conversion adds 0.5 and drops the fraction toward zero, so a logical 1 at 1.25
// gives 1 pixel and 10 at 1.5 gives 15; 15 pixels at 1.5 give 10 logical units again.
#pragma once

#include <cstdint>

// Sets DpiScaleX and DpiScaleY from the screen's pixels per inch, as a modal dialog does
// when it starts.
void UpdateDpiScaleFromScreen();

std::int32_t DeviceToLogicalX(std::int32_t x);
std::int32_t DeviceToLogicalY(std::int32_t y);
