// Copyright Quorvane. All rights reserved.
#include "installer/engine/product_listing.h"

#include <array>

#include "installer/engine/host_folders.h"
#include "installer/engine/system_utils.h"
#include "util/utf16.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

bool destinationExists(const ManifestFile& file) { return existsOrRaise(destinationPath(file)); }

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay intact: "1.2b"
// becomes "1.2B".
std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// These values index the array made by buildListings and must keep its order.
enum ListingSlot : std::size_t { kBoth = 0, kPhoto = 1, kVideo = 2 };

// Only a list of exactly one element can choose a single category, so a repeated {photo, photo}
// gets the listing of both.
ListingSlot slotFor(const std::vector<int>& categories) {
  if (categories.size() == 1 && categories[0] == static_cast<int>(HostCategory::Photo)) {
    return kPhoto;
  }
  if (categories.size() == 1 && categories[0] == static_cast<int>(HostCategory::Video)) {
    return kVideo;
  }
  return kBoth;
}

using Listings = std::array<ProductListing, 3>;

Listings buildListings() {
  const int photo = static_cast<int>(HostCategory::Photo);
  const int video = static_cast<int>(HostCategory::Video);
  return {buildProductListing({photo, video}), buildProductListing({photo}),
          buildProductListing({video})};
}

}  // namespace

HostCode hostCode(const ProductState& row) { return hostCode(row.host); }
ProductCode productCode(const ProductState& row) { return productCode(row.name); }

InstallState installState(const ManifestPlugin& plugin) {
  // Without this test an empty list would give present == 0 and be reported as NotInstalled.
  if (plugin.files.empty()) return InstallState::NoFiles;
  std::size_t present = 0;
  for (const ManifestFile& file : plugin.files) present += destinationExists(file) ? 1 : 0;
  if (present == 0) return InstallState::NotInstalled;
  // With three files, two present give PartlyInstalled and three give Installed.
  return present == plugin.files.size() ? InstallState::Installed : InstallState::PartlyInstalled;
}

std::pair<InstallState, std::string> installedVersion(const ManifestPlugin& plugin) {
  std::pair<InstallState, std::string> result{installState(plugin), {}};
  for (const ManifestFile& file : plugin.files) {
    if (!file.main) continue;
    const FileVersionInfo info = readFileVersionInfo(destinationPath(file));
    // An unreadable version leaves the one found before it in place, and with no break a later
    // readable main file replaces it.
    if (info.valid) result.second = upperCase(qv::util::wideToUtf8(info.fileVersion));
  }
  return result;
}

ProductListing buildProductListing(const ManifestView& install, const ManifestView& earlier) {
  ProductListing listing;
  for (const ManifestPlugin& plugin : install) {
    ProductState row{plugin.name, plugin.host, plugin.licver, InstallState::NoFiles, {}};
    std::tie(row.state, row.version) = installedVersion(plugin);
    // Only a fully absent plug-in looks at the earlier release; a partly installed one keeps its
    // current state and version.
    if (row.state == InstallState::NotInstalled) {
      for (const ManifestPlugin& old : earlier) {
        if (old.host == plugin.host && old.name == plugin.name) {
          // State and version are replaced together so that they describe the same release. The
          // loop runs on, which lets the last match win.
          std::tie(row.state, row.version) = installedVersion(old);
        }
      }
    }
    listing.push_back(std::move(row));
  }
  return listing;
}

ProductListing buildProductListing(const std::vector<int>& categories) {
  return buildProductListing(installManifest(categories), uninstallManifest(categories));
}

const ProductListing& productListing(const std::vector<int>& categories, bool refresh) {
  // If the first build throws, the static stays uninitialised and the next call tries again.
  static Listings listings = buildListings();
  // The new listings are complete before the assignment, so an exception while building keeps the
  // old ones. The assignment replaces the rows in place: references to single rows must not be
  // kept across a refresh.
  if (refresh) listings = buildListings();
  return listings[slotFor(categories)];
}

}  // namespace installer
