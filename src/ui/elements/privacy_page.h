// Copyright Quorvane. All rights reserved.
// The address of the maker's privacy page that the data-sharing texts name: a build
// setting (the CMake cache variable QV_PRIVACY_PAGE_ADDRESS).
#pragma once

#include <string>

namespace ux2 {

std::wstring privacyPageAddress();

}  // namespace ux2
