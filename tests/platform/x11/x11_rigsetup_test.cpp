// Copyright Quorvane. All rights reserved.
// The built Rigsetup on a real display: started as a user starts it, its install wizard's
// first page comes up as a window of its own on the X screen, with its title and its pixels,
// and agreeing there brings the licence confirmation up as a window over it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "installer/installer_roots.h"
#include "platform/x11/xvfb_display.h"
#include "support/temp_folder.h"

extern char** environ;

namespace qv::platform {
namespace {

namespace fs = std::filesystem;

struct ShownWindow {
  xcb_window_t window = 0;
  std::string title;
  Rect rect;
};

// The mapped children of the root window that have a title, bottom to top.
std::vector<ShownWindow> titledWindows(test_x11::UserConnection& user) {
  xcb_connection_t* connection = user.connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (tree == nullptr) return {};
  std::vector<ShownWindow> found;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, children[i]), nullptr);
    const bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    const std::string title = mapped ? user.title(children[i]) : std::string();
    if (title.empty()) continue;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
    if (geometry == nullptr) continue;
    found.push_back(ShownWindow{children[i], title,
                                {geometry->x, geometry->y, geometry->x + geometry->width,
                                 geometry->y + geometry->height}});
    std::free(geometry);
  }
  std::free(tree);
  return found;
}

// Waits a few seconds at most for the program's `count`th titled window.
std::optional<ShownWindow> awaitWindow(test_x11::UserConnection& user, std::size_t count) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const std::vector<ShownWindow> shown = titledWindows(user);
    if (shown.size() >= count) return shown[count - 1];
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// The built Rigsetup, started as a user starts it, without a script; ended with the test.
class RigsetupOnTheDisplay : public test_x11::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path base = _root.path();
    _roots.emplace(base);
    fs::create_directories(base / "usr/OFX/Plugins");
    char* argv[] = {const_cast<char*>(QV_RIGSETUP_PROGRAM), nullptr};
    ASSERT_EQ(posix_spawn(&_pid, QV_RIGSETUP_PROGRAM, nullptr, nullptr, argv, environ), 0);
  }
  void TearDown() override {
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
    XvfbTest::TearDown();
  }

  Surface screenshotAs(const char* name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its first paint
    Surface shot = user().screenshot();
    EXPECT_TRUE(shot.writePng(fs::path(QV_TEST_OUTPUT_DIR) / name));
    return shot;
  }

 private:
  const test::TempFolder _root;
  std::optional<installer::test::InstallerRoots> _roots;
  const test::ScopedEnv _noScript{"QV_RIGSETUP_SCRIPT", std::nullopt};
  pid_t _pid = 0;
};

TEST_F(RigsetupOnTheDisplay, TheInstallWizardsFirstPageOpensAsARealWindow) {
  // The program starts on its own clock.
  const std::optional<ShownWindow> shown = awaitWindow(user(), 1);
  const Surface shot = screenshotAs("x11_rigsetup_screen.png");
  ASSERT_TRUE(shown) << "no window of Rigsetup came up";
  EXPECT_GE(shown->rect.width(), 600);
  EXPECT_GE(shown->rect.height(), 400);
  // The page is drawn: its window holds many colours, the empty screen one.
  std::set<std::uint32_t> colours;
  for (int y = shown->rect.top; y < shown->rect.bottom; y += 3) {
    for (int x = shown->rect.left; x < shown->rect.right; x += 3) colours.insert(shot.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20u) << shown->title;
}

// A click on the licence page's Agree button (160 by 34 pixels in from the wizard's lower
// right corner at 96 dpi) brings the confirmation up over the wizard, titled as the
// installer.
TEST_F(RigsetupOnTheDisplay, AgreeingOnTheLicencePageAsksForConfirmationInAWindowOfItsOwn) {
  const std::optional<ShownWindow> wizard = awaitWindow(user(), 1);
  ASSERT_TRUE(wizard) << "no window of Rigsetup came up";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // ready for input
  user().click({wizard->rect.right - 160, wizard->rect.bottom - 34});
  const std::optional<ShownWindow> confirmation = awaitWindow(user(), 2);
  screenshotAs("x11_rigsetup_confirmation_screen.png");
  ASSERT_TRUE(confirmation) << "no confirmation came up";
  EXPECT_EQ(confirmation->title, "Installer");
  EXPECT_EQ(user().property(confirmation->window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW),
            std::vector<std::uint32_t>{wizard->window});
}

}  // namespace
}  // namespace qv::platform
