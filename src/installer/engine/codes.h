// Copyright Quorvane. All rights reserved.
// The installer's codes of a manifest entry: which host a plug-in is for, which product it
// is, and whether that host edits photos or video; with the names shown for them.
//
// The codes come from the entry's texts, compared exactly (case-sensitive); a text the
// tables don't know gives code 0 (None), which belongs to no category and has no name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

enum class HostCode : std::int32_t {
  None = 0,
  Photoshop = 1,       // "PS"
  Lightroom = 2,       // "LR"
  Affinity = 3,        // "AF"
  PremierePro = 4,     // "PPR": Premiere Pro and After Effects
  Resolve = 5,         // "DVC"
  FinalCutPro = 6,     // "FPX"
};

enum class ProductCode : std::int32_t {
  None = 0,
  Velourn = 1,        // "VL"
  Mutenza = 2,        // "QN"
  Halvix = 3,         // "HX"
  VideoVelourn = 4,   // "VVL"
  VideoMutenza = 5,   // "VMZ"
  VideoHalvix = 6,    // "VHX"
  Veilmark = 7,       // "VVK"
};

enum class HostCategory : std::int32_t { None = 0, Photo = 1, Video = 2 };

HostCode hostCode(std::string_view host);
ProductCode productCode(std::string_view name);
HostCategory hostCategory(HostCode host);

// Display names; empty for codes without one.
std::wstring productName(ProductCode product);
std::wstring hostName(HostCode host);
// "<product name> plugin for <host name>" for a plug-in's name and host texts; empty when
// either name is empty. The name under which the installer logs and reports a plug-in.
std::wstring pluginTitle(std::string_view name, std::string_view host);

}  // namespace installer
