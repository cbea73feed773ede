// Copyright Quorvane. All rights reserved.
// The built-in manifests, entry by entry, read against fixed host variables, and their
// process-wide views in a temporary root.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "installer/engine/manifest.h"
#include "support/temp_folder.h"
#include "util/files.h"

namespace installer {
namespace {

// Parses the built-in install and uninstall manifests against made-up host variables and compares
// the plugins with tables of rows. The helpers runtime, bundle and join build the file lists that
// several plugins share, and expectPlugins compares a run of plugins, starting at a given index,
// with those rows. Positions matter throughout, because the tests pick plugins and files by index.
// The last test goes through the filtered views instead, with the machine's folders redirected
// into a temporary root.
struct FileRow {
  std::string name;
  std::string destination;
  bool main = false;
};

// The files stand in manifest order, since they are compared index by index.
struct PluginRow {
  std::string name;
  std::string host;
  int licver;
  std::vector<FileRow> files;
};

// Compares expected.size() plugins from index `first` on; plugins after that run are not looked
// at, so a test that cares about the total must check it itself. Destinations are compared as
// resolved by destinationPath, which joins folder and file name.
void expectPlugins(const std::vector<ManifestPlugin>& actual, std::size_t first,
                   const std::vector<PluginRow>& expected) {
  ASSERT_GE(actual.size(), first + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ManifestPlugin& plugin = actual[first + i];
    const PluginRow& row = expected[i];
    SCOPED_TRACE(row.name + " " + row.host);
    EXPECT_EQ(plugin.name, row.name);
    EXPECT_EQ(plugin.host, row.host);
    EXPECT_EQ(plugin.licver, row.licver);
    // Stops at the first plugin with a wrong file count, because the loop below indexes both
    // lists.
    ASSERT_EQ(plugin.files.size(), row.files.size());
    for (std::size_t f = 0; f < row.files.size(); ++f) {
      const ManifestFile& file = plugin.files[f];
      EXPECT_EQ(file.name, row.files[f].name);
      EXPECT_EQ(destinationPath(file), std::filesystem::path(row.files[f].destination)) << file.name;
      EXPECT_EQ(file.main, row.files[f].main) << file.name;
      // FileRow has no place for these fields, so they must be unset. An entry that writes text,
      // names a source folder, or is run or unzipped can't be checked with this helper and needs
      // its own checks, as the Lightroom entries have.
      EXPECT_TRUE(file.write.empty() && file.src.empty() && !file.run && !file.zip) << file.name;
    }
  }
}

// Program files /p, the OpenFX folder and the MediaCore folder present; nothing else.
const VariableMap kVideoHost{{"APPS", "/p"}, {"OFX", "/x/OFX/Plugins"}, {"AEPP", "/p/MC"}};

const std::string kCommon = "/p/Quorvane/Kite Suite/Common/v3/";
const std::string kOfx = "/x/OFX/Plugins/Quorvane/";

// The manifest name keeps its Windows form while the destination has the Linux library name, so
// both are spelled out rather than one derived from the other.
std::vector<FileRow> runtime(const std::string& folder) {
  return {{"onnxruntime.dll", folder + "libonnxruntime.so.1"}, {"DirectML.dll", folder + "libdirectml.so"}};
}

// The icon comes before the library, as in the manifest, and is never the main file. With kOfx,
// "Halvix3" and "halvix3" the library lands in
// /x/OFX/Plugins/Quorvane/Halvix3.ofx.bundle/Contents/Linux-x86-64/Halvix3.ofx.
std::vector<FileRow> bundle(const std::string& folder, const std::string& library,
                            const std::string& id, bool main) {
  return {{"com.quorvane." + id + "plugin.ofx.png",
           folder + library + ".ofx.bundle/Contents/Resources/com.quorvane." + id + "plugin.ofx.png"},
          {library + ".ofx", folder + library + ".ofx.bundle/Contents/Linux-x86-64/" + library + ".ofx",
           main}};
}

// Appends the lists from left to right, which keeps the file order. The argument types are
// deduced, and a bare braced list has none, so callers must write std::vector<FileRow>{...} around
// literal rows.
template <typename... Lists>
std::vector<FileRow> join(Lists... lists) {
  std::vector<FileRow> all;
  (all.insert(all.end(), lists.begin(), lists.end()), ...);
  return all;
}

// Five hosts with three plugins each. The other tests rely on these positions: 3 to 5 are
// Lightroom, 6 is the first AF entry and 9 to 14 are the video plugins. Adding or moving an entry
// shifts their indices. The photo entries are listed although kVideoHost has no folders for them.
TEST(BuiltinInstallManifest, PluginsInManifestOrder) {
  const auto plugins = parseManifest(installManifestText(), kVideoHost);
  std::vector<std::string> order;
  for (const ManifestPlugin& plugin : plugins) {
    order.push_back(plugin.name + "/" + plugin.host + "/" + std::to_string(plugin.licver));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"VL/PS/4", "QN/PS/2", "HX/PS/2", "VL/LR/4", "QN/LR/2",
                                             "HX/LR/2", "VL/AF/4", "QN/AF/2", "HX/AF/2", "VVL/PPR/3",
                                             "VMZ/PPR/3", "VHX/PPR/3", "VVL/DVC/3", "VMZ/DVC/3",
                                             "VHX/DVC/3"}));
}

TEST(BuiltinInstallManifest, VideoPluginFilesAndDestinations) {
  const auto plugins = parseManifest(installManifestText(), kVideoHost);
  const std::string aex = "/p/MC/Quorvane/";
  // Index 9 skips the nine photo entries. The two VVL entries name the same runtime files in the
  // same common folder; the other video plugins carry none.
  expectPlugins(plugins, 9,
                {
                    {"VVL", "PPR", 3, join(std::vector<FileRow>{{"Velourn5.aex", aex + "Velourn5.aex", true}}, runtime(kCommon))},
                    {"VMZ", "PPR", 3, {{"Mutenza6.aex", aex + "Mutenza6.aex", true}}},
                    {"VHX", "PPR", 3, {{"Halvix3.aex", aex + "Halvix3.aex", true}}},
                    {"VVL", "DVC", 3, join(bundle(kOfx, "Velourn5", "velourn5", true), runtime(kCommon))},
                    {"VMZ", "DVC", 3, bundle(kOfx, "Mutenza6", "mutenza6", true)},
                    {"VHX", "DVC", 3, bundle(kOfx, "Halvix3", "halvix3", true)},
                });
}

// With APPS alone defined, a reference such as $CC stays in the path as literal text and the
// plugin is still listed, rather than dropped or given an empty folder.
TEST(BuiltinInstallManifest, MissingHostFoldersLeaveReferencesInPlace) {
  const auto plugins = parseManifest(installManifestText(), {{"APPS", "/p"}});
  expectPlugins(plugins, 0,
                {{"VL", "PS", 4,
                  {{"Velourn5.8bf", "$CC/Quorvane/Velourn5.8bf", true},
                   {"QuorvanePluginConsole2.8li", "$CC/Quorvane/QuorvanePluginConsole2.8li"}}},
                 {"QN", "PS", 2,
                  {{"Mutenza6.8bf", "$CC/Quorvane/Mutenza6.8bf", true},
                   {"QuorvanePluginConsole2.8li", "$CC/Quorvane/QuorvanePluginConsole2.8li"}}}});
  expectPlugins(plugins, 6, {{"VL", "AF", 4, {{"Velourn5a.8bf", "$AF3/Quorvane/Velourn5a.8bf", true}}}});
  expectPlugins(plugins, 10, {{"VMZ", "PPR", 3, {{"Mutenza6.aex", "$AEPP/Quorvane/Mutenza6.aex", true}}}});
}

TEST(BuiltinInstallManifest, LightroomEntriesSetTheirVariablesAndWriteTheirFiles) {
  const VariableMap host{{"APPS", "/p"},
                         {"LR_EXPORTPRESETS", "/a/Lr/Export Presets"},
                         {"LR_EXTERNAL_EDITOR_PRESETS", "/a/Lr/External Editor Presets"},
                         {"LR_MODULES", "/a/Lr/Modules"}};
  const auto plugins = parseManifest(installManifestText(), host);
  ASSERT_EQ(plugins.size(), 15u);
  const ManifestPlugin& velourn = plugins[3];
  ASSERT_EQ(velourn.files.size(), 6u);
  const auto& files = velourn.files;
  // The backslashes are part of the text written to Path.txt: the variable's value /p is put in
  // and the rest stays as the manifest has it. The folder in dst, by contrast, is compared with
  // forward slashes.
  const std::string app = "/p\\Quorvane\\Glint Suite\\Velourn 5 Plug-in for Lightroom\\Velourn5.exe";

  EXPECT_EQ(files[0].name, "Velourn5.exe");
  // The trailing slash counts: std::filesystem::path compares a folder with it and one without it
  // as different.
  EXPECT_EQ(files[0].dst, std::filesystem::path("/p/Quorvane/Glint Suite/Velourn 5 Plug-in for Lightroom/"));
  EXPECT_TRUE(files[0].main);
  EXPECT_EQ(destinationPath(files[1]),
            std::filesystem::path(
                "/a/Lr/Export Presets/Quorvane Velourn 5/Export to Velourn Export subfolder.lrtemplate"));
  for (int i : {2, 3}) {
    EXPECT_EQ(files[i].src, std::filesystem::path("VLLR"));
    EXPECT_EQ(files[i].dst, std::filesystem::path("/a/Lr/Modules/velourn5.lrdevplugin/"));
  }
  EXPECT_EQ(files[2].name, "ExportFilterProvider.lua");
  EXPECT_EQ(files[3].name, "Info.lua");
  EXPECT_EQ(files[4].name, "Path.txt");
  EXPECT_EQ(files[4].write, (std::vector<std::string>{app}));
  EXPECT_EQ(destinationPath(files[5]),
            std::filesystem::path("/a/Lr/External Editor Presets/Quorvane/Quorvane Velourn 5.lrtemplate"));
  // The lines below are read by index up to 11, so the count must hold first.
  ASSERT_EQ(files[5].write.size(), 12u);
  const std::vector<std::string> preset = files[5].write;
  EXPECT_EQ(preset[0], "s = {");
  // Only the shape is checked: braces around 36 characters, which fits 32 hexadecimal digits and
  // four hyphens in upper case.
  EXPECT_TRUE(std::regex_match(preset[1], std::regex(R"(id = "\{[0-9A-F-]{36}\}",)"))) << preset[1];
  EXPECT_EQ(preset[2], "internalName = \"Quorvane Velourn 5\",");
  EXPECT_EQ(preset[3], "title = \"Quorvane Velourn 5\",");
  EXPECT_EQ(preset[4], "type = \"ExternalEditor\",");
  EXPECT_EQ(preset[5], "value = {");
  EXPECT_EQ(preset[6], "externalEditingFormat = \"TIFF_None_16_ProPhotoRGB\",");
  EXPECT_EQ(preset[7], "externalEditingFormat_dpi = 240,");
  // Each four backslashes here are two in the written file, because the preset is a Lua table
  // whose string needs its backslashes escaped. Path.txt holds the same path with single ones.
  EXPECT_EQ(preset[8],
            "externalEditorFullPath = \"/p\\\\Quorvane\\\\Glint Suite\\\\Velourn 5 Plug-in for "
            "Lightroom\\\\Velourn5.exe\",");
  EXPECT_EQ(preset[9], "},");
  EXPECT_EQ(preset[10], "version = 0,");
  EXPECT_EQ(preset[11], "}");

  // The other two editions: their own names, each preset with its own identifier.
  std::set<std::string> ids{preset[1]};
  const struct { std::size_t index; const char* app; const char* module; } others[] = {
      {4, "Mutenza6.exe", "mutenza6.lrdevplugin"}, {5, "Halvix3.exe", "halvix3.lrdevplugin"}};
  for (const auto& other : others) {
    const auto& edition = plugins[other.index].files;
    ASSERT_EQ(edition.size(), 6u) << other.app;
    EXPECT_EQ(edition[0].name, other.app);
    // Appending an empty element gives the path the trailing slash that dst has.
    EXPECT_EQ(edition[2].dst, std::filesystem::path("/a/Lr/Modules") / other.module / "");
    ASSERT_EQ(edition[5].write.size(), 12u);
    ids.insert(edition[5].write[1]);
  }
  // A set drops duplicates, so three entries mean that no preset shares its identifier with
  // another.
  EXPECT_EQ(ids.size(), 3u);
}

// The entries to remove carry no licver and no main file, unlike those to install. One plugin can
// list the same file name more than once, under the Kite Suite and the Pro Kite Suite folders;
// Halvix has only the former.
TEST(BuiltinUninstallManifest, EarlierReleasesVideoFiles) {
  const auto plugins = parseManifest(uninstallManifestText(), kVideoHost);
  ASSERT_EQ(plugins.size(), 15u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(hostCategory(hostCode(plugins[i])), HostCategory::Photo) << i;
    EXPECT_EQ(plugins[i].licver, 0);
    for (const ManifestFile& file : plugins[i].files) EXPECT_FALSE(file.main) << file.name;
  }
  const std::string kite = "/p/Quorvane/Kite Suite/";
  const std::string pro = "/p/Quorvane/Pro Kite Suite/";
  const std::string pee = " Plug-in for Premiere Pro and After Effects/";
  const std::string dvc = " Plug-in for DaVinci Resolve/";
  // The order is the reverse of runtime() and the folder is Common/v1, so that helper can't be
  // used here.
  const std::vector<FileRow> onnx{{"DirectML.dll", pro + "Common/v1/libdirectml.so"},
                                  {"onnxruntime.dll", pro + "Common/v1/libonnxruntime.so.1"}};
  expectPlugins(
      plugins, 9,
      {
          {"VVL", "PPR", 0,
           join(std::vector<FileRow>{{"Velourn5.aex", kite + "Velourn 5" + pee + "Velourn5.aex"},
                                     {"Velourn5.aex", pro + "Velourn 5" + pee + "Velourn5.aex"}},
                onnx)},
          {"VMZ", "PPR", 0,
           {{"Mutenza6.aex", kite + "Mutenza 6" + pee + "Mutenza6.aex"},
            {"Mutenza6.aex", pro + "Mutenza 6" + pee + "Mutenza6.aex"}}},
          {"VHX", "PPR", 0, {{"Halvix3.aex", kite + "Halvix 3" + pee + "Halvix3.aex"}}},
          {"VVL", "DVC", 0,
           join(bundle(kite + "Velourn 5" + dvc, "Velourn5", "velourn5", false),
                bundle(pro + "Velourn 5" + dvc, "Velourn5", "velourn5", false), onnx)},
          {"VMZ", "DVC", 0,
           join(bundle(kite + "Mutenza 6" + dvc, "Mutenza6", "mutenza6", false),
                bundle(pro + "Mutenza 6" + dvc, "Mutenza6", "mutenza6", false))},
          {"VHX", "DVC", 0, bundle(kite + "Halvix 3" + dvc, "Halvix3", "halvix3", false)},
      });
}

// The variables are set before a view is asked for, since the destinations must resolve below this
// root. Only the OFX folder is made; leaving out MediaCore is what the last checks depend on.
TEST(ManifestViews, FilterByCategoryAndResolveAgainstThisMachine) {
  qv::test::TempFolder root;
  const auto ofx = root.path() / "usr" / "OFX" / "Plugins";
  std::filesystem::create_directories(ofx);
  qv::test::ScopedEnv common("QV_COMMON_FILES_DIR", (root.path() / "usr").string());
  qv::test::ScopedEnv programs("QV_PROGRAM_FILES_DIR", (root.path() / "opt").string());
  qv::test::ScopedEnv appData("QV_APPDATA_DIR", (root.path() / "home").string());

  const ManifestView video = installManifest({2});
  std::vector<std::string> keys;
  for (const ManifestPlugin& plugin : video) keys.push_back(plugin.name + plugin.host);
  EXPECT_EQ(keys, (std::vector<std::string>{"VVLPPR", "VMZPPR", "VHXPPR", "VVLDVC", "VMZDVC", "VHXDVC"}));
  // An empty filter means no filtering and gives all 15 plugins. Otherwise the categories add up
  // whatever their order, 6 video and 9 photo making 15, while 0 and 3 match no plugin and give
  // none.
  EXPECT_EQ(installManifest({}).size(), 15u);
  EXPECT_EQ(installManifest({1}).size(), 9u);
  EXPECT_EQ(installManifest({2, 1}).size(), 15u);
  EXPECT_EQ(installManifest({0, 3}).size(), 0u);
  EXPECT_EQ(uninstallManifest({2}).size(), 6u);

  // The skin effect's runtime goes where the effect loads it from.
  const ManifestPlugin& skin = video[3];
  // Two files of the bundle, then two of the runtime; the indices below follow that order.
  ASSERT_EQ(skin.files.size(), 4u);
  // Ties the manifest to the paths the loading code computes: changing the folder on one side
  // alone fails here.
  EXPECT_EQ(destinationPath(skin.files[2]), qv::util::GetOnnxRuntimePaths().runtime);
  EXPECT_EQ(destinationPath(skin.files[3]), qv::util::GetOnnxRuntimePaths().directMl);
  EXPECT_EQ(destinationPath(skin.files[1]),
            ofx / "Quorvane/Velourn5.ofx.bundle/Contents/Linux-x86-64/Velourn5.ofx");

  // With no MediaCore folder here, the After Effects builds have no place to go.
  const auto roots = hostRoots();
  // The view holds references to plugins, so an indexed element needs get() to reach its files.
  EXPECT_FALSE(isActionablePath(destinationPath(video[0].get().files[0]), roots));
  for (const ManifestFile& file : skin.files) EXPECT_TRUE(isActionablePath(destinationPath(file), roots));
}

}  // namespace
}  // namespace installer
