// Copyright Quorvane. All rights reserved.
// What an After Effects build registers of its effect: the names the host lists it under,
// its version and the maker's support address. The same values go to the host's
// registration callback and into the build's PiPL resource (pipl.h); the three builds'
// values stand here, each named once by its composition root.
#pragma once

#include <cstdint>

#include "host/aex/four_cc.h"

namespace qv {

// The host's version packing: major << 19, minor << 15, fix level << 11, stage << 9, build.
enum class AexStage : std::uint32_t { develop = 0, alpha = 1, beta = 2, release = 3 };

constexpr std::uint32_t aexVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t fix,
                                   AexStage stage, std::uint32_t build) {
  return (major << 19) | (minor << 15) | (fix << 11) | (static_cast<std::uint32_t>(stage) << 9) |
         build;
}

// Texts are NUL-terminated: the host's registration callback takes them as C strings.
struct AexEffectInfo {
  const char* name;       // the effect's name in the host's effect list
  const char* matchName;  // the host's unique key of the effect, kept in projects
  const char* category;
  std::uint32_t version;  // aexVersion packing
  const char* supportUrl;
};

inline constexpr const char* kAexSupportUrl = "https://www.quorvane.com/support";

inline constexpr AexEffectInfo kSkinAexEffect{"Velourn", "QV_VL5V_V2", "Quorvane",
                                              aexVersion(5, 0, 7, AexStage::develop, 1), kAexSupportUrl};
inline constexpr AexEffectInfo kGrainAexEffect{"Halvix", "QV_HX3V_V1", "Quorvane",
                                               aexVersion(3, 0, 7, AexStage::develop, 1), kAexSupportUrl};
inline constexpr AexEffectInfo kNoiseAexEffect{"Mutenza", "QV_MZ6V_V2", "Quorvane",
                                               aexVersion(6, 0, 7, AexStage::develop, 1), kAexSupportUrl};

// The registration constants every build shares.
inline constexpr const char* kAexEntryPointName = "EffectMain";
// The plug-in kind of an effect.
inline constexpr std::uint32_t kAexEffectKind = video::fourCc("eFKT");
inline constexpr std::int32_t kAexApiMajor = 13;
inline constexpr std::int32_t kAexApiMinor = 28;
inline constexpr std::int32_t kAexReservedInfo = 8;
// The out_flags and out_flags2 that global set-up declares, repeated in the PiPL.
inline constexpr std::uint32_t kAexOutFlags = 0x0600'0063;
inline constexpr std::uint32_t kAexOutFlags2 = 0x0802'1408;

}  // namespace qv
