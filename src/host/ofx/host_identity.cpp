// Copyright Quorvane. All rights reserved.
#include "host/ofx/host_identity.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/system_info.h"
#include "host/ofx/description.h"
#include "ofx/host.h"

namespace qv {
namespace {

std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A host of one of the two families: its label, its three version numbers and `lite` as
// the fourth.
HostInfo familyHost(const OFX::ImageEffectHostDescription& description, std::string code,
                    bool lite) {
  HostInfo host;
  host.name = app::ansiToWide(description.hostLabel);
  host.code = std::move(code);
  host.major = description.versionMajor;
  host.minor = description.versionMinor;
  host.micro = description.versionMicro;
  host.lite = lite ? 1 : 0;
  host.version = fmt::format(L"{}.{}.{}.{}", host.major, host.minor, host.micro, host.lite);
  return host;
}

}  // namespace

HostInfo HostInfo::identify() { return identify(OFX::getImageEffectHostDescription()); }

HostInfo HostInfo::identify(const OFX::ImageEffectHostDescription* description) {
  if (description == nullptr) return {};
  const std::string name = upperCased(description->hostName);
  // The same rule that decides whether the host is offered CUDA rendering.
  if (isDaVinciHostName(name)) return familyHost(*description, "DVC", name.ends_with("LITE"));
  if (name.find("VEGAS") != std::string::npos) return familyHost(*description, "VGP", false);
  return {};
}

app::HostInfo HostInfo::forApplication() const {
  return app::HostInfo{name, version, code, {major, minor, micro, lite}};
}

}  // namespace qv
