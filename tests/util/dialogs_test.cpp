// Copyright Quorvane. All rights reserved.
#include "util/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "support/temp_folder.h"

namespace qv::util {
namespace {

using namespace std::string_literals;

// Answers every dialog with `answer` and keeps the requests, while it lives.
class ScriptedDialogs {
 public:
  // Installing a script returns the one it replaces, which goes into _previous for the destructor
  // to put back. The lambda captures this, so the object has to stay at one address for as long as
  // the script is installed.
  explicit ScriptedDialogs(platform::DialogAnswer answer)
      : _previous(platform::setDialogScript([this, answer](const platform::DialogRequest& r) {
          requests.push_back(r);
          return answer;
        })) {}
  // The old script returns before the members are destroyed, so no dialog can append to a dead
  // list. Nested objects must end in reverse order, as scopes do.
  ~ScriptedDialogs() { platform::setDialogScript(std::move(_previous)); }

  // Looks at the first request only: at(0) throws when no dialog was shown, and std::get throws
  // when the first one was a folder dialog.
  const platform::SaveFileDialogRequest& save() const {
    return std::get<platform::SaveFileDialogRequest>(requests.at(0));
  }
  const platform::FolderDialogRequest& folder() const {
    return std::get<platform::FolderDialogRequest>(requests.at(0));
  }

  // Declared before _previous, so the list exists by the time the script that fills it is
  // installed.
  std::vector<platform::DialogRequest> requests;

 private:
  platform::DialogScript _previous;
};

TEST(Dialogs, UnscriptedDialogsAreCancelled) {
  EXPECT_EQ(ShowSaveFileDialog(nullptr, L"grain.cube", {{L"LUT Files", L"cube"}}, L"Save LUT"),
            std::nullopt);
  EXPECT_EQ(ShowFolderDialog(nullptr, L"LUT Folder", std::nullopt), std::nullopt);
}

// A plug-in module has its own copy of the dialogs, which a test cannot script: the
// environment's answer stands in for the user there, and an installed script still comes
// first.
TEST(Dialogs, WithoutAScriptTheEnvironmentsAnswerIsChosen) {
  const std::wstring chosen = L"/home/j\u00fcrgen/Looks/grade.cube";
  qv::test::ScopedEnv answer{kDialogAnswerVariable, "/home/j\xc3\xbcrgen/Looks/grade.cube"};
  EXPECT_EQ(ShowSaveFileDialog(nullptr, L"Halvix", {{L"LUT Files", L"cube"}}, L"Save LUT"), chosen);
  const std::optional<StoredFolder> folder = ShowFolderDialog(nullptr, L"LUT Folder", std::nullopt);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->path, chosen);
  {
    // The variable is still set here, yet the script's cancel wins over it.
    ScriptedDialogs dialogs(std::nullopt);
    EXPECT_EQ(ShowFolderDialog(nullptr, L"LUT Folder", std::nullopt), std::nullopt);
  }
  // An empty value counts as a cancel, not as a choice of an empty path.
  qv::test::ScopedEnv empty{kDialogAnswerVariable, ""};
  EXPECT_EQ(ShowFolderDialog(nullptr, L"LUT Folder", std::nullopt), std::nullopt);
}

TEST(SaveFileDialog, OffersTheFileTypesAndTheirFirstRealExtension) {
  // The filters hold embedded zero characters, so the s suffix is needed: without it the first
  // filter would end after "LUT Files (*.cube)". A type of "*" is shown as "*.*" but gives no
  // default extension, so All, mzs, txt yields "mzs".
  const struct {
    const char* what;
    std::vector<FileType> types;
    std::wstring filter;
    std::wstring defaultExtension;
  } cases[] = {
      {"one type", {{L"LUT Files", L"cube"}}, L"LUT Files (*.cube)\0*.cube\0"s, L"cube"},
      {"any extension only", {{L"a", L"*"}}, L"a (*.*)\0*.*\0"s, L""},
      {"no types", {}, L"All Files (*.*)\0*.*\0"s, L""},
      {"any extension first",
       {{L"All", L"*"}, {L"Presets", L"mzs"}, {L"Text", L"txt"}},
       L"All (*.*)\0*.*\0Presets (*.mzs)\0*.mzs\0Text (*.txt)\0*.txt\0"s,
       L"mzs"},
  };
  for (const auto& c : cases) {
    // A new script for each case keeps its request at index 0, where save() looks.
    ScriptedDialogs dialogs(std::nullopt);
    ShowSaveFileDialog(nullptr, L"name", c.types, L"Save");
    EXPECT_EQ(dialogs.save().filter, c.filter) << c.what;
    EXPECT_EQ(dialogs.save().defaultExtension, c.defaultExtension) << c.what;
  }
}

TEST(SaveFileDialog, AnswersTheChosenPathAndStartsWithAtMost259Characters) {
  ScriptedDialogs dialogs(L"/home/ann/Looks/teal \u00e9t\u00e9.cube");
  // Of these 300 characters the request carries the first 259; the excess is cut, and the dialog
  // still opens.
  const std::wstring longName(300, L'n');
  EXPECT_EQ(ShowSaveFileDialog(nullptr, longName, {{L"LUT Files", L"cube"}}, L"Save LUT"),
            L"/home/ann/Looks/teal \u00e9t\u00e9.cube");
  EXPECT_EQ(dialogs.save().fileName, longName.substr(0, 259));
  EXPECT_EQ(dialogs.save().title, L"Save LUT");
  EXPECT_EQ(dialogs.save().owner, nullptr);
}

TEST(FolderDialog, OpensWhereTheStoredFormPointsAndAnswersTheChoiceStored) {
  const std::wstring remembered = L"/home/j\u00fcrgen/LUTs";
  // The plain path and the stored form disagree on purpose: opening at the remembered folder
  // proves that the stored form decides.
  const StoredFolder current{L"/outdated/text", *EncodeStoredPath(remembered)};
  const std::wstring chosen = L"/media/\u65e5\u672c/Looks";
  ScriptedDialogs dialogs(chosen);
  const std::optional<StoredFolder> folder = ShowFolderDialog(nullptr, L"LUT Folder", current);
  EXPECT_EQ(dialogs.folder().initialFolder, remembered);
  EXPECT_EQ(dialogs.folder().title, L"LUT Folder");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->path, chosen);
  EXPECT_EQ(folder->storedPath, EncodeStoredPath(chosen));
}

TEST(FolderDialog, NoFolderForACancelOrAnEmptyChoice) {
  // A missing answer and an empty string are different values, but both must end as no folder.
  for (const platform::DialogAnswer& answer : {platform::DialogAnswer(), platform::DialogAnswer(L"")}) {
    ScriptedDialogs dialogs(answer);
    EXPECT_EQ(ShowFolderDialog(nullptr, L"LUT Folder", std::nullopt), std::nullopt);
    EXPECT_EQ(dialogs.folder().initialFolder, L"");
  }
}

TEST(FolderDialog, UnreadableStoredFormOpensWhereTheSystemChooses) {
  ScriptedDialogs dialogs(std::nullopt);
  ShowFolderDialog(nullptr, L"LUT Folder", StoredFolder{L"/somewhere", "Zm9v"});
  // The readable path L"/somewhere" is not used as a fallback when the stored form fails.
  EXPECT_EQ(dialogs.folder().initialFolder, L"");
}

}  // namespace
}  // namespace qv::util
