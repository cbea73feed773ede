// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_lut_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/video_application.h"
#include "effects/grain/grain_identity.h"
#include "support/temp_folder.h"
#include "util/base64.h"
#include "util/utf16.h"

namespace hx {
namespace {

namespace fs = std::filesystem;

// Drives the LUT library with real temporary folders and with hand-made walks. A walk hands each
// file's path and text to a visitor; a reload parses them into a sorted list, swaps it in whole,
// and notes whether the names changed. Readers take that list as a shared snapshot, while the
// lookups translate between positions and stem identities. The later tests replace the folder walk
// with a lambda, so that they can hold it back, make it throw or count its runs.
constexpr std::string_view kTwoPoints = "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n";
constexpr std::string_view kThreePoints = "LUT_1D_SIZE 3\n0 0 0\n0.5 0.5 0.5\n1 1 1\n";
// Promises three points but gives one, so it stands for a file that is present but cannot be
// parsed.
constexpr std::string_view kDamaged = "LUT_1D_SIZE 3\n0 0 0\n";

std::uint32_t idOf(std::string_view stem) { return xxHash32(stem.data(), stem.size(), 0); }

std::vector<std::string> namesOf(const CubeLutList& list) {
  std::vector<std::string> names;
  for (const auto& entry : list) names.push_back(entry.name);
  return names;
}

// An output stream does not create folders, so they are made first. An existing file is truncated,
// which is how tests replace contents, and the temporary stream closes within the statement, so
// the file is complete on return.
void writeBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

// LUT folders in a temporary root, remembered as the OpenFX hosts' LUT folder list, and a
// library that walks them as the plug-in does.
class LutFolders : public ::testing::Test {
 protected:
  // The host family is set through a free function and outlives the fixture, so the destructor
  // puts 0 back for the tests that follow.
  LutFolders() { qv::app::setHostFamily(3); }
  ~LutFolders() override { qv::app::setHostFamily(0); }

  fs::path folder(std::string_view name) const { return _root.path() / name; }
  void add(std::string_view folderName, std::string_view file, std::string_view text) const {
    writeBytes(folder(folderName) / file, text);
  }
  void rename(std::string_view folderName, std::string_view from, std::string_view to) const {
    fs::rename(folder(folderName) / from, folder(folderName) / to);
  }
  void remove(std::string_view folderName, std::string_view file) const {
    fs::remove(folder(folderName) / file);
  }
  // Makes `name` the only remembered folder, as "Select LUT Folder" does.
  void remember(std::string_view name) const {
    const fs::path path = folder(name);
    fs::create_directories(path);
    // The folder goes into the list file in its encoded form. The file is rewritten whole with a
    // single entry, so an earlier remembered folder is forgotten.
    const std::string stored =
        qv::util::EncodeStoredPath(qv::util::utf8ToWide(path.string())).value();
    writeBytes(_root.path() / "appdata" / "Quorvane" / "Kitesuite" / "Halvix3" / "Prefs" /
                   "DVCluts.json",
               R"({"files":[{"path":"x","base":")" + stored + R"("}]})");
  }
  std::vector<std::string> names() { return namesOf(*library.list()); }

  // Built before the constructor body and the environment override below, which works because no
  // walk runs until a reload or a load is asked for.
  LutLibrary library{qv::app::LUTManager::IterateLUTFiles};

 private:
  qv::test::TempFolder _root;
  // Must stay below _root: members are built in declaration order, and this one reads _root's
  // path.
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
};

TEST_F(LutFolders, LoadsTheReadableFilesSortedByNameIgnoringCase) {
  remember("luts");
  for (const char* file : {"b.cube", "A.cube", "c.CUBE", "Zeta.cube", "_under.cube",
                           "alpha.cube", "Alpha2.cube", "al.cube"}) {
    add("luts", file, kTwoPoints);
  }
  // These three must be left out quietly; the reload still reports success.
  add("luts", "damaged.cube", kDamaged);
  add("luts", "empty.cube", "");
  add("luts", "notes.txt", kTwoPoints);
  EXPECT_TRUE(library.reload());
  // The underscore sorts before letters, which holds for names folded to lower case ('_' is 0x5F,
  // 'a' 0x61); folding to upper case would put it behind Zeta.
  EXPECT_EQ(names(), (std::vector<std::string>{"_under", "A", "al", "alpha", "Alpha2", "b", "c",
                                               "Zeta"}));
  const auto list = library.list();
  EXPECT_EQ(list->at(6).path, folder("luts") / "c.CUBE");
  EXPECT_EQ(list->at(6).lut.size, 2);
}

TEST_F(LutFolders, OfFilesWithOneStemTheFirstHandedOverStays) {
  // A hand-made walk fixes the order of the files, which a directory scan would not promise.
  LutLibrary twoFolders([&](const qv::app::LUTManager::LUTFileVisitor& visit) {
    visit(folder("first") / "grade.cube", kTwoPoints);
    visit(folder("second") / "grade.cube", kThreePoints);
    visit(folder("second") / "Grade.cube", kThreePoints);  // another name: case counts
    return true;
  });
  EXPECT_TRUE(twoFolders.reload());
  const auto list = twoFolders.list();
  ASSERT_EQ(list->size(), 2u);
  // Looked up by exact name because "grade" and "Grade" are equal to a sort that ignores case, so
  // their positions say nothing.
  const auto first = std::find_if(list->begin(), list->end(),
                                  [](const auto& entry) { return entry.name == "grade"; });
  ASSERT_NE(first, list->end());
  EXPECT_EQ(first->path, folder("first") / "grade.cube");
  // Two points prove that the contents, not just the path, came from the first file.
  EXPECT_EQ(first->lut.size, 2);
}

TEST_F(LutFolders, EntriesAreFoundByTheIdentityOfTheirStem) {
  remember("luts");
  for (const char* file : {"b.cube", "A.cube", "c.cube"}) add("luts", file, kTwoPoints);
  library.reload();
  EXPECT_EQ(library.lutIdAt(0), idOf("A"));
  EXPECT_EQ(library.lutIdAt(2), idOf("c"));
  // An identity of 0 stands for no LUT, so positions outside the list give 0, and looking up 0
  // gives -1.
  EXPECT_EQ(library.lutIdAt(-1), 0u);
  EXPECT_EQ(library.lutIdAt(3), 0u);
  EXPECT_EQ(library.lutIdAt(INT_MIN), 0u);
  EXPECT_EQ(library.indexOfLutId(idOf("b")), 1);
  // Sorting ignores case but the identity does not.
  EXPECT_EQ(library.indexOfLutId(idOf("B")), -1);
  EXPECT_EQ(library.indexOfLutId(0), -1);
}

TEST_F(LutFolders, AChangeOfNamesIsToldOnce) {
  remember("luts");
  EXPECT_FALSE(library.takeListChanged());
  add("luts", "one.cube", kTwoPoints);
  add("luts", "two.cube", kTwoPoints);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool changed;
  };
  // The steps build on each other's folder, so their order matters. Only names count: new contents
  // in one.cube are no change, while a damaged two.cube drops out of the list and is one.
  for (const Step& step : std::initializer_list<Step>{
           {"first load", [] {}, true},
           {"nothing", [] {}, false},
           {"new contents", [&] { add("luts", "one.cube", kThreePoints); }, false},
           {"a file added", [&] { add("luts", "three.cube", kTwoPoints); }, true},
           {"a file renamed", [&] { rename("luts", "three.cube", "Three.cube"); }, true},
           {"a file damaged", [&] { add("luts", "two.cube", kDamaged); }, true},
           {"a file removed", [&] { remove("luts", "one.cube"); }, true},
       }) {
    SCOPED_TRACE(step.what);
    step.change();
    library.reload();
    EXPECT_EQ(library.takeListChanged(), step.changed);
    // Asking takes the news away, so a second call must say no.
    EXPECT_FALSE(library.takeListChanged());
  }
}

// The chosen LUT follows its file through reloads that re-sort the list, is none while the
// file is gone or damaged, and is found again when a file of that stem comes back.
TEST_F(LutFolders, AReloadKeepsTheChosenLutWhereverItMoves) {
  remember("luts");
  for (const char* file : {"b.cube", "d.cube", "f.cube"}) add("luts", file, kTwoPoints);
  library.reload();
  // A choice is a list position plus one, with 0 for "None"; 2 is therefore d at position 1.
  std::int32_t choice = 2;  // "None", b, d, f
  struct Step {
    const char* what;
    std::function<void()> change;
    std::int32_t choice;
  };
  // The list goes from b, d, f to a, b, d, f (choice 3), then a, d, f, z (choice 2), then a, e, f,
  // z, where d is gone (choice 0). When d returns the choice stays 0, because a choice of none has
  // no stem to follow.
  for (const Step& step : std::initializer_list<Step>{
           {"nothing changed", [] {}, 2},
           {"a file sorted in front", [&] { add("luts", "a.cube", kTwoPoints); }, 3},
           {"a file in front renamed behind", [&] { rename("luts", "b.cube", "z.cube"); }, 2},
           {"the chosen file renamed", [&] { rename("luts", "d.cube", "e.cube"); }, 0},
           {"and back again, with none chosen", [&] { rename("luts", "e.cube", "d.cube"); }, 0},
       }) {
    SCOPED_TRACE(step.what);
    step.change();
    choice = library.reloadKeepingChoice(choice);
    EXPECT_EQ(choice, step.choice);
    if (choice != 0) {
      EXPECT_EQ(library.list()->at(choice - 1).name, "d");
    }
  }
  // The identity the host keeps finds the file again now that it is back: a, d, f, z.
  EXPECT_EQ(library.indexOfLutId(idOf("d")), 1);
  add("luts", "d.cube", kDamaged);
  EXPECT_EQ(library.reloadKeepingChoice(2), 0);
  EXPECT_EQ(library.indexOfLutId(idOf("d")), -1);
}

TEST_F(LutFolders, ANewFolderWithTheSameStemKeepsTheChoice) {
  add("old", "grade.cube", kTwoPoints);
  add("new", "another.cube", kTwoPoints);
  add("new", "grade.cube", kThreePoints);
  add("none", "other.cube", kTwoPoints);
  remember("old");
  library.reload();
  remember("new");
  // Matching goes by stem and not by path: grade is first in the old folder and second, after
  // another, in the new one.
  EXPECT_EQ(library.reloadKeepingChoice(1), 2);
  EXPECT_EQ(library.list()->at(1).lut.size, 3);
  remember("none");
  EXPECT_EQ(library.reloadKeepingChoice(2), 0);
}

TEST_F(LutFolders, NoChoiceStaysNone) {
  remember("luts");
  add("luts", "grade.cube", kTwoPoints);
  library.reload();
  // With one entry, 1 is the sole valid choice. INT_MIN is the value from which subtracting 1
  // before the range check would overflow.
  for (const std::int32_t choice : {0, -1, INT_MIN, 2, INT_MAX}) {
    EXPECT_EQ(library.reloadKeepingChoice(choice), 0) << choice;
  }
}

// ------------------------------------------------------------------ readers and the loader

// A walk over fixed files, each a stem with a two-point table.
LutFileWalk walkOver(std::vector<std::string> stems) {
  // The stems are moved into the lambda, so the walk can be kept after this function returns. The
  // paths are names only; the text is handed over directly and nothing is opened.
  return [stems = std::move(stems)](const qv::app::LUTManager::LUTFileVisitor& visit) {
    for (const std::string& stem : stems) visit("/luts/" + stem + ".cube", kTwoPoints);
    return true;
  };
}

TEST(LutLibrary, AReaderKeepsTheListItTook) {
  std::vector<std::string> stems{"a", "b"};
  // Captures stems by reference, so changing the vector changes what the next reload finds.
  LutLibrary library([&](const qv::app::LUTManager::LUTFileVisitor& visit) {
    return walkOver(stems)(visit);
  });
  EXPECT_TRUE(library.list()->empty());
  library.reload();
  // Holding the pointer keeps this list alive; a reload must put a new list in its place, not edit
  // this one.
  const std::shared_ptr<const CubeLutList> taken = library.list();
  stems = {"c"};
  library.reload();
  EXPECT_EQ(namesOf(*taken), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(namesOf(*library.list()), (std::vector<std::string>{"c"}));
  // A position from the longer list names nothing in the new one.
  EXPECT_EQ(qv::util::lutEntryAt(*library.list(), 1), nullptr);
  EXPECT_EQ(library.lutIdAt(1), 0u);
}

// Readers on another thread see whole lists only, the old or the new one, while reloads
// swap them.
TEST(LutLibrary, ReadersMeetOnlyWholeLists) {
  std::atomic<int> generation{0};
  LutLibrary library([&](const qv::app::LUTManager::LUTFileVisitor& visit) {
    // fetch_add gives the count before adding, so the first walk yields a, b and the next x, y, z.
    // Different names and lengths make a mixture visible.
    const bool odd = generation.fetch_add(1) % 2 == 1;
    return walkOver(odd ? std::vector<std::string>{"x", "y", "z"}
                        : std::vector<std::string>{"a", "b"})(visit);
  });
  // Without this first load the reader could meet the empty list and count it as torn.
  library.reload();
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      const auto names = namesOf(*library.list());
      const bool whole = names == std::vector<std::string>{"a", "b"} ||
                         names == std::vector<std::string>{"x", "y", "z"};
      if (!whole) torn.fetch_add(1);
      if (library.lutIdAt(0) == 0) torn.fetch_add(1);
    }
  });
  for (int i = 0; i < 200; ++i) library.reload();
  // The reader loops until it sees this flag, so it must be set before the join.
  done.store(true);
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(LutLibrary, TheBackgroundFillIsWaitedForByListButNotByLookups) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  LutLibrary library([&](const qv::app::LUTManager::LUTFileVisitor& visit) {
    // Holds the loader inside its walk, so the lookups below certainly run before the list is
    // filled.
    released.wait();
    return walkOver({"late"})(visit);
  });
  ASSERT_TRUE(library.startLoading());
  // The walk is held: lookups answer from the empty list at once.
  EXPECT_EQ(library.lutIdAt(0), 0u);
  EXPECT_EQ(library.indexOfLutId(idOf("late")), -1);
  // Has to come before list(), which waits for the loader; the other way round the test would
  // hang.
  release.set_value();
  EXPECT_EQ(namesOf(*library.list()), (std::vector<std::string>{"late"}));
  EXPECT_TRUE(library.takeListChanged());
}

TEST(LutLibrary, ALoaderThatCannotStartLeavesTheListAsItWas) {
  int walks = 0;
  LutLibrary library(
      [&](const qv::app::LUTManager::LUTFileVisitor& visit) {
        ++walks;
        return walkOver({"grade"})(visit);
      },
      [](std::function<void()>) -> std::thread {
        // Fails the way std::thread does when the system has no thread to give; startLoading must
        // turn that into false.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      });
  EXPECT_FALSE(library.startLoading());
  EXPECT_TRUE(library.list()->empty());
  // A failed start must not fall back to walking on the caller's thread.
  EXPECT_EQ(walks, 0);
  EXPECT_FALSE(library.takeListChanged());
  // The library still works on the caller's thread.
  EXPECT_TRUE(library.reload());
  EXPECT_EQ(namesOf(*library.list()), (std::vector<std::string>{"grade"}));
}

TEST(LutLibrary, IsDestroyedOnlyAfterItsLoaderEnded) {
  // Declared outside the block because the loader writes it and it is read after the library is
  // gone.
  std::atomic<bool> walked{false};
  {
    LutLibrary library([&](const qv::app::LUTManager::LUTFileVisitor& visit) {
      walkOver({"a"})(visit);
      walked.store(true);
      return true;
    });
    ASSERT_TRUE(library.startLoading());
    // A second start waits for the first loader before it starts another.
    ASSERT_TRUE(library.startLoading());
  }
  EXPECT_TRUE(walked.load());
}

TEST(LutLibrary, AListThatCannotBeBuiltKeepsTheOldOne) {
  bool fail = false;
  LutLibrary library([&](const qv::app::LUTManager::LUTFileVisitor& visit) {
    walkOver({"kept"})(visit);
    // Thrown after the visitor has already received a file, so the half-built list has to be
    // dropped.
    if (fail) throw std::bad_alloc();
    return true;
  });
  EXPECT_TRUE(library.reload());
  // Clears the news of the first load, so that the last check speaks of the failed reload alone.
  library.takeListChanged();
  fail = true;
  EXPECT_FALSE(library.reload());
  EXPECT_EQ(namesOf(*library.list()), (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(library.takeListChanged());
  EXPECT_FALSE(LutLibrary(nullptr).reload());
}

}  // namespace
}  // namespace hx
