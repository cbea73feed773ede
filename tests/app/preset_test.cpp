// Copyright Quorvane. All rights reserved.
#include "app/preset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>

#include "app/session_test_support.h"
#include "support/temp_folder.h"
#include "util/utf16.h"

namespace {

using qv::app::CPresetList;
using qv::test::FakeSessionOwner;
using qv::test::presetDefinitions;
using qv::test::samplePreset;
using qv::test::storedValue;
using qv::test::TempFolder;
using qv::test::Values;

// A preset document with the given head elements (already formed) and one value of id 1.
std::wstring documentWith(const std::wstring& head) {
  // These root tags carry no namespace attributes, unlike those save writes. Tests below load
  // values from this text, so load does not depend on the attributes.
  return L"<rdf:RDF>\r\n<rdf:Document>\r\n" + head +
         L"<mzs:VM_1>\r\n<rdf:Seq>\r\n<rdf:_1>-1,42</rdf:_1>\r\n</rdf:Seq>\r\n</mzs:VM_1>\r\n"
         L"</rdf:Document></rdf:RDF>";
}

TEST(CPreset, SaveWritesThePresetDocument) {
  CPreset preset = samplePreset();
  // Text already in the string must stay in front, because save appends to its output and does not
  // replace it.
  std::wstring document = L"kept|";
  EXPECT_TRUE(preset.save(document, presetDefinitions(), 0));
  EXPECT_EQ(document,
            L"kept|<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\r\n"
            L"<rdf:Document rdf:about=\"\" xmlns:mzs=\"http://ns.quorvane.com/kitesuite/preset/\">\r\n"
            L"<mzs:ID>12</mzs:ID>\r\n"
            L"<mzs:Name><![CDATA[Soft]]></mzs:Name>\r\n"
            L"<mzs:Group><![CDATA[Looks]]></mzs:Group>\r\n"
            L"<mzs:Description><![CDATA[Warm & soft]]></mzs:Description>\r\n"
            L"<mzs:VM_1>\r\n<rdf:Seq>\r\n<rdf:_1>-1,5</rdf:_1>\r\n</rdf:Seq>\r\n</mzs:VM_1>\r\n"
            L"<mzs:VM_2>\r\n<rdf:Seq>\r\n<rdf:_1>-1,9</rdf:_1>\r\n<rdf:_2>3,9</rdf:_2>\r\n"
            L"</rdf:Seq>\r\n</mzs:VM_2>\r\n"
            L"</rdf:Document></rdf:RDF>");
}

// Before writing, save asks the application for the id of the value that carries the preset id. If
// the preset holds an entry with that id, the entry's value at its current key becomes the
// preset's own id.
TEST(CPreset, SaveTakesItsIdFromTheApplicationsPresetIdValue) {
  FakeSessionOwner owner;
  CPreset preset = samplePreset();
  preset.setApplication(&owner);
  std::wstring document;

  owner.presetIdValueId = 0;  // no entry has it: the id stays
  preset.save(document, presetDefinitions(), 0);
  EXPECT_EQ(preset.getId(), 12);

  owner.presetIdValueId = 2;
  // Entry 2 has current key 3, so its slots become {-1: 9, 3: 31}. Getting 31 and not 9 shows that
  // the current key is read, not the default slot.
  preset.values()[1].values[3] = 31;  // the value at the entry's current key
  preset.save(document, presetDefinitions(), 0);
  EXPECT_EQ(preset.getId(), 31);
  EXPECT_EQ(preset.applicationPresetIdValueId(), 2);
}

TEST(CPreset, SaveThenLoadGivesThePresetBack) {
  CPreset saved = samplePreset();
  // The "]]>" would close a CDATA section early if written as it is, and the tags and ampersand
  // would be taken for markup outside one. All of it has to come back unchanged.
  saved.setDescription(L"A <b>bold</b> look ]]> & more");
  std::wstring document;
  saved.save(document, presetDefinitions(), 0);

  CPreset loaded;
  EXPECT_TRUE(loaded.load(document, presetDefinitions()));
  EXPECT_EQ(loaded.getId(), 12);
  EXPECT_STREQ(loaded.getName(), L"Soft");
  EXPECT_STREQ(loaded.getGroup(), L"Looks");
  EXPECT_STREQ(loaded.getDescription(), saved.getDescription());
  ASSERT_EQ(loaded.values().size(), 2u);
  EXPECT_EQ(loaded.values()[0].values, (Values{{-1, 5}}));
  EXPECT_EQ(loaded.values()[1].values, (Values{{-1, 9}, {3, 9}}));
}

TEST(CPreset, LoadedIdComesFromTheDocumentElseTheFileName) {
  const std::int64_t fresh = -1;  // stands for the next process-wide value id
  // An id text is read as a leading number: spaces are skipped and reading stops at the first
  // other character, so "  -5x" gives -5. 99999999999 is held to 2147483647. A result of 0, as
  // from "0" or "abc", counts as no id, and the file name is tried next: "Look 7.mzs" gives 7. If
  // that has no number or another extension, a fresh id is drawn.
  const struct {
    std::optional<std::wstring> idText;
    std::wstring path;
    std::int64_t id;
  } cases[] = {
      {L"12", L"Look 7.mzs", 12},
      {L"  -5x", L"", -5},
      {L"99999999999", L"", std::numeric_limits<std::int32_t>::max()},
      {L"0", L"Look 7.mzs", 7},
      {std::nullopt, L"Look 7.mzs", 7},
      {L"abc", L"/presets/LOOK 3.MZS", 3},
      {L"0", L"Look.mzs", fresh},
      {std::nullopt, L"Look 7.txt", fresh},
  };
  for (const auto& c : cases) {
    const std::wstring head = c.idText ? L"<mzs:ID>" + *c.idText + L"</mzs:ID>\r\n" : L"";
    CPreset preset;
    preset.setFilePath(c.path);
    // Takes one id from the process-wide counter, so the next draw gives one more. This must stay
    // directly before the load; another draw in between would make the expected fresh id wrong.
    const std::int64_t next = qv::util::NextValueId() + 1;
    preset.load(documentWith(head + L"<mzs:Name>N</mzs:Name>\r\n"), presetDefinitions());
    EXPECT_EQ(preset.getId(), c.id == fresh ? next : c.id)
        << qv::util::wideToUtf8(c.idText.value_or(L"(none)")) << " " << qv::util::wideToUtf8(c.path);
  }
}

TEST(CPreset, PresetIdFromFileName) {
  // The number is the run of digits directly before ".mzs", in either letter case, with leading
  // zeros allowed: "x007.MzS" gives 7. Digits in a folder name, as in "/a/9/Soft.mzs", do not
  // count. A 0 in the name is returned as 0, not replaced by a fresh id.
  const struct {
    const wchar_t* path;
    std::optional<std::int64_t> id;  // none: a fresh value id
  } cases[] = {
      {L"Soft 12.mzs", 12},   {L"12.mzs", 12},         {L"x007.MzS", 7},
      {L"/a/9/Soft 0.mzs", 0}, {L"Soft.mzs", std::nullopt}, {L"Soft 12.txt", std::nullopt},
      {L"/a/9/Soft.mzs", std::nullopt}, {L".mzs", std::nullopt}, {L"mzs", std::nullopt},
      {L"", std::nullopt},
  };
  for (const auto& c : cases) {
    CPreset preset;
    preset.setFilePath(c.path);
    // Drawn after the path is set, so that presetIdFromFileName makes the next draw when the name
    // has no number.
    const std::int64_t next = qv::util::NextValueId() + 1;
    EXPECT_EQ(preset.presetIdFromFileName(), c.id.value_or(next)) << qv::util::wideToUtf8(c.path);
  }
}

TEST(CPreset, LoadWithoutValuesLeavesThePresetAsItWas) {
  CPreset preset = samplePreset();
  // Holds an id and a name but no value, so any change to the preset would show that load stored
  // them before it looked for values.
  const std::wstring noValues =
      L"<mzs:ID>3</mzs:ID><mzs:Name>Other</mzs:Name></rdf:Document></rdf:RDF>";
  EXPECT_FALSE(preset.load(noValues, presetDefinitions()));
  // Here the document has value 1 but the definition list is empty. Values are matched against
  // definitions, so none is found and the load fails in the same way.
  EXPECT_FALSE(preset.load(documentWith(L"<mzs:Name>Other</mzs:Name>"), CValueList()));
  EXPECT_EQ(preset.getId(), 12);
  EXPECT_STREQ(preset.getName(), L"Soft");
  EXPECT_EQ(preset.values().size(), 2u);
}

// The lack of a name is noticed after the values and the id have been stored. A caller that needs
// its old preset on failure must therefore load into a separate one.
TEST(CPreset, LoadWithoutNameKeepsValuesAndIdButFails) {
  CPreset preset;
  EXPECT_FALSE(preset.load(documentWith(L"<mzs:ID>4</mzs:ID>\r\n"), presetDefinitions()));
  EXPECT_EQ(preset.getId(), 4);
  ASSERT_EQ(preset.values().size(), 1u);
  EXPECT_EQ(preset.values()[0].values, (Values{{-1, 42}}));
}

TEST(CPreset, NullTextsAreSetAsEmpty) {
  CPreset preset = samplePreset();
  // The cast gives the null a character pointer type, so that the pointer form of the setter is
  // tested.
  preset.setName(static_cast<const wchar_t*>(nullptr));
  preset.setGroup(static_cast<const wchar_t*>(nullptr));
  preset.setDescription(static_cast<const wchar_t*>(nullptr));
  preset.setFilePath(static_cast<const wchar_t*>(nullptr));
  EXPECT_STREQ(preset.getName(), L"");
  EXPECT_STREQ(preset.getGroup(), L"");
  EXPECT_STREQ(preset.getDescription(), L"");
  EXPECT_STREQ(preset.getFilePath(), L"");
}

// Builds a list of presets that each have a real file, since deletion is checked both in the list
// and on disk. The file name is the id, which lets fileExists find a preset's file after its entry
// is gone.
class PresetListTest : public ::testing::Test {
 protected:
  // One preset per group letter, with ids 1, 2, ... and a file each.
  void make(const std::wstring& groups) {
    for (const wchar_t group : groups) {
      CPreset preset;
      // Ids follow the list's size, so they start at 1 again once the list is cleared, and the
      // same file names are written anew.
      preset.setId(static_cast<std::int64_t>(presets.size()) + 1);
      preset.setGroup(std::wstring(1, group));
      const auto path = folder.path() / (std::to_string(preset.getId()) + ".mzs");
      // The temporary stream is closed at the end of the statement, so the file is complete before
      // a test deletes it.
      std::ofstream(path) << "preset";
      preset.setFilePath(qv::util::utf8ToWide(path.string()));
      presets.push_back(preset);
    }
  }
  std::vector<std::int64_t> ids() const {
    std::vector<std::int64_t> out;
    for (const CPreset& preset : presets) out.push_back(preset.getId());
    return out;
  }
  bool fileExists(std::int64_t id) const {
    return std::filesystem::exists(folder.path() / (std::to_string(id) + ".mzs"));
  }

  TempFolder folder;
  CPresetList presets;
};

TEST_F(PresetListTest, FindAndDeleteById) {
  make(L"AAA");
  // The result points into the list itself, not to a copy, so changing the list can leave it
  // dangling.
  EXPECT_EQ(qv::app::findPreset(presets, 2), &presets[1]);
  EXPECT_EQ(qv::app::findPreset(presets, 9), nullptr);
  EXPECT_FALSE(qv::app::deletePreset(presets, 9));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2, 3}));

  EXPECT_TRUE(qv::app::deletePreset(presets, 2));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 3}));
  EXPECT_FALSE(fileExists(2));
  EXPECT_TRUE(fileExists(3));

  std::filesystem::remove(folder.path() / "3.mzs");  // a missing file does not keep it
  EXPECT_TRUE(qv::app::deletePreset(presets, 3));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1}));
}

TEST_F(PresetListTest, DeleteGroup) {
  // Matches at the start, at the end and side by side are covered, since removing entries while
  // walking a list easily skips a neighbour. "ABAA" makes ids 1 to 4; 1, 3 and 4 go and 2 stays.
  const struct {
    std::wstring groups;
    std::wstring group;
    bool deleted;
    std::vector<std::int64_t> left;
  } cases[] = {
      {L"AAB", L"A", true, {3}},       {L"BAA", L"A", true, {1}},
      {L"BA", L"A", true, {1}},        {L"ABAA", L"A", true, {2}},
      {L"BC", L"A", false, {1, 2}},    {L"aB", L"A", false, {1, 2}},  // exact comparison
      {L"", L"A", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qv::util::wideToUtf8(c.groups));
    // Clearing first restarts the ids at 1 for each case; otherwise the expected ids would depend
    // on the cases before.
    presets.clear();
    make(c.groups);
    EXPECT_EQ(qv::app::deletePresetGroup(presets, c.group), c.deleted);
    EXPECT_EQ(ids(), c.left);
    // Looks just at the ids this case made, because an earlier, longer case may have left files
    // with higher numbers in the shared folder.
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      const auto id = static_cast<std::int64_t>(i) + 1;
      // A file must exist exactly when its id is among those left, so a file deleted by mistake
      // fails as well as one that stays behind.
      EXPECT_EQ(fileExists(id), std::find(c.left.begin(), c.left.end(), id) != c.left.end()) << id;
    }
  }
}

}  // namespace
