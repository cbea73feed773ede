// Copyright Quorvane. All rights reserved.
// The questions before a run over a made-up process table: which hosts the user is asked
// to close and by which names, the missing-folder question first, asking again after OK
// while a host still runs, and Cancel stopping the run.
#include "installer/app/prerun_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "installer/engine/driver_fixture.h"
#include "platform/window/window.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

const std::wstring kMissing =
    L"We cannot find plugin folders for the following application(s) on your computer\n"
    L"Plugins may fail to install properly. Do you want to continue?\n\n";
const std::wstring kClose = L"Please close the following application(s)\n";

const fs::path premiere = "Adobe/Adobe Premiere Pro 2025/Adobe Premiere Pro.exe";
const fs::path afterEffects = "Adobe/Adobe After Effects 2025/Support Files/AfterFX.exe";
const fs::path photoshop = "Adobe/Adobe Photoshop 2025/Photoshop.exe";
const fs::path resolve = "resolve/bin/resolve";

// A process of the table running `executable` below program files; with `version` the
// file is made with that version beside it.
void start(int id, const fs::path& executable, const char* version = nullptr) {
  const fs::path file = test::root() / "opt" / executable;
  const fs::path folder = test::root() / "proc" / std::to_string(id);
  fs::create_directories(folder);
  fs::create_directory_symlink(file, folder / "exe");
  if (version) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    std::ofstream(file.string() + ".version") << version;
  }
}

void stop(int id) { fs::remove_all(test::root() / "proc" / std::to_string(id)); }

// The questions asked, and the answers given in turn (with what happens before each).
struct User {
  explicit User(std::vector<bool> answers = {}, std::function<void(std::size_t)> meanwhile = {})
      : answers(std::move(answers)), meanwhile(std::move(meanwhile)) {}

  std::vector<bool> answers;
  std::function<void(std::size_t)> meanwhile;
  std::vector<std::wstring> asked;

  AskUser asker() {
    return [this](const std::wstring& text) {
      const std::size_t turn = asked.size();
      asked.push_back(text);
      if (meanwhile) meanwhile(turn);
      return turn < answers.size() && answers[turn];
    };
  }
};

const PluginSelection premiereChosen{{{HostCode::PremierePro, ProductCode::VideoMutenza}, true},
                                     {{HostCode::Resolve, ProductCode::VideoMutenza}, false}};
const HostFolders allFolders{{HostCode::PremierePro, true}, {HostCode::Resolve, true}};

class PrerunChecks : public ::testing::Test {
 protected:
  void SetUp() override { test::resetRoots(); }
};

TEST_F(PrerunChecks, NothingRunningAsksNothing) {
  User user;
  EXPECT_TRUE(checkBeforeInstall(premiereChosen, allFolders, user.asker()));
  EXPECT_TRUE(checkBeforeUninstall(premiereChosen, user.asker()));
  EXPECT_TRUE(user.asked.empty());
}

// Only video plug-ins can be chosen, so a running photo host is never asked about; nor is
// a video host whose plug-ins are not chosen.
TEST_F(PrerunChecks, HostsOfPluginsNotChosenDoNotBlock) {
  start(10, photoshop);
  start(11, resolve);
  const PluginSelection withPhoto{{{HostCode::PremierePro, ProductCode::VideoMutenza}, true},
                                  {{HostCode::Photoshop, ProductCode::Mutenza}, true}};
  User user;
  EXPECT_TRUE(checkBeforeInstall(withPhoto, allFolders, user.asker()));
  EXPECT_TRUE(checkBeforeInstall(premiereChosen, allFolders, user.asker()));
  EXPECT_TRUE(user.asked.empty());
}

TEST_F(PrerunChecks, RunningHostsAreNamedAndAskedAboutUntilClosed) {
  struct Case {
    const char* name;
    std::vector<bool> answers;
    int closeBeforeAnswer;  // the turn before whose answer the host is closed; -1 never
    bool goOn;
    std::size_t questions;
  };
  const Case cases[] = {
      {"Cancel returns to the page", {false}, 0, false, 1},
      {"closed, then OK: the run starts", {true}, 0, true, 1},
      {"OK while it still runs asks again", {true, true}, 1, true, 2},
      {"asked again, then Cancel", {true, false}, -1, false, 2},
  };
  for (const Case& c : cases) {
    test::resetRoots();
    start(20, premiere);
    User user{c.answers, [&](std::size_t turn) {
                if (static_cast<int>(turn) == c.closeBeforeAnswer) stop(20);
              }};
    EXPECT_EQ(checkBeforeInstall(premiereChosen, allFolders, user.asker()), c.goOn) << c.name;
    ASSERT_EQ(user.asked.size(), c.questions) << c.name;
    for (const std::wstring& text : user.asked) EXPECT_EQ(text, kClose + L"Adobe Premiere Pro.exe\n") << c.name;
  }
}

// A readable version names the program by its product name; each running executable of
// the host adds its name, in order.
TEST_F(PrerunChecks, BothProgramsOfTheHostAreNamed) {
  start(30, afterEffects, "product=25.0.0.0\nfile=25.0.0.1\n");
  start(31, premiere);
  User user({false});
  EXPECT_FALSE(checkBeforeUninstall(premiereChosen, user.asker()));
  ASSERT_EQ(user.asked.size(), 1u);
  EXPECT_EQ(user.asked[0], kClose + L"Adobe Premiere Pro.exe\nN/A\n");
}

TEST_F(PrerunChecks, AMissingFolderIsAskedAboutFirst) {
  const HostFolders noMediaCore{{HostCode::PremierePro, false}, {HostCode::Resolve, false}};
  const std::wstring missing = kMissing + L"Premiere Pro / After Effects\n";
  const std::wstring close = kClose + L"Adobe Premiere Pro.exe\n";
  struct Case {
    const char* name;
    bool running;
    std::vector<bool> answers;
    bool goOn;
    std::vector<std::wstring> asked;
  };
  const Case cases[] = {
      {"Cancel stops", true, {false}, false, {missing}},
      {"OK goes on to the running hosts", true, {true, false}, false, {missing, close}},
      {"OK with nothing running starts the run", false, {true}, true, {missing}},
      // After OK on the running hosts both questions come again.
      {"both asked again", true, {true, true, false}, false, {missing, close, missing}},
  };
  for (const Case& c : cases) {
    test::resetRoots();
    if (c.running) start(40, premiere);
    User user(c.answers);
    EXPECT_EQ(checkBeforeInstall(premiereChosen, noMediaCore, user.asker()), c.goOn) << c.name;
    EXPECT_EQ(user.asked, c.asked) << c.name;
  }
}

// The uninstallation asks nothing about folders.
TEST_F(PrerunChecks, TheUninstallationOnlyAsksAboutRunningHosts) {
  start(50, resolve);
  const PluginSelection resolveChosen{{{HostCode::Resolve, ProductCode::VideoHalvix}, true}};
  User user({false});
  EXPECT_FALSE(checkBeforeUninstall(resolveChosen, user.asker()));
  EXPECT_EQ(user.asked, std::vector<std::wstring>{kClose + L"Resolve.exe\n"});
}

// The question as the user sees it: the toolkit's box under "MSG" with the text; Enter
// answers OK, Escape Cancel.
class MessageBoxAsker : public test::InstallerDialogTest {};

TEST_F(MessageBoxAsker, EnterIsOKAndEscapeCancel) {
  const struct {
    std::uint32_t key;
    bool answer;
  } cases[] = {{qv::platform::VK_RETURN, true}, {qv::platform::VK_ESCAPE, false}};
  for (const auto& c : cases) {
    qv::platform::InputScript keys;
    keys.pause(100).key(c.key);
    qv::platform::setInputScript(&keys);
    EXPECT_EQ(messageBoxAsker(&application)(kClose + std::wstring(L"Resolve.exe\n")), c.answer) << c.key;
    qv::platform::setInputScript(nullptr);
  }
}

}  // namespace
}  // namespace installer
