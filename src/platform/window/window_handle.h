// Copyright Quorvane. All rights reserved.
// The handle of a window of our window system: an opaque token, never an address. Every
// window gets a number of its own that no later window reuses, so a handle kept past its
// window's destruction names no window at all instead of a newer one. Null means "no window".
#pragma once

namespace qv::platform {

struct Window;
using WindowHandle = Window*;

}  // namespace qv::platform
