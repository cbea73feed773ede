// Copyright Quorvane. All rights reserved.
#include "app/preset_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/session_test_support.h"
#include "support/temp_folder.h"
#include "util/utf16.h"

namespace {

namespace fs = std::filesystem;
using qv::app::loadPresetFile;
using qv::app::PresetFileError;
using qv::app::savePresetFile;
using qv::test::FakeSessionOwner;
using qv::test::presetDefinitions;
using qv::test::samplePreset;
using qv::test::storedValue;
using qv::test::TempFolder;
using qv::test::Values;

// Exercises writing a preset to disk and reading it back, with real files in a temporary folder.
// presetAt gives the sample preset a non-ASCII name and a file path; savePresetFile takes its
// target from that path, while loadPresetFile is given a path and fills a preset passed in by the
// caller. The expected bytes come from CPreset::save converted to UTF-8, so the file layer is
// compared with the in-memory document. The failure tests check the error code and also what is
// left behind: the caller's preset, the old target and the folder's contents.
CPreset presetAt(const fs::path& path) {
  CPreset preset = samplePreset();
  preset.setName(L"Weiß 柔らか");
  preset.setFilePath(qv::util::utf8ToWide(path.string()));
  return preset;
}

// Binary mode keeps the document's \r\n line ends exact on platforms that translate them, so the
// byte comparisons hold.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::wstring widePath(const fs::path& path) { return qv::util::utf8ToWide(path.string()); }

// Gives bare file names, so a test can compare the whole folder with a literal list and notice a
// leftover under whatever name it has.
std::vector<fs::path> folderContents(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename());
  return out;
}

TEST(PresetFile, SaveThenLoadGivesThePresetBack) {
  TempFolder folder;
  const fs::path path = folder.path() / "Soft 12.mzs";
  CPreset saved = presetAt(path);
  ASSERT_EQ(savePresetFile(saved, presetDefinitions(), 0), PresetFileError::none);
  // Stored in the system code page (UTF-8 here), as the document reads in memory.
  std::wstring document;
  saved.save(document, presetDefinitions(), 0);
  EXPECT_EQ(readBytes(path), qv::util::wideToUtf8(document));

  // The owner is passed to the load and must come back from getApplication, so a loaded preset is
  // already tied to its application.
  FakeSessionOwner owner;
  CPreset loaded;
  ASSERT_EQ(loadPresetFile(widePath(path), presetDefinitions(), &owner, loaded), PresetFileError::none);
  EXPECT_EQ(loaded.getId(), 12);
  EXPECT_STREQ(loaded.getName(), L"Weiß 柔らか");
  EXPECT_STREQ(loaded.getGroup(), L"Looks");
  EXPECT_STREQ(loaded.getDescription(), L"Warm & soft");
  EXPECT_STREQ(loaded.getFilePath(), widePath(path).c_str());
  EXPECT_EQ(loaded.getApplication(), &owner);
  ASSERT_EQ(loaded.values().size(), 2u);
  EXPECT_EQ(loaded.values()[0].values, (Values{{-1, 5}}));
  // Both slots of value 2 survive because its definition keeps keyed values; value 1 has the
  // default slot at key -1 alone.
  EXPECT_EQ(loaded.values()[1].values, (Values{{-1, 9}, {3, 9}}));
}

TEST(PresetFile, BadFilesAreReportedAndLeaveThePresetAsItWas) {
  TempFolder folder;
  CPreset good = presetAt(folder.path() / "good.mzs");
  std::wstring wide;
  good.save(wide, presetDefinitions(), 0);
  const std::string document = qv::util::wideToUtf8(wide);
  std::wstring noName = wide;
  // Empties the name's text but leaves its element in place, so the document is complete and has
  // values, and the missing name is the sole reason for notAPreset.
  noName.replace(noName.find(L"Weiß 柔らか"), std::wstring(L"Weiß 柔らか").size(), L"");
  const std::u16string utf16 = qv::util::toUtf16(wide);

  // The error tells how far a file got. No bytes at all is unreadable, text without its closing
  // tags is truncated, and text that ends properly but lacks values or a name is notAPreset.
  // Cutting 3 characters removes "DF>" from the last tag, which is enough for truncated, while an
  // added line end after it is accepted.
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
    PresetFileError error;
  } cases[] = {
      {"missing", std::nullopt, PresetFileError::unreadable},
      {"empty", "", PresetFileError::unreadable},
      {"cut in the values", document.substr(0, document.size() / 2), PresetFileError::truncated},
      {"cut in the end tags", document.substr(0, document.size() - 3), PresetFileError::truncated},
      {"not a document", "\x89PNG\r\n\x1a\n garbage", PresetFileError::truncated},
      {"UTF-16", std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2),
       PresetFileError::truncated},
      {"no values", "<rdf:RDF>\r\n<mzs:Name>X</mzs:Name></rdf:Document></rdf:RDF>",
       PresetFileError::notAPreset},
      {"no name", qv::util::wideToUtf8(noName), PresetFileError::notAPreset},
      {"trailing line end", document + "\r\n", PresetFileError::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder.path() / (std::string(c.name) + ".mzs");
    // The case without bytes writes nothing, so its path names no file.
    if (c.bytes) writeBytes(path, *c.bytes);
    CPreset preset;
    preset.setName(L"Earlier");
    // Gives the preset a recognisable earlier state; a load that filled it before finding the
    // error would change the name or the value with id 7.
    preset.values() = {storedValue(7, {{-1, 70}})};
    EXPECT_EQ(loadPresetFile(widePath(path), presetDefinitions(), nullptr, preset), c.error);
    if (c.error != PresetFileError::none) {
      EXPECT_STREQ(preset.getName(), L"Earlier");
      ASSERT_EQ(preset.values().size(), 1u);
      EXPECT_EQ(preset.values()[0].id, 7);
      EXPECT_STREQ(preset.getFilePath(), L"");
    }
  }
}

// What is no preset file of a sensible size is refused at once, without reading it whole
// or waiting on it.
TEST(PresetFile, OnlyRegularFilesWithinTheSizeCapAreRead) {
  TempFolder folder;
  const CPreset saved = presetAt(folder.path() / "Soft.mzs");
  std::wstring document;
  // Works on a copy because saved is const and save can change the preset's id.
  CPreset(saved).save(document, presetDefinitions(), 0);
  const fs::path fifo = folder.path() / "fifo.mzs";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // load that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = folder.path() / "huge.mzs";
  writeBytes(huge, qv::util::wideToUtf8(document));
  // 17 << 20 is 17,825,792 bytes. The file still begins with a valid document, and the expected
  // unreadable, not truncated, shows that the size is what refuses it.
  fs::resize_file(huge, std::uintmax_t{17} << 20);  // sparse: nothing is written
  const fs::path device = folder.path() / "zero.mzs";
  // The link's own name looks like a preset, but it leads to a character device that never ends,
  // so the kind of file has to be judged on the target.
  fs::create_symlink("/dev/zero", device);
  // The last entry is the folder itself, which is no regular file either.
  for (const fs::path& path : {fifo, huge, device, folder.path()}) {
    SCOPED_TRACE(path.string());
    CPreset preset;
    EXPECT_EQ(loadPresetFile(widePath(path), presetDefinitions(), nullptr, preset),
              PresetFileError::unreadable);
  }
}

TEST(PresetFile, SaveReplacesTheOldFileWholeAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder.path() / "Soft.mzs";
  // Overwriting in place without truncation would leave a tail of x bytes after the document, and
  // the comparison below would fail.
  writeBytes(path, std::string(100'000, 'x'));  // longer than the new document
  CPreset preset = presetAt(path);
  ASSERT_EQ(savePresetFile(preset, presetDefinitions(), 0), PresetFileError::none);
  std::wstring document;
  preset.save(document, presetDefinitions(), 0);
  EXPECT_EQ(readBytes(path), qv::util::wideToUtf8(document));
  EXPECT_EQ(folderContents(folder.path()), (std::vector<fs::path>{"Soft.mzs"}));
}

TEST(PresetFile, FailedSaveKeepsWhatWasThere) {
  TempFolder folder;
  const fs::path occupied = folder.path() / "Soft.mzs";
  // The file put inside makes the folder non-empty, so neither a rename nor a plain remove can
  // clear the way for the new file.
  fs::create_directory(occupied);  // the target can't be replaced by a file
  writeBytes(occupied / "inside", "kept");
  CPreset preset = presetAt(occupied);
  EXPECT_EQ(savePresetFile(preset, presetDefinitions(), 0), PresetFileError::writeFailed);
  EXPECT_EQ(readBytes(occupied / "inside"), "kept");
  // The folder listing also shows that a failed save removes any temporary file it made beside the
  // target.
  EXPECT_EQ(folderContents(folder.path()), (std::vector<fs::path>{"Soft.mzs"}));

  // The parent folder does not exist, and the save is expected to fail rather than create it.
  CPreset nowhere = presetAt(folder.path() / "missing folder" / "Soft.mzs");
  EXPECT_EQ(savePresetFile(nowhere, presetDefinitions(), 0), PresetFileError::writeFailed);
  // An empty path leaves the save without a target, which is reported as a write failure like the
  // others.
  CPreset unnamed = presetAt({});
  EXPECT_EQ(savePresetFile(unnamed, presetDefinitions(), 0), PresetFileError::writeFailed);
}

}  // namespace
