// Copyright Quorvane. All rights reserved.
#include "platform/folders/known_folders.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "support/temp_folder.h"

namespace qv::platform {
namespace {

// Every variable a known folder reads, in this order.
constexpr std::array<const char*, 9> kVariables = {
    "QV_APPDATA_DIR", "XDG_CONFIG_HOME", "HOME", "QV_PROGRAM_FILES_DIR", "QV_TEMP_DIR", "TMPDIR",
    "XDG_RUNTIME_DIR", "QV_DATA_DIR", "XDG_DATA_HOME"};

// One row: the environment to set up and the folder it must give. The values are matched to
// kVariables by position, so inserting or moving a variable there means changing every row here.
struct FolderCase {
  const char* what;
  KnownFolder folder;
  std::array<const char*, 9> values;  // null: unset
  // An empty optional, written {} in the rows, means that no folder is found. A null pointer would
  // instead be an engaged value and reach the path constructor.
  std::optional<const char*> expected;
};

// A relative value is treated in two ways. In a QV_ redirect it ends the search: {"rel", "/x",
// "/h"} gives no folder although "/x" is usable. In an XDG variable or TMPDIR it is skipped: {0,
// "rel", "/h"} goes on to "/h/.config".
const FolderCase kCases[] = {
    {"redirect wins", KnownFolder::AppData, {"/r/app", "/x", "/h", 0, 0, 0, 0, 0, 0}, "/r/app"},
    {"XDG_CONFIG_HOME", KnownFolder::AppData, {0, "/x", "/h", 0, 0, 0, 0, 0, 0}, "/x"},
    {"relative XDG ignored", KnownFolder::AppData, {0, "rel", "/h", 0, 0, 0, 0, 0, 0}, "/h/.config"},
    {"empty counts as unset", KnownFolder::AppData, {"", "", "/h", 0, 0, 0, 0, 0, 0}, "/h/.config"},
    {"relative redirect gives none", KnownFolder::AppData, {"rel", "/x", "/h", 0, 0, 0, 0, 0, 0}, {}},
    {"no home gives none", KnownFolder::AppData, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
    {"relative home gives none", KnownFolder::AppData, {0, 0, "h", 0, 0, 0, 0, 0, 0}, {}},
    {"program files redirect", KnownFolder::ProgramFiles, {0, 0, 0, "/p", 0, 0, 0, 0, 0}, "/p"},
    {"program files default", KnownFolder::ProgramFiles, {0, 0, 0, 0, 0, 0, 0, 0, 0}, "/opt"},
    {"relative program files", KnownFolder::ProgramFiles, {0, 0, 0, "p", 0, 0, 0, 0, 0}, {}},
    {"temp redirect", KnownFolder::Temp, {0, 0, 0, 0, "/t", "/tt", 0, 0, 0}, "/t"},
    {"TMPDIR", KnownFolder::Temp, {0, 0, 0, 0, 0, "/tt", 0, 0, 0}, "/tt"},
    {"relative TMPDIR ignored", KnownFolder::Temp, {0, 0, 0, 0, 0, "tt", 0, 0, 0}, "/tmp"},
    {"per-user runtime folder", KnownFolder::Temp, {0, 0, 0, 0, 0, 0, "/run/user/7", 0, 0}, "/run/user/7"},
    {"TMPDIR before the runtime folder", KnownFolder::Temp, {0, 0, 0, 0, 0, "/tt", "/run/u", 0, 0}, "/tt"},
    {"data redirect", KnownFolder::Data, {0, 0, "/h", 0, 0, 0, 0, "/d", "/x"}, "/d"},
    {"XDG_DATA_HOME", KnownFolder::Data, {0, 0, "/h", 0, 0, 0, 0, 0, "/x"}, "/x"},
    {"relative XDG_DATA_HOME ignored", KnownFolder::Data, {0, 0, "/h", 0, 0, 0, 0, 0, "x"},
     "/h/.local/share"},
    {"relative data redirect", KnownFolder::Data, {0, 0, "/h", 0, 0, 0, 0, "d", "/x"}, {}},
    {"temp default", KnownFolder::Temp, {0, 0, 0, 0, 0, 0, 0, 0, 0}, "/tmp"},
};

TEST(KnownFolders, ResolvesRedirectionsStandardVariablesAndDefaults) {
  for (const FolderCase& c : kCases) {
    // All nine variables are set or unset before the lookup and held until the pass ends, so
    // values from the machine that runs the test can't decide a row.
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      env.push_back(std::make_unique<test::ScopedEnv>(
          kVariables[i], c.values[i] ? std::optional<std::string>(c.values[i]) : std::nullopt));
    }
    const auto folder = knownFolder(c.folder);
    // The optional is compared as a whole, so a missing folder fails the check without being
    // dereferenced.
    if (c.expected) {
      EXPECT_EQ(folder, std::filesystem::path(*c.expected)) << c.what;
    } else {
      EXPECT_EQ(folder, std::nullopt) << c.what;
    }
  }
}

}  // namespace
}  // namespace qv::platform
