// Copyright Quorvane. All rights reserved.
// The description of the host a plug-in runs in. The host adapter builds it when an effect
// instance starts and hands it to the application, which keeps a copy for the log header
// and the system-information report.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv::app {

struct HostInfo {
  std::wstring displayName;
  // The four version numbers as "{}.{}.{}.{}"; empty when the host gave no version.
  std::wstring versionText;
  // "DVC", "VGP" or "UNK" in the OpenFX builds.
  std::string hostCode;
  std::array<std::int32_t, 4> version{};
};

}  // namespace qv::app
