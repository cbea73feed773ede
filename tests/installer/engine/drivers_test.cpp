// Copyright Quorvane. All rights reserved.
// The install and uninstall drivers end to end over the built-in manifests, in the
// temporary root of driver_main.cpp: the payload the build made from stand-in files, the
// file tree and log lines they leave, earlier releases, shared runtime libraries, damaged
// payloads and planted work folders.
#include "installer/engine/drivers.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "installer/engine/logger.h"
#include "installer/engine/payload_archive.h"
#include "installer/engine/product_listing.h"

namespace installer {
namespace {

namespace fs = std::filesystem;
using test::root;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void makeFile(const fs::path& path, const std::string& text = "old") {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Every file and link below the root's program and common-files folders, relative to the
// root; folders count only when empty.
std::set<std::string> tree() {
  std::set<std::string> found;
  for (const char* top : {"usr", "opt"}) {
    for (const auto& item : fs::recursive_directory_iterator(root() / top)) {
      const bool emptyFolder = item.is_directory() && fs::is_empty(item.path());
      if (!item.is_directory() || emptyFolder) {
        found.insert(item.path().lexically_relative(root()).string() + (emptyFolder ? "/" : ""));
      }
    }
  }
  return found;
}

// The texts of the current log file, after its two header lines; each line's time and
// YAML quoting taken off.
std::vector<std::string> logTexts() {
  std::vector<std::string> texts;
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(Logger::log_folder())) files.push_back(item.path());
  EXPECT_EQ(files.size(), 1u);
  std::ifstream in(files.at(0));
  std::string line;
  for (int header = 0; header < 2 && std::getline(in, line); ++header) {}
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = line.substr(2, line.rfind(": ") - 2);
    if (text.front() == '"') {
      std::string plain;
      for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\') ++i;
        plain += text[i];
      }
      text = plain;
    }
    texts.push_back(text);
  }
  return texts;
}

const std::string kDash(80, '-');

PluginSelection select(std::initializer_list<std::pair<HostCode, ProductCode>> plugins) {
  PluginSelection selection;
  for (const auto& plugin : plugins) selection[plugin] = true;
  return selection;
}

const PluginSelection kEverything = select({{HostCode::PremierePro, ProductCode::VideoVelourn},
                                            {HostCode::PremierePro, ProductCode::VideoMutenza},
                                            {HostCode::PremierePro, ProductCode::VideoHalvix},
                                            {HostCode::Resolve, ProductCode::VideoVelourn},
                                            {HostCode::Resolve, ProductCode::VideoMutenza},
                                            {HostCode::Resolve, ProductCode::VideoHalvix}});
const CategoryStates kStates{{2, 1}};

// Where the current release puts each file, relative to the root.
const std::string kOfx = "usr/OFX/Plugins/Quorvane/";
const std::string kAex = "opt/Adobe/Common/Plug-ins/7.0/MediaCore/Quorvane/";
const std::string kRuntime = "opt/Quorvane/Kite Suite/Common/v3/";

std::set<std::string> bundleFiles(const std::string& library, const std::string& id) {
  return {kOfx + library + ".ofx.bundle/Contents/Linux-x86-64/" + library + ".ofx",
          kOfx + library + ".ofx.bundle/Contents/Resources/com.quorvane." + id + "plugin.ofx.png"};
}

std::set<std::string> joined(std::initializer_list<std::set<std::string>> parts) {
  std::set<std::string> all;
  for (const auto& part : parts) all.insert(part.begin(), part.end());
  return all;
}

const std::set<std::string> kRuntimeFiles{kRuntime + "libdirectml.so",
                                          kRuntime + "libonnxruntime.so.1"};
const std::set<std::string> kHostFoldersOnly{"usr/OFX/Plugins/",
                                             "opt/Adobe/Common/Plug-ins/7.0/MediaCore/"};

// A payload archive holding the test payload's files as the build packed them (read back
// from the stand-in files), with extra entries.
struct Extra {
  std::string name;
  std::string symlink;  // a link entry to this target when not empty
};

qv::util::Bytes archiveWith(const std::vector<Extra>& extras) {
  const fs::path path = root() / "tmp/made.zip";
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_open_filename(writer, path.c_str());
  auto add = [&](const std::string& name, const std::string& data, const std::string& link) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, link.empty() ? AE_IFREG : AE_IFLNK);
    archive_entry_set_perm(entry, 0644);
    if (!link.empty()) archive_entry_set_symlink(entry, link.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    archive_write_header(writer, entry);
    if (!data.empty()) archive_write_data(writer, data.data(), data.size());
    archive_entry_free(entry);
  };
  const auto table = parsePayloadTable(readText(QV_TEST_PAYLOAD_TABLE));
  for (const PayloadFile& file : *table) {
    add(file.name, readText(fs::path(QV_PAYLOAD_FIXTURES) / fs::path(file.name).filename()), "");
  }
  for (const Extra& extra : extras) add(extra.name, "x", extra.symlink);
  archive_write_close(writer);
  archive_write_free(writer);
  const std::string bytes = readText(path);
  fs::remove(path);
  return qv::util::Bytes(bytes.begin(), bytes.end());
}

class Drivers : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetRoots();
    productListing(videoCategories(), true);  // the wizard's view of the machine
  }
};

TEST_F(Drivers, InstallingEverythingPlacesTheManifestsFilesAndLogsEachStep) {
  const InstallResult result = installPlugins(kStates, kEverything);
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.failed.empty());

  const std::set<std::string> expected =
      joined({bundleFiles("Halvix3", "halvix3"), bundleFiles("Mutenza6", "mutenza6"),
              bundleFiles("Velourn5", "velourn5"), kRuntimeFiles,
              {kAex + "Halvix3.aex", kAex + "Mutenza6.aex", kAex + "Velourn5.aex",
               kAex + "Velourn5.aex.version"}});
  EXPECT_EQ(tree(), expected);
  for (const std::string& file : expected) {
    EXPECT_EQ(readText(root() / file),
              readText(fs::path(QV_PAYLOAD_FIXTURES) / fs::path(file).filename()))
        << file;
  }
  EXPECT_FALSE(fs::exists(workFolder())) << "the work folder goes once the files are placed";
  EXPECT_EQ(productListing(videoCategories(), true).front().version, "5.0.2.7")
      << "the version sidecar travels with its file";

  // Plug-ins in key order (name, then host), each file's folder and file.
  const std::string ofx = (root() / kOfx).string();
  const std::string aex = (root() / kAex).string();
  const std::string runtime = (root() / kRuntime).string();
  auto bundleLines = [&](const std::string& library, const std::string& id) {
    const std::string contents = ofx + library + ".ofx.bundle/Contents/";
    return std::vector<std::string>{
        "Make Dir : " + contents + "Resources/ ",
        "Copy File: " + contents + "Resources/com.quorvane." + id + "plugin.ofx.png ",
        "Make Dir : " + contents + "Linux-x86-64/ ",
        "Copy File: " + contents + "Linux-x86-64/" + library + ".ofx "};
  };
  const std::vector<std::string> runtimeLines{
      "Make Dir : " + runtime + " ", "Copy File: " + runtime + "onnxruntime.dll ",
      "Make Dir : " + runtime + " ", "Copy File: " + runtime + "DirectML.dll "};
  auto aexLines = [&](const std::string& library) {
    return std::vector<std::string>{"Make Dir : " + aex.substr(0, aex.size() - 1) + " ",
                                    "Copy File: " + aex + library + ".aex "};
  };
  std::vector<std::string> expectedLog{"Begin unpack.", "Finish unpack.", kDash};
  auto plugin = [&](const std::string& title, std::vector<std::string> lines) {
    expectedLog.push_back("Begin installing - " + title);
    expectedLog.insert(expectedLog.end(), lines.begin(), lines.end());
    expectedLog.push_back("Finish installing - " + title);
    expectedLog.push_back(kDash);
  };
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  plugin("Halvix plugin for DaVinci Resolve", bundleLines("Halvix3", "halvix3"));
  plugin("Halvix plugin for Premiere Pro / After Effects", aexLines("Halvix3"));
  plugin("Mutenza plugin for DaVinci Resolve", bundleLines("Mutenza6", "mutenza6"));
  plugin("Mutenza plugin for Premiere Pro / After Effects", aexLines("Mutenza6"));
  plugin("Velourn plugin for DaVinci Resolve", with(bundleLines("Velourn5", "velourn5"), runtimeLines));
  plugin("Velourn plugin for Premiere Pro / After Effects", with(aexLines("Velourn5"), runtimeLines));
  EXPECT_EQ(logTexts(), expectedLog);
}

TEST_F(Drivers, UninstallingOneOfTwoKeepsTheSharedRuntimeAndAllPrunesUpToTheRoots) {
  ASSERT_EQ(installPlugins(kStates, select({{HostCode::PremierePro, ProductCode::VideoVelourn},
                                            {HostCode::Resolve, ProductCode::VideoVelourn},
                                            {HostCode::Resolve, ProductCode::VideoMutenza}}))
                .code,
            1);
  productListing(videoCategories(), true);
  EXPECT_EQ(uninstallPlugins(kStates, select({{HostCode::PremierePro, ProductCode::VideoVelourn}})),
            UninstallResult::Remaining)
      << "the other plug-ins stay installed";
  EXPECT_EQ(tree(), joined({bundleFiles("Mutenza6", "mutenza6"), bundleFiles("Velourn5", "velourn5"),
                            kRuntimeFiles, {"opt/Adobe/Common/Plug-ins/7.0/MediaCore/"}}))
      << "the After Effects build and its emptied Quorvane folder are gone";
  EXPECT_TRUE(fs::exists(root() / "home/share/Trash/files/Velourn5.aex"));
  EXPECT_TRUE(fs::exists(root() / "home/share/Trash/files/Velourn5.aex.version"));
  EXPECT_EQ(logTexts(), std::vector<std::string>{"Finish uninstalling"});

  productListing(videoCategories(), true);
  EXPECT_EQ(uninstallPlugins(kStates, kEverything), UninstallResult::Removed);
  EXPECT_EQ(tree(), kHostFoldersOnly)
      << "emptied folders go up to the OpenFX and MediaCore folders and the program files";
  EXPECT_FALSE(fs::exists(root() / "opt/Quorvane"));
}

TEST_F(Drivers, InstallingOverAnEarlierReleaseTrashesItsFilesButNotTheNewOnes) {
  const std::string older = "opt/Quorvane/Kite Suite/Mutenza 6 Plug-in for Premiere Pro and After Effects/";
  const std::string pro = "opt/Quorvane/Pro Kite Suite/Mutenza 6 Plug-in for Premiere Pro and After Effects/";
  makeFile(root() / older / "Mutenza6.aex");
  makeFile(root() / pro / "Mutenza6.aex");
  makeFile(root() / pro / "notes.txt", "the user's");
  ASSERT_EQ(installPlugins(kStates, select({{HostCode::PremierePro, ProductCode::VideoMutenza}})).code, 1);
  EXPECT_EQ(tree(), (std::set<std::string>{kAex + "Mutenza6.aex", pro + "notes.txt", "usr/OFX/Plugins/"}))
      << "a folder that still holds a file of the user's stays";
  EXPECT_TRUE(fs::exists(root() / "home/share/Trash/files/Mutenza6.aex"));
}

TEST_F(Drivers, AFailingPluginStopsTheRunButTheOnesBeforeItStay) {
  // A file where the noise bundle's folder must go: its folder can't be made.
  makeFile(root() / kOfx / "Mutenza6.ofx.bundle");
  const InstallResult result = installPlugins(
      kStates, select({{HostCode::Resolve, ProductCode::VideoHalvix},
                       {HostCode::Resolve, ProductCode::VideoMutenza},
                       {HostCode::Resolve, ProductCode::VideoVelourn}}));
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.failed, std::vector<std::wstring>{L"Mutenza plugin for DaVinci Resolve"});
  EXPECT_EQ(tree(), joined({bundleFiles("Halvix3", "halvix3"),
                            {kOfx + "Mutenza6.ofx.bundle", "opt/Adobe/Common/Plug-ins/7.0/MediaCore/"}}))
      << "the grain plug-in placed, the skin plug-in never tried";
  EXPECT_FALSE(fs::exists(workFolder()));
  const std::vector<std::string> log = logTexts();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Mutenza plugin for DaVinci Resolve - product installation failed."),
            log.end());
}

TEST_F(Drivers, ADamagedPayloadInstallsNothing) {
  const qv::util::Bytes good = archiveWith({});
  const struct {
    const char* what;
    qv::util::Bytes archive;
  } cases[] = {
      {"climbing entry", archiveWith({{"ks_plugins/../../../evil", ""}})},
      {"link entry", archiveWith({{"ks_plugins/evil", (root() / "evil").string()}})},
      {"truncated", qv::util::Bytes(good.begin(), good.begin() + good.size() * 2 / 3)},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    test::resetRoots();
    const InstallResult result =
        installPlugins(kStates, kEverything, {c.archive, readText(QV_TEST_PAYLOAD_TABLE)});
    EXPECT_EQ(result.code, 0) << c.what;
    EXPECT_TRUE(result.failed.empty()) << c.what;
    EXPECT_EQ(tree(), kHostFoldersOnly) << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "evil"))) << c.what;
    EXPECT_FALSE(fs::exists(root() / "tmp/Quorvane/evil")) << c.what;
    EXPECT_FALSE(fs::exists(workFolder())) << c.what;
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"Begin unpack.", "unpack - failed."})) << c.what;
  }
  test::resetRoots();
  EXPECT_EQ(installPlugins(kStates, kEverything, {good, "12 0123 ks_plugins/x\n"}).code, 0)
      << "a table that can't be read";
  EXPECT_EQ(tree(), kHostFoldersOnly);
  EXPECT_EQ(installPlugins(kStates, kEverything, {good, readText(QV_TEST_PAYLOAD_TABLE)}).code, 1)
      << "the same archive, undamaged";
}

TEST_F(Drivers, AWorkFolderLeftByAnEarlierRunIsClearedAndTheInstallGoesOn) {
  const fs::path elsewhere = root() / "tmp/elsewhere";
  makeFile(elsewhere / "kept.txt", "not the installer's");
  makeFile(workFolder() / "ks_plugins/Halvix3.ofx", "stale");
  fs::create_directory_symlink(elsewhere, workFolder() / "ks_plugins/link");
  EXPECT_EQ(installPlugins(kStates, kEverything).code, 1);
  EXPECT_EQ(readText(root() / kOfx / "Halvix3.ofx.bundle/Contents/Linux-x86-64/Halvix3.ofx"),
            readText(fs::path(QV_PAYLOAD_FIXTURES) / "Halvix3.ofx"))
      << "the payload's file, not the stale one";
  EXPECT_FALSE(fs::exists(workFolder()));
  EXPECT_EQ(readText(elsewhere / "kept.txt"), "not the installer's") << "a link inside is removed, not followed";
}

TEST_F(Drivers, AFileOrALinkInPlaceOfTheWorkFolderIsRefused) {
  const fs::path elsewhere = root() / "tmp/elsewhere";
  fs::create_directories(elsewhere);
  const struct {
    const char* what;
    void (*plant)(const fs::path& work, const fs::path& elsewhere);
  } cases[] = {
      {"file", [](const fs::path& work, const fs::path&) { makeFile(work, "x"); }},
      {"link", [](const fs::path& work, const fs::path& target) {
         fs::create_directories(work.parent_path());
         fs::create_directory_symlink(target, work);
       }},
      {"link as parent", [](const fs::path& work, const fs::path& target) {
         fs::create_directory_symlink(target, work.parent_path());
       }},
  };
  for (const auto& c : cases) {
    fs::remove_all(root() / "tmp/Quorvane");
    c.plant(workFolder(), elsewhere);
    const InstallResult result = installPlugins(kStates, kEverything);
    EXPECT_EQ(result.code, 0) << c.what;
    EXPECT_EQ(tree(), kHostFoldersOnly) << c.what;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what << ": nothing written through the link";
  }
}

TEST_F(Drivers, AnEmptyChoiceIsAnInternalError) {
  EXPECT_EQ(installPlugins({}, kEverything).code, 0);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"internal error (1)."});
  EXPECT_EQ(installPlugins(kStates, {}).code, 0);
  EXPECT_EQ(uninstallPlugins(kStates, {}), UninstallResult::InternalError);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"internal error."});
  EXPECT_EQ(uninstallPlugins({}, kEverything), UninstallResult::InternalError);
}

TEST_F(Drivers, FilesArePlacedOnlyAtFullPathsInsideTheHostFolders) {
  const fs::path payload = root() / "tmp/payload";
  makeFile(payload / "a.txt", "copied");
  const fs::path inside = test::ofxFolder() / "Quorvane";
  const struct {
    const char* what;
    ManifestFile file;
    bool placed;
    const char* content;
  } cases[] = {
      {"copy", {"a.txt", {}, inside, {}}, true, "copied"},
      {"written lines", {"w.txt", {}, inside, {"a", "b"}}, true, "a\nb"},
      {"empty later line", {"w.txt", {}, inside, {"a", ""}}, true, "a\n"},
      {"empty first line", {"w.txt", {}, inside, {"", "b"}}, false, nullptr},
      {"missing source", {"missing.txt", {}, inside, {}}, false, nullptr},
      {"unresolved variable", {"a.txt", {}, "$OFX/Quorvane", {}}, false, nullptr},
      {"outside every host folder", {"a.txt", {}, root() / "home", {}}, false, nullptr},
      {"climbing out", {"a.txt", {}, test::ofxFolder() / "../../../home", {}}, false, nullptr},
      {"no destination", {"a.txt", {}, {}, {}}, false, nullptr},
  };
  for (const auto& c : cases) {
    test::resetRoots();
    makeFile(payload / "a.txt", "copied");
    EXPECT_EQ(installFiles(payload, {c.file}), c.placed) << c.what;
    if (c.content) {
      EXPECT_EQ(readText(destinationPath(c.file)), c.content) << c.what;
    }
    EXPECT_FALSE(fs::exists(root() / "home/a.txt")) << c.what;
    EXPECT_FALSE(fs::exists("$OFX")) << c.what;
  }
  Logger::write_header("INSTALLER");
  EXPECT_FALSE(installFiles(root() / "tmp/none", {{"a.txt", {}, inside, {}}}));
  EXPECT_EQ(logTexts(), std::vector<std::string>{"internal error (3)."});
}

TEST_F(Drivers, RemovalLeavesPathsOutsideTheHostFoldersAlone) {
  const fs::path outside = root() / "home/keep.txt";
  makeFile(outside);
  EXPECT_FALSE(removeFiles({outside}, {}));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(removeFiles({test::ofxFolder() / "Quorvane/absent.ofx"}, {}))
      << "a path not there is passed over";
}

}  // namespace
}  // namespace installer
