// Copyright Quorvane. All rights reserved.
#include "app/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_data_root.h"
#include "app/video_application.h"
#include "support/temp_folder.h"
#include "util/files.h"
#include "util/logger.h"

namespace {

using namespace std::string_literals;
using qv::test::AppDataRoot;
using qv::test::PreferenceValues;
using qv::test::setPreference;
using qv::test::valuesOf;

// The preference table by number and default, in table order.
const std::vector<std::pair<std::int64_t, std::int32_t>> kDefaults = {
    {1886541687, 1366}, {1886541672, 752}, {1886541688, -1}, {1886541689, -1}, {1886541690, 0},
    {1886536551, 0},    {1886540909, 0},   {1886536300, 80}, {1886539874, 50}, {1886540898, 20},
    {1886539117, 1},    {1886541912, 0},   {1886540899, 0},  {1886539885, 1},  {1886539891, 0},
    {1886539109, 1},    {1886536803, -1},  {1886536801, 1},  {1886537584, 1},  {1886540902, -1},
    {1886539107, 1},    {1886538862, 0},
};

// An item is two numbers with a comma between, such as "-1,1366"; the tests expect the number
// after the comma to be the one that loads. The CRLF line ends matter, because a saved file is
// compared with this text byte for byte.
std::string valueElement(std::int64_t id, const std::string& item) {
  const std::string name = "mzs:VM_" + std::to_string(id);
  return "<" + name + ">\r\n<rdf:Seq>\r\n<rdf:_1>" + item + "</rdf:_1>\r\n</rdf:Seq>\r\n</" + name +
         ">\r\n";
}

// The location goes into the CDATA section as it is, so it must not hold the sequence that ends
// such a section. The tests here pass only an empty string; other locations are tested through a
// real save.
std::string documentHead(const std::string& presetLocation) {
  return "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\r\n"
         "<rdf:Document rdf:about=\"\" "
         "xmlns:mzs=\"http://ns.quorvane.com/kitesuite/preferences/\">\r\n"
         "<mzs:PresetLocation><![CDATA[" +
         presetLocation + "]]></mzs:PresetLocation>\r\n";
}

// No line break stands between or after the two end tags, and the comparison of a whole saved file
// depends on that.
constexpr const char* kDocumentEnd = "</rdf:Document></rdf:RDF>";

// Holds an entry for each id in the table, so comparing it with loaded values also fails when an
// id is missing or one too many.
PreferenceValues defaultValues() {
  PreferenceValues values;
  for (const auto& [id, value] : kDefaults) values[id] = value;
  return values;
}

// An application with the preference table, not published as the running one.
struct TableApplication {
  // The table is filled in here, so each instance starts from the defaults until a load or
  // setPreferences changes them.
  TableApplication() { app.definePreferences(); }
  CVideoApplication app;
};

// A fresh application that reads the file; its values and preset location.
struct Loaded {
  // What loadPreferences returned. It is true even for a file of pure garbage, which yields
  // nothing but defaults, and false for a missing, empty or unreadable file.
  bool found;
  PreferenceValues values;
  std::wstring presetLocation;
};
// Uses a second application on purpose: the values can then come only from the file or the
// defaults, not from the memory of the instance that saved.
Loaded loadFresh() {
  TableApplication fresh;
  const bool found = fresh.app.loadPreferences();
  return {found, valuesOf(*fresh.app.getPreferences()), fresh.app.getPreferences()->PresetLocation};
}

// The answer depends on the application-data root in force at the time of the call, so call this
// while the test's AppDataRoot exists. Without a usable root the string stays empty.
std::wstring defaultPresetFolder() {
  TableApplication any;
  std::wstring folder;
  any.app.getDefaultPresetFolder(folder);
  return folder;
}

TEST(Preferences, SavedDefaultsAreTheDocumentInTableOrderAndLoadBack) {
  AppDataRoot root;
  TableApplication table;
  // This save writes the file although nothing was changed, as no load came before it. After a
  // successful load, an unchanged table is not written again.
  ASSERT_TRUE(table.app.savePreferences());

  std::string expected = documentHead("");
  for (const auto& [id, value] : kDefaults) {
    // The first entry, for example, becomes the element mzs:VM_1886541687 with the item "-1,1366".
    expected += valueElement(id, "-1," + std::to_string(value));
  }
  expected += kDocumentEnd;
  EXPECT_EQ(root.readPreferences(), expected);

  const Loaded loaded = loadFresh();
  EXPECT_TRUE(loaded.found);
  EXPECT_EQ(loaded.values, defaultValues());
  // The empty location reads back as the default preset folder: the settings folder.
  EXPECT_EQ(loaded.presetLocation, root.settingsFolder().wstring());
  EXPECT_EQ(loaded.presetLocation, defaultPresetFolder());
}

TEST(Preferences, ChangedValuesAndAnyPresetLocationRoundTrip) {
  AppDataRoot root;
  TableApplication table;
  // The tests change preferences in three steps: take a copy, edit it, and hand it back with
  // setPreferences. The edited copy then also serves as the expected result.
  CPreferences changed = table.app.copyPreferences();
  setPreference(changed, prWw, 2560);
  setPreference(changed, prWx, -300);
  setPreference(changed, prDc, 1);
  setPreference(changed, prMc, 0);
  // Characters outside any single-byte code page, and text that looks like markup.
  const std::wstring location = L"/home/d\u00e9j\u00e0/\u30d7\u30ea\u30bb\u30c3\u30c8 <a]]>&b/\U0001F39E";
  // The location contains the sequence that ends a CDATA section, the very kind of section it is
  // stored in, and a character that takes four bytes in UTF-8. A writer that copied it unescaped,
  // or a conversion limited to 16-bit characters, would break the round trip.
  changed.PresetLocation = location;
  table.app.setPreferences(changed);
  ASSERT_TRUE(table.app.savePreferences());

  // Stored as UTF-8.
  EXPECT_NE(root.readPreferences().find("/home/d\xc3\xa9j\xc3\xa0/\xe3\x83\x97"), std::string::npos);
  const Loaded loaded = loadFresh();
  EXPECT_EQ(loaded.values, valuesOf(changed));
  EXPECT_EQ(loaded.presetLocation, location);
}

TEST(Preferences, HandEditedValuesLoadClampedAndMissingOnesKeepTheirDefaults) {
  AppDataRoot root;
  // Out-of-range numbers move to the nearest limit: 20000 becomes 10000 and -20000 becomes -10000.
  // 99999999999 doesn't fit in 32 bits and must end at 2147483647 instead of wrapping. 900 is in
  // range and stays. The word "eight" gives 0, which is also the default of prTc.
  const struct {
    std::int64_t id;
    std::string item;
    std::int32_t expected;
  } cases[] = {
      {prWw, "-1,20000", 10000}, {prBl, "-1,-5", 0},     {prWx, "-1,-20000", -10000},
      {prDc, "-1,7", 1},         {prMc, "-1,-9", -1},    {prCg, "-1,99999999999", 2147483647},
      {prWh, "-1,900", 900},     {prTc, "-1,eight", 0},
  };
  std::string document = documentHead("");
  PreferenceValues expected = defaultValues();
  for (const auto& c : cases) {
    document += valueElement(c.id, c.item);
    // Only the eight listed entries are overwritten; the other 14 of the 22 are absent from the
    // document and must keep their defaults.
    expected[c.id] = c.expected;
  }
  document += valueElement(0x41424344, "-1,5");  // an id the table does not define
  document += kDocumentEnd;
  root.writePreferences(document);

  const Loaded loaded = loadFresh();
  EXPECT_TRUE(loaded.found);
  // The undefined id is not in the expected values, so this also fails if the loader adds an entry
  // for it.
  EXPECT_EQ(loaded.values, expected);
}

// A file saved with every preference changed, then damaged in one way or another.
class DamagedFile : public testing::Test {
 protected:
  void SetUp() override {
    TableApplication table;
    CPreferences changed = table.app.copyPreferences();
    // One above the minimum makes the saved text predictable: 1 for brightness, whose minimum is
    // 0, and 1367 for the width, whose minimum is 1366. The damage markers in the tests below
    // contain these numbers, so a changed minimum means changing the markers too.
    for (CValue& value : changed.values()) value.map.SetValue(value.minimum + 1);
    changed.PresetLocation = L"/presets";
    table.app.setPreferences(changed);
    ASSERT_TRUE(table.app.savePreferences());
    // Kept as raw bytes so that each case can damage its own copy of the same intact document.
    saved = root.readPreferences();
    savedValues = valuesOf(changed);
  }

  // What loading the damaged file should give: the saved values, except the defaults of
  // the listed preferences.
  PreferenceValues savedExceptDefaultsOf(const std::vector<std::int64_t>& ids) const {
    PreferenceValues values = savedValues;
    const PreferenceValues defaults = defaultValues();
    // The lookup with at() throws for an id outside the table, so a wrong id in a case's list
    // shows up instead of quietly adding an entry.
    for (std::int64_t id : ids) values[id] = defaults.at(id);
    return values;
  }

  // Built with the fixture, before SetUp runs, so the save in SetUp already goes to this test's
  // own folder.
  AppDataRoot root;
  std::string saved;
  PreferenceValues savedValues;
};

TEST_F(DamagedFile, LoadsWhatCanBeReadAndDefaultsForTheRest) {
  // Cuts the text in the middle of the marker. The brightness marker has 55 characters, so 27
  // remain: the complete value and the first four characters of the rdf:Seq end tag. A readable
  // value in an unclosed element must therefore still count as lost. The marker is captured by
  // value because the returned function outlives the argument.
  const auto cutAt = [](const std::string& marker) {
    return [marker](std::string& text) { text.resize(text.find(marker) + marker.size() / 2); };
  };
  // If the marker is no longer in the text, find returns npos and std::string::replace throws, so
  // an outdated marker can't pass as harmless damage.
  const auto replace = [](const std::string& from, const std::string& to) {
    return [from, to](std::string& text) { text.replace(text.find(from), from.size(), to); };
  };
  // The end tag ties the marker to one entry; the value "-1,1" alone could also match another
  // entry that was saved as 1.
  const std::string brightness = "<rdf:_1>-1,1</rdf:_1>\r\n</rdf:Seq>\r\n</mzs:VM_1886536300>";
  // A cut loses the entry it falls in and those after it in table order, here 15 of 22, while
  // damage inside one element costs only that element. The strings with zero bytes need the s
  // suffix, since a plain literal would end at its first zero when converted to std::string.
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
    std::vector<std::int64_t> unreadable;
    // Checked apart from the values: a broken location element costs only the location, and
    // damaged values leave the location readable.
    std::wstring presetLocation;
  } cases[] = {
      {"cut inside the brightness element", cutAt(brightness),
       {prBl, prPb, prTb, prMm, prXX, prTc, prPm, prPs, prMe, prDc, prDa, prGp, prTf, prMc, prLn},
       L"/presets"},
      {"zero bytes in the brightness element",
       replace("-1,1</rdf:_1>\r\n</rdf:Seq>\r\n</mzs:VM_1886536300>",
               "\0\0\0\0"s + "</rdf:_1>\r\n</rdf:Seq>\r\n</mzs:VM_1886536300>"),
       {prBl}, L"/presets"},
      {"bytes that are not UTF-8 in the width element",
       replace("<rdf:_1>-1,1367</rdf:_1>", "<rdf:_1>\xff\xfe\x80</rdf:_1>"), {prWw}, L"/presets"},
      {"end tag of the height element lost", replace("</mzs:VM_1886541672>", "</mzs:VM_18865"),
       {prWh}, L"/presets"},
      {"preset location element broken", replace("</mzs:PresetLocation>", "</mzs:Pres"), {},
       defaultPresetFolder()},
      {"only garbage", [](std::string& text) { text = "\x01\x02<<<&&&\0]]>"s; },
       {prWw, prWh, prWx, prWy, prWz, prCg, prTm, prBl, prPb, prTb, prMm, prXX, prTc, prPm, prPs,
        prMe, prDc, prDa, prGp, prTf, prMc, prLn},
       defaultPresetFolder()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = saved;
    c.damage(damaged);
    root.writePreferences(damaged);
    const Loaded loaded = loadFresh();
    // The file was there and could be read as bytes, so the load reports success even when no
    // entry in it was usable.
    EXPECT_TRUE(loaded.found);
    EXPECT_EQ(loaded.values, savedExceptDefaultsOf(c.unreadable));
    EXPECT_EQ(loaded.presetLocation, c.presetLocation);
  }
}

TEST_F(DamagedFile, IsRewrittenOnlyOnceSomethingChanges) {
  std::string damaged = saved;
  damaged.resize(damaged.size() / 2);
  root.writePreferences(damaged);

  TableApplication table;
  ASSERT_TRUE(table.app.loadPreferences());
  // Handing back an unchanged copy, as a dialog closed with OK does, writes nothing.
  table.app.setPreferences(table.app.copyPreferences());
  // True means that nothing went wrong, not that a file was written; the byte comparison that
  // follows shows that the damaged file was left alone.
  EXPECT_TRUE(table.app.savePreferences());
  EXPECT_EQ(root.readPreferences(), damaged);

  CPreferences changed = table.app.copyPreferences();
  setPreference(changed, prWw, 1920);
  table.app.setPreferences(changed);
  EXPECT_TRUE(table.app.savePreferences());
  const Loaded loaded = loadFresh();
  EXPECT_EQ(loaded.values, valuesOf(changed));
}

// The log lines of this test, in its application-data root. The logger is process-wide, so
// logging is switched off again when the test ends.
class TestLog {
 public:
  // Starts the log in the root that is in force now, so a TestLog must be created after its
  // AppDataRoot. As the later local it is also destroyed first, while that root still exists.
  TestLog() { helper::Logger::write_header("PREFS", {}, {}); }
  ~TestLog() {
    // A relative path is not accepted as the application-data folder, so the new header finds no
    // place to write and logging stops.
    qv::test::ScopedEnv none("QV_APPDATA_DIR", "relative");
    helper::Logger::write_header("PREFS", {}, {});
  }
  // Joins the files in whatever order the directory lists them, so search the result for single
  // messages and don't rely on the order across files.
  std::string text() const {
    std::string text;
    for (const auto& file : std::filesystem::directory_iterator(helper::Logger::log_folder())) {
      std::ifstream in(file.path(), std::ios::binary);
      text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }
};

// What is under the preference file's name, compared before and after a refused save: its
// type, and the size of a regular file.
using Entry = std::pair<int, std::uintmax_t>;
// symlink_status neither follows a link nor opens the entry, so a FIFO can't block it, and a
// missing path gives not_found rather than an exception. The size is asked for regular files only,
// because file_size has no portable result for other types.
Entry entryAt(const std::filesystem::path& path) {
  const auto type = std::filesystem::symlink_status(path).type();
  const bool regular = type == std::filesystem::file_type::regular;
  return {static_cast<int>(type), regular ? std::filesystem::file_size(path) : 0};
}

// What a save does over each kind of file, when the user has changed one value: only a
// missing file (or an empty one, which holds nothing) and readable files may be replaced;
// a file that can't be read stays as it is; a damaged one is kept beside the new file; and
// the new file holds every entry that could be read from the old one.
TEST_F(DamagedFile, SaveReplacesOnlyWhatItCanReadAndLosesNothingItRead) {
  namespace fs = std::filesystem;
  using Make = std::function<void(const fs::path&, const std::string&)>;
  const auto bytes = [](std::function<std::string(std::string)> change) -> Make {
    return [change](const fs::path& file, const std::string& saved) {
      // The temporary stream is closed at the end of this statement, so the file is complete
      // before the test looks at it.
      std::ofstream(file, std::ios::binary) << change(saved);
    };
  };
  // Keeps the first ten characters of the marker. For the brightness start tag that leaves it cut
  // off after "VM_18", so brightness and the 14 entries after it are lost.
  const auto cutInside = [](const std::string& marker) {
    return [marker](std::string text) { return text.substr(0, text.find(marker) + 10); };
  };
  const auto replace = [](const std::string& from, const std::string& to) {
    return [from, to](std::string text) { return text.replace(text.find(from), from.size(), to); };
  };
  const std::vector<std::int64_t> all = {prWw, prWh, prWx, prWy, prWz, prCg, prTm, prBl,
                                         prPb, prTb, prMm, prXX, prTc, prPm, prPs, prMe,
                                         prDc, prDa, prGp, prTf, prMc, prLn};
  // The fields lost and locationLost are read only for cases whose file is replaced; the loop
  // moves on before using them in the others. A missing or empty file counts as having lost
  // everything, yet leaves no damaged copy, as there is nothing to keep.
  const struct {
    const char* name;
    Make make;
    bool replaced;                   // the save wrote a new file
    bool keptDamaged;                // the old one is kept as Preferences.xml.damaged
    std::vector<std::int64_t> lost;  // entries the old file did not give (they keep defaults)
    bool locationLost;
  } cases[] = {
      {"missing", [](const fs::path&, const std::string&) {}, true, false, all, true},
      {"empty", bytes([](std::string) { return std::string(); }), true, false, all, true},
      {"whole", bytes([](std::string text) { return text; }), true, false, {}, false},
      {"unreadable: a folder",
       [](const fs::path& file, const std::string&) { fs::create_directories(file / "inside"); },
       false,
       false,
       {},
       false},
      {"unreadable: a FIFO",
       [](const fs::path& file, const std::string&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       false,
       false,
       {},
       false},
      {"unreadable: larger than any preference file",
       [](const fs::path& file, const std::string& saved) {
         std::ofstream(file, std::ios::binary) << saved;
         // 17 << 20 is 17825792 bytes, over the limit of 16777216. The file still begins with the
         // intact document, so its size is the only reason to refuse it.
         fs::resize_file(file, std::uintmax_t{17} << 20);  // sparse: nothing is written
       },
       false,
       false,
       {},
       false},
      {"damaged: an end tag renamed",
       bytes(replace("</mzs:VM_1886541672>", "</mzs:VM_18865")),
       true,
       true,
       {prWh},
       false},
      {"damaged: a start tag renamed",
       bytes(replace("<mzs:VM_1886536300>", "<mzs:VM_1886536399>")),
       true,
       true,
       {prBl},
       false},
      {"truncated",
       bytes(cutInside("<mzs:VM_1886536300>")),
       true,
       true,
       {prBl, prPb, prTb, prMm, prXX, prTc, prPm, prPs, prMe, prDc, prDa, prGp, prTf, prMc, prLn},
       false},
      {"garbage", bytes([](std::string) { return "\x01\x02<<<&&&\0]]>"s; }), true, true, all, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides the fixture's root, so each case starts in its own folder and can't find a damaged
    // copy left by the case before.
    AppDataRoot root;
    TestLog log;
    const fs::path file = root.preferencesFile();
    const fs::path kept = file.string() + ".damaged";
    // The cases create the preference file directly, which needs its folder to exist.
    fs::create_directories(root.settingsFolder());
    c.make(file, saved);
    const Entry before = entryAt(file);
    // Read without blocking on the FIFO; empty for what is not a readable file.
    const std::string original = qv::util::ReadStoredFile(file, 1 << 20).text;

    TableApplication table;
    // The result is not checked because it differs by case: false for a missing file, true for a
    // whole one.
    table.app.loadPreferences();
    CPreferences changed = table.app.copyPreferences();
    // A real change is needed here, since an unchanged table would not be written after a
    // successful load and the replaced cases would prove nothing.
    setPreference(changed, prWx, 1234);
    table.app.setPreferences(changed);
    EXPECT_EQ(table.app.savePreferences(), c.replaced);

    EXPECT_EQ(fs::exists(kept), c.keptDamaged);
    if (c.keptDamaged) {
      EXPECT_EQ(qv::util::ReadStoredFile(kept, 1 << 20).text, original);
    }
    if (!c.replaced) {
      EXPECT_EQ(entryAt(file), before);
      // A refused save must leave its reason in the log as well as return false.
      EXPECT_NE(log.text().find("preferences not saved"), std::string::npos) << log.text();
      continue;
    }
    PreferenceValues expected = savedExceptDefaultsOf(c.lost);
    // Set after the defaults are filled in, because prWx is itself among the lost entries in some
    // cases and the user's change must win.
    expected[prWx] = 1234;
    Loaded loaded = loadFresh();
    EXPECT_EQ(loaded.values, expected);
    EXPECT_EQ(loaded.presetLocation, c.locationLost ? defaultPresetFolder() : L"/presets");

    // The damaged original is kept from the first write on: later saves leave it alone.
    setPreference(changed, prWy, 4321);
    table.app.setPreferences(changed);
    EXPECT_TRUE(table.app.savePreferences());
    if (c.keptDamaged) {
      EXPECT_EQ(qv::util::ReadStoredFile(kept, 1 << 20).text, original);
    }
  }
}

TEST_F(DamagedFile, WithoutPermissionTheFileIsNotReplaced) {
  // Root can read a file whatever its mode, so the load would succeed and the test would fail for
  // the wrong reason.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions don't stop root";
  std::filesystem::permissions(root.preferencesFile(), std::filesystem::perms::none);
  TableApplication table;
  EXPECT_FALSE(table.app.loadPreferences());
  // Nothing was changed, yet this is false: after a load that could not read the file, a save is
  // refused rather than treated as having nothing to do.
  EXPECT_FALSE(table.app.savePreferences());
  // Reading is allowed again only so that the test itself can compare the contents.
  std::filesystem::permissions(root.preferencesFile(), std::filesystem::perms::owner_read);
  EXPECT_EQ(root.readPreferences(), saved);
}

// A file that can't be read when the preferences are loaded, or when they are saved, is
// never replaced: at load the values are only defaults, whatever the file holds by the
// time of the save.
TEST_F(DamagedFile, FileUnreadableAtLoadOrAtSaveIsNotReplaced) {
  namespace fs = std::filesystem;
  const auto oversize = [this] {
    fs::resize_file(root.preferencesFile(), std::uintmax_t{17} << 20);
  };
  const auto restore = [this] {
    fs::remove(root.preferencesFile());
    root.writePreferences(saved);
  };
  // In the first case the file is sound again by the time of the save, but the values in memory
  // never came from it, so saving would overwrite entries the application has not seen. In the
  // second case the load works and the file becomes too large afterwards. The log text tells the
  // two refusals apart.
  const struct {
    const char* when;
    std::function<void()> beforeLoad;
    std::function<void()> beforeSave;
    const char* logged;
  } cases[] = {
      {"at load", oversize, restore, "could not be read at start-up"},
      {"at save", [] {}, oversize, "can't be read (larger than 16777216 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    // Undoes the oversized file that the case before may have left.
    restore();
    TestLog log;
    TableApplication table;
    c.beforeLoad();
    table.app.loadPreferences();
    CPreferences changed = table.app.copyPreferences();
    setPreference(changed, prWx, 1234);
    table.app.setPreferences(changed);
    c.beforeSave();
    // Taken after beforeSave, so that a difference can only come from the save itself.
    const Entry before = entryAt(root.preferencesFile());
    EXPECT_FALSE(table.app.savePreferences());
    EXPECT_EQ(entryAt(root.preferencesFile()), before);
    EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
  }
}

// The directory order is unspecified, so compare the result directly only where a single entry is
// expected, as the callers do.
std::vector<std::filesystem::path> entriesOf(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    entries.push_back(entry.path());
  }
  return entries;
}

TEST(Preferences, SaveReplacesTheFileInOneStep) {
  AppDataRoot root;
  TableApplication table;
  const std::string old = documentHead("") + valueElement(prWw, "-1,2000") + kDocumentEnd;
  root.writePreferences(old);
  // A plug-in in another host that is reading the file meanwhile.
  std::ifstream reader(root.preferencesFile(), std::ios::binary);
  // The reader opened the old file before this line but reads it only afterwards. With a rename,
  // its open handle stays on the old file; a save that rewrote the file in place would show it new
  // or partial text.
  ASSERT_TRUE(table.app.savePreferences());

  // The reader still sees the whole old file, the path the whole new one.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), old);
  EXPECT_EQ(loadFresh().values, defaultValues());
  // The single entry proves that neither a temporary file nor a damaged copy is left.
  EXPECT_EQ(entriesOf(root.settingsFolder()), std::vector{root.preferencesFile()});
}

TEST(Preferences, FailedSaveLeavesNoTemporaryFileBehind) {
  AppDataRoot root;
  TableApplication table;
  // A folder where the file should be: the final rename cannot replace it.
  std::filesystem::create_directories(root.preferencesFile() / "inside");
  EXPECT_FALSE(table.app.savePreferences());
  // Saving through the free function is tried too; both ways must fail and leave just the folder
  // in place.
  EXPECT_FALSE(qv::app::savePreferencesFile(*table.app.getPreferences()));
  EXPECT_EQ(entriesOf(root.settingsFolder()), std::vector{root.preferencesFile()});
  EXPECT_TRUE(std::filesystem::is_directory(root.preferencesFile() / "inside"));
}

TEST(Preferences, WithoutApplicationDataFolderNothingIsReadOrWritten) {
  qv::test::TempFolder cwd;
  const auto previous = std::filesystem::current_path();
  // A relative root would resolve against the current folder, so the test moves into an empty one,
  // where a file created by mistake would be seen at the end.
  std::filesystem::current_path(cwd.path());
  {
    qv::test::ScopedEnv relative("QV_APPDATA_DIR", "relative");
    TableApplication table;
    EXPECT_FALSE(table.app.loadPreferences());
    EXPECT_FALSE(table.app.savePreferences());
    EXPECT_TRUE(qv::app::getSettingsFolder().empty());
    // The marker text shows that the output parameter is left untouched when there is no settings
    // folder; it is not cleared.
    std::wstring folder = L"unchanged";
    table.app.getDefaultPresetFolder(folder);
    EXPECT_EQ(folder, L"unchanged");
    EXPECT_EQ(valuesOf(*table.app.getPreferences()), defaultValues());
  }
  // Must run before the temporary folder is removed at the end of the test. The checks in the
  // block use EXPECT and not ASSERT, so a failed one doesn't skip this line.
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

TEST(Preferences, MissingFileLeavesTheDefaults) {
  AppDataRoot root;
  TableApplication table;
  EXPECT_FALSE(table.app.loadPreferences());
  EXPECT_EQ(valuesOf(*table.app.getPreferences()), defaultValues());
  // The preset location is filled in even though the load found no file.
  EXPECT_EQ(table.app.getPreferences()->PresetLocation, root.settingsFolder().wstring());

  // An empty file is treated like a missing one: the load returns false.
  root.writePreferences("");
  EXPECT_FALSE(table.app.loadPreferences());
}

TEST(Preferences, TableCarriesTextsKindsAndChoices) {
  TableApplication table;
  const CPreferences& preferences = *table.app.getPreferences();
  ASSERT_EQ(preferences.values().size(), kDefaults.size());
  for (const CValue& value : preferences.values()) {
    EXPECT_EQ(value.step, 1);
    EXPECT_EQ(value.page, 100);
    EXPECT_EQ(value.further1, 0);
    EXPECT_EQ(value.further2, -1);
    EXPECT_EQ(value.further3, -1);
    EXPECT_EQ(value.keepsKeyedValues, 0);
  }
  const CValue& theme = *preferences.find(prTm);
  EXPECT_EQ(theme.kind, CValue::kChoice);
  EXPECT_EQ(theme.choices, (std::vector<std::wstring>{L"Black", L"Silver"}));
  EXPECT_EQ(preferences.find(prTc)->choices.size(), 9u);
  EXPECT_EQ(preferences.find(prTc)->choices.front(), L"Auto");
  EXPECT_EQ(preferences.find(prLn)->kind, CValue::kChoice);
  // A choice entry can have an empty list, so code that handles kChoice must not assume a first
  // choice.
  EXPECT_TRUE(preferences.find(prLn)->choices.empty());
  const CValue& background = *preferences.find(prPb);
  EXPECT_EQ(background.kind, CValue::kPercentage);
  EXPECT_EQ(background.label, L"Background Color");
  EXPECT_EQ(background.name, L"Main Preview Background Color");
  EXPECT_EQ(background.tip, L"Main Preview Background Color");
  EXPECT_EQ(preferences.find(prGp)->tip, L"Use GPU");
}

TEST(Preferences, ReadersTreatOnlyOneAsYes) {
  AppDataRoot root;
  // With no application acquired, the readers answer false instead of falling back to the table's
  // defaults, which would make both of these true.
  EXPECT_EQ(qv::app::application(), nullptr);
  EXPECT_FALSE(qv::app::isMemoryCacheEnabled());
  EXPECT_FALSE(qv::app::isGpuEnabled());

  const struct {
    // Without a file the default of 1 applies and the cache is on. The -1 case matters most: it is
    // not zero, but still means no.
    std::optional<std::int32_t> stored;  // prMc in the file; nothing: no file
    bool memoryCache;
  } cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {-1, false}};
  for (const auto& c : cases) {
    // Removes the file of the previous case; otherwise a case without a stored value could read an
    // old one.
    std::filesystem::remove(root.preferencesFile());
    if (c.stored) {
      root.writePreferences(documentHead("") + valueElement(prMc, "-1," + std::to_string(*c.stored)) +
                            kDocumentEnd);
    }
    // The file must be in place before this call, because the preferences are read while the
    // application is acquired. The release at the end of the loop lets the next case read its own
    // file.
    qv::app::acquireApplication({});
    EXPECT_EQ(qv::app::isMemoryCacheEnabled(), c.memoryCache) << c.stored.value_or(99);
    // The file holds at most the prMc entry, so this and the next two checks see default values.
    EXPECT_TRUE(qv::app::isGpuEnabled());
    EXPECT_FALSE(qv::app::isDataCollectionAccepted());
    EXPECT_FALSE(qv::app::isTurnOffPreviewOnExport());
    qv::app::releaseApplication();
  }
}

TEST(Preferences, ThreadModeFromItsEntry) {
  TableApplication table;
  EXPECT_EQ(table.app.getPreferences()->getThreadMode(), 1);
  // Only 2 maps to a different number, 8. Values without a mode of their own, such as 3 and -1,
  // fall back to 1.
  const struct {
    std::int32_t stored;
    std::int32_t mode;
  } cases[] = {{0, 0}, {1, 1}, {2, 8}, {3, 1}, {-1, 1}};
  for (const auto& c : cases) {
    CPreferences preferences;
    // The entry is prTC, whose name differs only in case from the prTc used above. The list of all
    // entries has no prTC, which is why the full table gives mode 1. The limits -1 and 8 leave
    // room for each stored value, so 3 and -1 reach getThreadMode unclamped.
    preferences.values().push_back(CValue(prTC, L"", L"", L"", -1, 8, c.stored, 1, 100,
                                          CValue::kNumber, 0, -1, -1, L"", 0));
    EXPECT_EQ(preferences.getThreadMode(), c.mode) << c.stored;
  }
}

}  // namespace
