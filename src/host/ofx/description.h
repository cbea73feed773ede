// Copyright Quorvane. All rights reserved.
// What an OpenFX host learns of a plug-in before it creates an instance: the identity of
// each product's plug-in, the effect's description and its clips.
#pragma once

#include <string_view>

namespace OFX {
class ImageEffectDescriptor;
}

namespace qv {

// The identity of one OpenFX plug-in; its minor version is always 0.
struct OfxPluginIdentity {
  std::string_view identifier;
  unsigned int majorVersion;
  // The effect's label, short label and long label.
  std::string_view productName;
  std::string_view description;
};

inline constexpr OfxPluginIdentity kSkinPlugin{"com.quorvane.velourn5plugin.ofx", 5, "Velourn",
                                               "Velourn plugin for DaVinci Resolve"};
inline constexpr OfxPluginIdentity kNoisePlugin{"com.quorvane.mutenza6plugin.ofx", 6, "Mutenza",
                                                "Mutnza plugin for DaVinci Resolve"};
inline constexpr OfxPluginIdentity kGrainPlugin{"com.quorvane.halvix3plugin.ofx", 3, "Halvix",
                                                "Halvix plugin for DaVinci Resolve"};

// The effect: labels, grouping "Quorvane", the Filter context only, 8-bit and float
// pixels, temporal clip access, no tiles and no multiple resolutions. CUDA rendering is
// offered to DaVinci hosts only; other hosts hear nothing of GPU rendering.
void describePlugin(OFX::ImageEffectDescriptor& descriptor, const OfxPluginIdentity& identity);

// The clips "Source" (RGBA, read at other times than the current one) and "Output" (RGBA
// or alpha), both without tiles.
void describeClips(OFX::ImageEffectDescriptor& descriptor);

// A host name that begins, in any case, with DAVINCI.
bool isDaVinciHostName(std::string_view name);

// CUDA rendering is offered to DaVinci hosts only, and only when this build can render on
// CUDA: otherwise a host with CUDA on would hand over device memory to the CPU path.
bool offersCudaRender(std::string_view hostName, bool cudaAvailable);

}  // namespace qv
