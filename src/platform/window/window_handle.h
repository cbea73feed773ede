// Copyright Quorvane. All rights reserved.
// The handle of a window of our window system. Windows themselves come with the window
// layer; until then the only handle there is is null, meaning "no window".
#pragma once

namespace qv::platform {

struct Window;
using WindowHandle = Window*;

}  // namespace qv::platform
