// Copyright Quorvane. All rights reserved.
// The installed-product listing over made-up manifests and a made-up installed tree in a
// temporary root.
#include "installer/engine/product_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// Current release: the noise plug-in for Resolve (bundle with a main library and two
// more files), the skin plug-in for Premiere Pro and for Resolve sharing the model
// runtime's two libraries, the grain plug-in (only an earlier release of it is present)
// and a plug-in that names no file.
constexpr const char* kInstall = R"({"v1":{"plugins":[
  {"name":"VMZ","host":"DVC","licver":3,"files":[
    {"name":"Mz.ofx","dst":"$ROOT\\OFX\\Mz.ofx.bundle\\Contents\\Win64","main":true},
    {"name":"Info.plist","dst":"$ROOT\\OFX\\Mz.ofx.bundle\\Contents"},
    {"name":"Mz.png","dst":"$ROOT\\OFX\\Mz.ofx.bundle\\Contents\\Resources"}]},
  {"name":"VVL","host":"PPR","licver":5,"files":[
    {"name":"Vl.aex","dst":"$ROOT\\MediaCore","main":true},
    {"name":"onnxruntime.dll","dst":"$ROOT\\Common"},
    {"name":"DirectML.dll","dst":"$ROOT\\Common"}]},
  {"name":"VVL","host":"DVC","licver":5,"files":[
    {"name":"Vl.ofx","dst":"$ROOT\\OFX\\Vl.ofx.bundle\\Contents\\Win64","main":true},
    {"name":"onnxruntime.dll","dst":"$ROOT\\Common"},
    {"name":"DirectML.dll","dst":"$ROOT\\Common"}]},
  {"name":"VHX","host":"DVC","licver":3,"files":[
    {"name":"Hx.ofx","dst":"$ROOT\\OFX\\Hx.ofx.bundle\\Contents\\Win64","main":true}]},
  {"name":"VHX","host":"PPR","licver":3,"files":[
    {"name":"Hx.aex","dst":"$ROOT\\MediaCore","main":true}]},
  {"name":"VVK","host":"DVC","licver":1,"files":[]}]}})";

// Earlier releases put the grain plug-in elsewhere, twice over; the last entry decides.
// An entry of another host with the same name is no match, nor one whose host and name
// only run together into the same text.
constexpr const char* kEarlier = R"({"v1":{"plugins":[
  {"name":"VHX","host":"DVC","files":[{"name":"Hx.ofx","dst":"$ROOT\\Old"}]},
  {"name":"VHX","host":"DVC","files":[{"name":"Hx.ofx","dst":"$ROOT\\Older"},
                                      {"name":"Hx.dat","dst":"$ROOT\\Older"}]},
  {"name":"VHX","host":"FPX","files":[{"name":"Hx.aex","dst":"$ROOT\\MediaCore"}]},
  {"name":"CVHX","host":"DV","files":[{"name":"Hx.aex","dst":"$ROOT\\MediaCore"}]},
  {"name":"VMZ","host":"DVC","files":[{"name":"Mz.ofx","dst":"$ROOT\\Old"}]}]}})";

ManifestView viewOf(const std::vector<ManifestPlugin>& plugins) {
  return ManifestView(plugins.begin(), plugins.end());
}

class ProductListingTest : public ::testing::Test {
 protected:
  void place(const std::string& relative, const char* version = nullptr) const {
    const fs::path file = root.path() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    if (version) std::ofstream(file.string() + ".version") << version;
  }
  ProductListing listing() const { return buildProductListing(viewOf(install), viewOf(earlier)); }

  qv::test::TempFolder root;
  VariableMap variables{{"ROOT", root.path().string()}};
  std::vector<ManifestPlugin> install = parseManifest(kInstall, variables);
  std::vector<ManifestPlugin> earlier = parseManifest(kEarlier, variables);
};

struct Row {
  const char* name;
  const char* host;
  std::int32_t licver;
  InstallState state;
  const char* version;
};

void expectRows(const ProductListing& listing, const std::vector<Row>& rows) {
  ASSERT_EQ(listing.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string what = std::string(rows[i].name) + " for " + rows[i].host;
    EXPECT_EQ(listing[i].name, rows[i].name) << i;
    EXPECT_EQ(listing[i].host, rows[i].host) << i;
    EXPECT_EQ(listing[i].licver, rows[i].licver) << what;
    EXPECT_EQ(listing[i].state, rows[i].state) << what;
    EXPECT_EQ(listing[i].version, rows[i].version) << what;
  }
}

TEST_F(ProductListingTest, NothingInstalled) {
  expectRows(listing(), {{"VMZ", "DVC", 3, InstallState::NotInstalled, ""},
                         {"VVL", "PPR", 5, InstallState::NotInstalled, ""},
                         {"VVL", "DVC", 5, InstallState::NotInstalled, ""},
                         {"VHX", "DVC", 3, InstallState::NotInstalled, ""},
                         {"VHX", "PPR", 3, InstallState::NotInstalled, ""},
                         {"VVK", "DVC", 1, InstallState::NoFiles, ""}});
}

TEST_F(ProductListingTest, RowsFollowTheInstalledTree) {
  place("OFX/Mz.ofx.bundle/Contents/Linux-x86-64/Mz.ofx", "product=6.1.0.0\nfile=6.1.0.12\n");
  place("OFX/Mz.ofx.bundle/Contents/Info.plist");
  place("OFX/Mz.ofx.bundle/Contents/Resources/Mz.png");
  // The skin plug-in for Resolve only: the runtime libraries under their names here.
  place("OFX/Vl.ofx.bundle/Contents/Linux-x86-64/Vl.ofx", "product=5.0.0.0\nfile=5.0.2.1\n");
  place("Common/libonnxruntime.so.1");
  place("Common/libdirectml.so");
  // The grain plug-in's earlier release, both places; the later entry has two files. The
  // entries after it that don't match would, if taken, make the row not installed.
  place("Old/Hx.ofx");
  place("Older/Hx.ofx");
  expectRows(listing(), {{"VMZ", "DVC", 3, InstallState::Installed, "6.1.0.12"},
                         {"VVL", "PPR", 5, InstallState::PartlyInstalled, ""},
                         {"VVL", "DVC", 5, InstallState::Installed, "5.0.2.1"},
                         {"VHX", "DVC", 3, InstallState::PartlyInstalled, ""},
                         {"VHX", "PPR", 3, InstallState::NotInstalled, ""},
                         {"VVK", "DVC", 1, InstallState::NoFiles, ""}});

  // Without its main file the noise plug-in is partly installed and has no version; a
  // current release that is partly there is not looked for in the earlier one.
  fs::remove(root.path() / "OFX/Mz.ofx.bundle/Contents/Linux-x86-64/Mz.ofx");
  place("Old/Mz.ofx");
  place("Older/Hx.dat");
  const ProductListing after = listing();
  EXPECT_EQ(after[0].state, InstallState::PartlyInstalled);
  EXPECT_EQ(after[0].version, "");
  EXPECT_EQ(after[3].state, InstallState::Installed) << "the earlier release, complete";
  EXPECT_EQ(after[3].version, "");
}

TEST_F(ProductListingTest, VersionIsTheLastReadableMainFileAndMainOnly) {
  const auto plugins = parseManifest(R"({"v1":{"plugins":[{"name":"VMZ","host":"PPR","files":[
      {"name":"a.aex","dst":"$ROOT","main":true},
      {"name":"b.aex","dst":"$ROOT","main":true},
      {"name":"c.aex","dst":"$ROOT","main":true},
      {"name":"d.dat","dst":"$ROOT"}]}]}})",
                                     variables);
  place("a.aex", "product=1.0.0.0\nfile=1.0.0.1\n");
  place("b.aex", "product=2.0.0.0\nfile=2.0.0.2\n");
  place("c.aex", "file=garbled\n");
  place("d.dat", "product=9.0.0.0\nfile=9.0.0.9\n");
  EXPECT_EQ(installedVersion(plugins.at(0)),
            std::make_pair(InstallState::Installed, std::string("2.0.0.2")));
}

TEST_F(ProductListingTest, AFailingExistenceTestPropagates) {
  const auto plugins = parseManifest(
      R"({"v1":{"plugins":[{"name":"VMZ","host":"DVC","files":[{"name":")" +
          std::string(300, 'n') + R"(","dst":"$ROOT"}]}]}})",
      variables);
  EXPECT_THROW(installState(plugins.at(0)), fs::filesystem_error);
}

TEST(ProductListingCache, CategoryListsPickOneOfThreeListings) {
  qv::test::TempFolder root;
  qv::test::ScopedEnv common{"QV_COMMON_FILES_DIR", root.path().string()};
  qv::test::ScopedEnv programs{"QV_PROGRAM_FILES_DIR", root.path().string()};
  qv::test::ScopedEnv appData{"QV_APPDATA_DIR", root.path().string()};
  const ProductListing& both = productListing({1, 2}, false);
  EXPECT_EQ(&productListing({2, 1}, false), &both);
  EXPECT_EQ(&productListing({}, false), &both);
  EXPECT_EQ(&productListing({3}, false), &both);
  EXPECT_EQ(&productListing({1, 1}, false), &both);
  const ProductListing& photo = productListing({1}, false);
  const ProductListing& video = productListing({2}, false);
  EXPECT_NE(&photo, &both);
  EXPECT_NE(&video, &both);
  EXPECT_NE(&photo, &video);
  EXPECT_EQ(both.size(), installManifest({}).size());
  EXPECT_EQ(video.size(), installManifest({2}).size());
  EXPECT_EQ(photo.size(), installManifest({1}).size());
  for (const ProductState& row : video) {
    EXPECT_EQ(hostCategory(hostCode(row)), HostCategory::Video) << row.name << " " << row.host;
  }
  EXPECT_EQ(&productListing({2}, true), &video) << "a refresh rebuilds in place";
}

}  // namespace
}  // namespace installer
