// Copyright Quorvane. All rights reserved.
// Unpacking payload archives made here with libarchive's writer: the expected tree, and
// every kind of entry that must make the whole unpack fail.
#include "installer/engine/payload_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/temp_folder.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// The standard 64-bit FNV-1a, written out here as the reference for the table.
std::uint64_t referenceHash(const std::string& bytes) {
  // The start value is also the hash of an empty text, which the table test uses for its file of
  // size 0.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    // Without the cast, a byte of 0x80 or more could be sign-extended where char is signed, which
    // would flip the upper bits of the hash. The XOR must come before the multiplication; the
    // other order is FNV-1, with different results.
    hash ^= static_cast<unsigned char>(c);
    // Unsigned overflow wraps modulo 2^64, as the hash requires.
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The defaults describe an empty regular file, so a case spells out only the members in which it
// differs.
struct Entry {
  std::string name;
  std::string data = {};
  unsigned type = AE_IFREG;
  std::string link = {};  // symbolic link target
  bool hardlink = false;  // a hard link to `link`
};

// Returns void because gtest's ASSERT macros can only leave such a function. A failed one ends
// writeZip but not its caller, which goes on with whatever was written.
void writeZip(const fs::path& path, const std::vector<Entry>& entries) {
  archive* writer = archive_write_new();
  ASSERT_EQ(archive_write_set_format_zip(writer), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK);
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    // A hard link keeps the regular file type and is marked only by its target, while a symbolic
    // link also needs the type AE_IFLNK.
    if (e.hardlink) {
      archive_entry_set_hardlink(entry, e.link.c_str());
    } else if (!e.link.empty()) {
      archive_entry_set_symlink(entry, e.link.c_str());
    }
    // Only regular files carry data, so folders and links are declared with size 0.
    archive_entry_set_size(entry, e.type == AE_IFREG ? static_cast<la_int64_t>(e.data.size()) : 0);
    ASSERT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << e.name;
    if (e.type == AE_IFREG && !e.data.empty()) {
      archive_write_data(writer, e.data.data(), e.data.size());
    }
    archive_entry_free(entry);
  }
  // Closing writes the zip's central directory, so the archive is complete before a test reads it.
  archive_write_close(writer);
  archive_write_free(writer);
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kLibrary(70000, 'L');  // spans several reads
const std::string kPlist = "<plist/>";

class PayloadArchive : public ::testing::Test {
 protected:
  // Calls with the same name overwrite the earlier archive, so a returned path is only good until
  // the next call with that name.
  fs::path archive(const std::vector<Entry>& entries, const char* name = "payload.zip") {
    const fs::path path = root.path() / name;
    writeZip(path, entries);
    return path;
  }
  bool unpack(const fs::path& path) { return unpackZip(path, stage, table); }

  // Must stay the first member, as the initializer of stage creates its folder below this one.
  qv::test::TempFolder root;
  // The folder is created here because unpackZip refuses a target that does not exist.
  fs::path stage = [this] {
    fs::create_directory(root.path() / "stage");
    return root.path() / "stage";
  }();
  // Sizes and hashes are computed from the same texts that the archive entries carry, so the two
  // agree unless a test changes one side.
  std::vector<PayloadFile> table{
      {"Mz.ofx.bundle/Contents/Linux-x86-64/Mz.ofx", kLibrary.size(), referenceHash(kLibrary)},
      {"Mz.ofx.bundle/Contents/Info.plist", kPlist.size(), referenceHash(kPlist)},
  };
  // The files come in another order than in the table, and Contents has no entry of its own;
  // neither may matter. The bundle folder is accepted because files of the table lie below it.
  std::vector<Entry> good{
      {"Mz.ofx.bundle/", "", AE_IFDIR},
      {"Mz.ofx.bundle/Contents/Info.plist", kPlist},
      {"Mz.ofx.bundle/Contents/Linux-x86-64/Mz.ofx", kLibrary},
  };
};

TEST_F(PayloadArchive, UnpacksExactlyTheTable) {
  ASSERT_TRUE(unpack(archive(good)));
  EXPECT_EQ(readText(stage / "Mz.ofx.bundle/Contents/Linux-x86-64/Mz.ofx"), kLibrary);
  EXPECT_EQ(readText(stage / "Mz.ofx.bundle/Contents/Info.plist"), kPlist);
  std::vector<std::string> tree;
  for (const auto& item : fs::recursive_directory_iterator(stage)) {
    tree.push_back(item.path().lexically_relative(stage).string());
  }
  // Directory iteration has no fixed order, so the list is sorted before it is compared.
  std::sort(tree.begin(), tree.end());
  EXPECT_EQ(tree, (std::vector<std::string>{"Mz.ofx.bundle", "Mz.ofx.bundle/Contents",
                                            "Mz.ofx.bundle/Contents/Info.plist",
                                            "Mz.ofx.bundle/Contents/Linux-x86-64",
                                            "Mz.ofx.bundle/Contents/Linux-x86-64/Mz.ofx"}));
  EXPECT_FALSE(unpack(archive(good))) << "files already there are never written through";
}

TEST_F(PayloadArchive, RefusesEntriesOutsideTheRules) {
  struct Case {
    const char* what;
    Entry extra;
  };
  const Case cases[] = {
      {"climbs out", {"../evil", "x"}},
      {"climbs out inside", {"Mz.ofx.bundle/../../evil", "x"}},
      {"absolute", {(root.path() / "evil").string(), "x"}},
      {"dot part", {"./Mz.ofx.bundle/Contents/Info.plist", kPlist}},
      {"symbolic link", {"Mz.ofx.bundle/link", "", AE_IFLNK, "/etc/passwd"}},
      {"hard link", {"Mz.ofx.bundle/Contents/Info.plist", "", AE_IFREG, "Mz.ofx.bundle/x", true}},
      {"unknown file", {"Mz.ofx.bundle/extra.txt", "x"}},
      {"unknown folder", {"Other/", "", AE_IFDIR}},
      {"repeated file", {"Mz.ofx.bundle/Contents/Info.plist", kPlist}},
  };
  for (const Case& c : cases) {
    // Files left by the previous case would make the next unpack fail by themselves and hide
    // whether the extra entry was refused.
    fs::remove_all(stage);
    fs::create_directory(stage);
    std::vector<Entry> entries = good;
    // The extra entry comes after a complete, valid tree, so having every file of the table is not
    // enough for success.
    entries.push_back(c.extra);
    EXPECT_FALSE(unpack(archive(entries))) << c.what;
    // From stage, both ../evil and Mz.ofx.bundle/../../evil lead to evil directly below root, the
    // same place the absolute case names.
    EXPECT_FALSE(fs::exists(root.path() / "evil")) << c.what;
  }
}

TEST_F(PayloadArchive, RefusesMissingWrongAndTruncatedData) {
  EXPECT_FALSE(unpack(archive({good[0], good[1]}))) << "a file of the table is missing";
  EXPECT_FALSE(unpack(archive({good[0], good[1], {good[2].name, kLibrary + "!"}}))) << "too long";
  fs::remove_all(stage);
  fs::create_directory(stage);
  std::string changed = kLibrary;
  // Changing one byte keeps the size at 70000, so only the hash can tell the difference.
  changed[100] = 'X';
  EXPECT_FALSE(unpack(archive({good[0], good[1], {good[2].name, changed}}))) << "wrong hash";

  const fs::path whole = archive(good);
  const std::string bytes = readText(whole);
  // Half the bytes cuts into the file data. Leaving off 30 cuts into the directory at the end of
  // the zip, behind all file data, and must be refused as well.
  for (const std::size_t kept : {bytes.size() / 2, bytes.size() - 30}) {
    fs::remove_all(stage);
    fs::create_directory(stage);
    const fs::path cut = root.path() / "cut.zip";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, kept);
    EXPECT_FALSE(unpack(cut)) << "truncated to " << kept;
  }
}

TEST_F(PayloadArchive, ChecksTheArchiveNameAndTheFolder) {
  // The extension may be all lowercase or all uppercase, but the mixed .Zip below is refused.
  const fs::path upper = archive(good, "payload.ZIP");
  EXPECT_TRUE(unpack(upper));
  // The unpack above filled the folder; emptying it leaves the name as the reason for the next
  // refusals.
  fs::remove_all(stage);
  fs::create_directory(stage);
  EXPECT_FALSE(unpack(archive(good, "payload.Zip")));
  EXPECT_FALSE(unpack(archive(good, "payload.tar")));
  EXPECT_FALSE(unpack(root.path() / "missing.zip"));
  EXPECT_FALSE(unpackZip(upper, root.path() / "no folder", table));
  EXPECT_FALSE(unpackZip(upper, upper, table)) << "a file is no folder";
}

TEST(PayloadTable, TextRoundTripsAndMalformedTablesAreRefused) {
  // The second file covers two edge cases: a name with a blank, and size 0 with the hash of no
  // bytes.
  const std::vector<PayloadFile> files{{"ks_plugins/Mz.ofx", 70000, referenceHash(kLibrary)},
                                       {"ks_plugins/Other licenses.txt", 0, 0xcbf29ce484222325ULL}};
  const std::string text = payloadTableText(files);
  // Each line holds the decimal size, 16 lowercase hex digits padded with zeros, and the name,
  // which runs to the line feed and may therefore hold blanks.
  EXPECT_EQ(text, "70000 " + fmt::format("{:016x}", referenceHash(kLibrary)) +
                      " ks_plugins/Mz.ofx\n0 cbf29ce484222325 ks_plugins/Other licenses.txt\n");
  const auto parsed = parsePayloadTable(text);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[1].name, "ks_plugins/Other licenses.txt");
  EXPECT_EQ((*parsed)[0].size, 70000u);
  EXPECT_EQ((*parsed)[0].hash, referenceHash(kLibrary));

  // One bad line refuses the whole table, and so does an empty text. The last size is above
  // 18446744073709551615, the largest 64-bit value, and must not wrap around.
  const char* malformed[] = {
      "",
      "1 cbf29ce484222325 a",                            // no final line feed
      "1 cbf29ce48422232 a\n",                            // 15 hex digits
      "1 cbf29ce48422232g a\n",                           // not hex
      "-1 cbf29ce484222325 a\n",                          // signed size
      "x cbf29ce484222325 a\n",                           // no size
      "1 cbf29ce484222325 \n",                            // no name
      "1 cbf29ce484222325 ../a\n",                        // climbs out
      "1 cbf29ce484222325 /a\n",                          // absolute
      "1 cbf29ce484222325 a/\n",                          // a folder
      "1 cbf29ce484222325 a\n2 cbf29ce484222325 a\n",     // twice
      "99999999999999999999 cbf29ce484222325 a\n",        // size beyond 64 bits
  };
  for (const char* table : malformed) EXPECT_FALSE(parsePayloadTable(table)) << table;
}

}  // namespace
}  // namespace installer
