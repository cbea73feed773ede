// Copyright Quorvane. All rights reserved.
// What an After Effects build registers of its effect: the names the host lists it under,
// its version and the maker's support address. The same values go to the host's
// registration callback and into the build's PiPL resource (pipl.h), so each build states
// them once, in its composition root's effect header.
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
