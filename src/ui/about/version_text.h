// Copyright Quorvane. All rights reserved.
// The version text the About dialog shows under the product name, such as
// "v5.0.7 (build 5071.V153)".
#pragma once

#include <string>
#include <string_view>

#include "app/video_application.h"

namespace qv::ui {

// "v" major "." minor "." patch, then " Beta " for a beta build, then " (build " followed
// by the build text and ")".
std::wstring AboutVersionText(const app::ReleaseNumbers& release, bool beta, std::wstring_view buildText);

}  // namespace qv::ui
