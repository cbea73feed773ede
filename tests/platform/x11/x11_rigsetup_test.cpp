// Copyright Quorvane. All rights reserved.
// The built Rigsetup on a real display: started as a user starts it, its install wizard's
// first page comes up as a window of its own on the X screen, with its title and its pixels.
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

// The first mapped child of the root window that has a title.
std::optional<ShownWindow> titledWindow(test_x11::UserConnection& user) {
  xcb_connection_t* connection = user.connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (tree == nullptr) return std::nullopt;
  std::optional<ShownWindow> found;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, children[i]), nullptr);
    const bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    const std::string title = mapped ? user.title(children[i]) : std::string();
    if (title.empty()) continue;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
    if (geometry == nullptr) continue;
    found = ShownWindow{children[i], title,
                        {geometry->x, geometry->y, geometry->x + geometry->width, geometry->y + geometry->height}};
    std::free(geometry);
  }
  std::free(tree);
  return found;
}

class RigsetupOnTheDisplay : public test_x11::XvfbTest {};

TEST_F(RigsetupOnTheDisplay, TheInstallWizardsFirstPageOpensAsARealWindow) {
  const test::TempFolder root;
  const fs::path base = root.path();
  const installer::test::InstallerRoots roots(base);
  fs::create_directories(base / "usr/OFX/Plugins");
  const test::ScopedEnv noScript("QV_RIGSETUP_SCRIPT", std::nullopt);
  char* argv[] = {const_cast<char*>(QV_RIGSETUP_PROGRAM), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, QV_RIGSETUP_PROGRAM, nullptr, nullptr, argv, environ), 0);

  // The program starts on its own clock: wait for its window, a few seconds at most.
  std::optional<ShownWindow> shown;
  for (int attempt = 0; attempt < 200 && !shown; ++attempt) {
    shown = titledWindow(user());
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its first paint
  const Surface shot = user().screenshot();
  EXPECT_TRUE(shot.writePng(fs::path(QV_TEST_OUTPUT_DIR) / "x11_rigsetup_screen.png"));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);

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

}  // namespace
}  // namespace qv::platform
