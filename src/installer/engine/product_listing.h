// Copyright Quorvane. All rights reserved.
// The installed-product listing: for every plug-in of the install manifest, whether it is
// on this machine now (not, partly or fully installed) and which version its main file
// carries.
//
// A plug-in that is absent from the current destinations but present where an earlier
// release put it (the uninstall manifest) counts by the earlier release's files; those
// name no main file, so such a row has no version. Three listings are kept for the
// process, for the categories {photo, video}, {photo} and {video}: built together on first
// use and rebuilt together only on request, so a listing read during an install shows the
// machine as it was at its first build. An existence test that fails for another reason
// than "not found" raises std::filesystem::filesystem_error named "exists" out of every
// call here; an unreadable version leaves the version empty.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "installer/engine/manifest.h"

namespace installer {

enum class InstallState : std::int32_t {
  NoFiles = 0,        // the plug-in names no file
  NotInstalled = 1,
  Installed = 2,
  PartlyInstalled = 4,
};

struct ProductState {
  std::string name;  // plug-in id, as in ManifestPlugin
  std::string host;  // host id
  std::int32_t licver = 0;
  InstallState state = InstallState::NoFiles;
  std::string version;  // the main file's "FileVersion" in upper case, or empty
};
using ProductListing = std::vector<ProductState>;

HostCode hostCode(const ProductState& row);
ProductCode productCode(const ProductState& row);

// Counts the plug-in's files present at their destinations.
InstallState installState(const ManifestPlugin& plugin);
// The state, and the version of the last main file whose version is readable.
std::pair<InstallState, std::string> installedVersion(const ManifestPlugin& plugin);

// One row per plug-in of `install`, in its order; a plug-in not installed at all takes the
// state of the last entry of `earlier` with the same host and the same name.
ProductListing buildProductListing(const ManifestView& install, const ManifestView& earlier);
// The same over the built-in manifests for the categories (numbers as HostCategory).
ProductListing buildProductListing(const std::vector<int>& categories);

// The kept listing for the categories: {1} and {2} give their own, every other list
// ({1, 2}, {2, 1}, empty, unknown numbers) the one of both. Builds all three on first use
// and rebuilds them all when `refresh` is set. The listing stays valid until the next
// rebuild. The installer's one thread only, but the first build is safe from any thread.
const ProductListing& productListing(const std::vector<int>& categories, bool refresh);

}  // namespace installer
