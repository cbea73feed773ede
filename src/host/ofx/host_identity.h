// Copyright Quorvane. All rights reserved.
// Which OpenFX host the plug-in runs in, from the description the host gives of itself.
//
// Two host families are told apart by the host's name (kOfxPropName), compared in upper
// case: DaVinci hosts (the name begins with DAVINCI; the free edition's name ends with
// LITE) and VEGAS hosts (the name contains VEGAS). Every other host, and a host that gives
// no description, is the generic "Plugin Host" with the code "UNK".
#pragma once

#include <cstdint>
#include <string>

#include "app/host_info.h"

namespace OFX {
struct ImageEffectHostDescription;
}

namespace qv {

struct HostInfo {
  std::wstring name = L"Plugin Host";
  // "{}.{}.{}.{}": the host's three version numbers and `lite`; empty for a generic host.
  std::wstring version;
  // "DVC", "VGP" or "UNK".
  std::string code = "UNK";
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t micro = 0;
  // 1 for the free edition of a DaVinci host.
  std::uint8_t lite = 0;

  // The host the support layer loaded.
  static HostInfo identify();
  // The host of `description`; the defaults for none.
  static HostInfo identify(const OFX::ImageEffectHostDescription* description);

  // As the application keeps it: the four version numbers are the three of the host and
  // `lite`.
  app::HostInfo forApplication() const;
};

}  // namespace qv
