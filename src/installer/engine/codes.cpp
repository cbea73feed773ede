// Copyright Quorvane. All rights reserved.
// The host and product code tables and their display names.
#include "installer/engine/codes.h"

#include <array>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace installer {
namespace {

// Turns manifest texts into codes through two constant tables, and codes into categories and
// display names through switches. pluginTitle() chains the two steps for a product and a host.
// Failure travels as a value: an unmatched text becomes None, None becomes an empty name, and an
// empty name makes the whole title empty.
template <typename Code>
struct Named {
  std::string_view text;
  Code code;
};

// The size is written out: a surplus row does not compile, while a missing one leaves an empty
// entry that gives None. Adding a host also means extending the enum, hostCategory() and
// hostName().
constexpr std::array<Named<HostCode>, 6> kHosts{{
    {"PS", HostCode::Photoshop},
    {"LR", HostCode::Lightroom},
    {"AF", HostCode::Affinity},
    {"PPR", HostCode::PremierePro},
    {"DVC", HostCode::Resolve},
    {"FPX", HostCode::FinalCutPro},
}};

constexpr std::array<Named<ProductCode>, 7> kProducts{{
    {"VL", ProductCode::Velourn},
    {"QN", ProductCode::Mutenza},
    {"HX", ProductCode::Halvix},
    {"VVL", ProductCode::VideoVelourn},
    {"VMZ", ProductCode::VideoMutenza},
    {"VHX", ProductCode::VideoHalvix},
    {"VVK", ProductCode::Veilmark},
}};

// Scans from the front and returns the first match, so a repeated text would hide the later row.
template <typename Code, std::size_t N>
Code lookUp(const std::array<Named<Code>, N>& table, std::string_view text) {
  for (const Named<Code>& entry : table) {
    if (entry.text == text) return entry.code;
  }
  return Code::None;
}

}  // namespace

HostCode hostCode(std::string_view host) { return lookUp(kHosts, host); }

ProductCode productCode(std::string_view name) { return lookUp(kProducts, name); }

HostCategory hostCategory(HostCode host) {
  switch (host) {
    case HostCode::Photoshop:
    case HostCode::Lightroom:
    case HostCode::Affinity:
      return HostCategory::Photo;
    case HostCode::PremierePro:
    case HostCode::Resolve:
    case HostCode::FinalCutPro:
      return HostCategory::Video;
    case HostCode::None:
      break;
  }
  return HostCategory::None;
}

// The photo and video codes of a product share one name, so the name cannot be turned back into a
// code.
std::wstring productName(ProductCode product) {
  switch (product) {
    case ProductCode::Velourn:
    case ProductCode::VideoVelourn:
      return L"Velourn";
    case ProductCode::Mutenza:
    case ProductCode::VideoMutenza:
      return L"Mutenza";
    case ProductCode::Halvix:
    case ProductCode::VideoHalvix:
      return L"Halvix";
    case ProductCode::Veilmark:
      return L"Veilmark";
    case ProductCode::None:
      break;
  }
  return {};
}

std::wstring hostName(HostCode host) {
  switch (host) {
    case HostCode::Photoshop: return L"Photoshop";
    case HostCode::Lightroom: return L"Lightroom Classic";
    case HostCode::Affinity: return L"Affinity";
    case HostCode::PremierePro: return L"Premiere Pro / After Effects";
    case HostCode::Resolve: return L"DaVinci Resolve";
    case HostCode::FinalCutPro: return L"Final Cut Pro";
    case HostCode::None: break;
  }
  return {};
}

// Does not check that product and host belong together: "VL" and "VVL" with "PPR" both give
// "Velourn plugin for Premiere Pro / After Effects", so a title is for display and not a unique
// key.
std::wstring pluginTitle(std::string_view name, std::string_view host) {
  const std::wstring product = productName(productCode(name));
  const std::wstring application = hostName(hostCode(host));
  if (product.empty() || application.empty()) return {};
  return fmt::format(L"{} plugin for {}", product, application);
}

}  // namespace installer
