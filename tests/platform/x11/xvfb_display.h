// Copyright Quorvane. All rights reserved.
// A virtual X display for the presenter's tests: an Xvfb server of their own on a free
// display number, 1280 x 1024 at 24 bits, and a connection of the test's that plays the
// user (XTest) and looks at the screen.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/drawing/surface.h"
#include "platform/window/geometry.h"

namespace qv::platform::test_x11 {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 1024;

inline std::optional<std::filesystem::path> xvfbProgram() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::filesystem::path program = std::filesystem::path(dir) / "Xvfb";
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return std::nullopt;
}

class XvfbServer {
 public:
  // Starts a server on the first display number from 60 whose lock is free; none when
  // no server came up.
  bool start() {
    const std::optional<std::filesystem::path> program = xvfbProgram();
    if (!program) return false;
    for (int number = 60 + static_cast<int>(getpid() % 200); number < 400; ++number) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      if (launch(*program, number)) return true;
    }
    return false;
  }

  ~XvfbServer() {
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
  }

  const std::string& name() const { return _name; }

 private:
  bool launch(const std::filesystem::path& program, int number) {
    const std::string display = ":" + std::to_string(number);
    std::vector<std::string> args = {program.string(), display, "-screen", "0",
                                     std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                                     "-nolisten", "tcp",
                                     // Kept as it is when the last client leaves: the probe
                                     // below is one.
                                     "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // The server goes with the test, also when the test dies.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    // The server is ready once it answers a connection; it exits at once when another
    // server took the number first.
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
      xcb_connection_t* probe = xcb_connect(display.c_str(), nullptr);
      const bool up = !xcb_connection_has_error(probe);
      xcb_disconnect(probe);
      if (up) {
        _pid = pid;
        _name = display;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
  }

  pid_t _pid = 0;
  std::string _name;
};

// The test's own connection to the display.
class UserConnection {
 public:
  explicit UserConnection(const std::string& display) : _connection(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(_connection)) {
      ADD_FAILURE() << "cannot connect to " << display;
      return;
    }
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    _root = xcb_setup_roots_iterator(setup).data->root;
    _minKeycode = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        _connection, xcb_get_keyboard_mapping(_connection, _minKeycode, count), nullptr);
    _perKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    _keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
    std::free(mapping);
  }
  ~UserConnection() { xcb_disconnect(_connection); }
  UserConnection(const UserConnection&) = delete;
  UserConnection& operator=(const UserConnection&) = delete;

  xcb_connection_t* connection() const { return _connection; }
  xcb_window_t root() const { return _root; }

  void moveTo(Point p) {
    xcb_test_fake_input(_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, _root, static_cast<std::int16_t>(p.x),
                        static_cast<std::int16_t>(p.y), 0);
  }
  void button(std::uint8_t number, bool down) {
    xcb_test_fake_input(_connection, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, number, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
  }
  void click(Point p) {
    moveTo(p);
    button(1, true);
    button(1, false);
    sync();
  }
  // The key whose first symbol is `keysym`, pressed (and released).
  void key(std::uint32_t keysym, bool down) {
    xcb_test_fake_input(_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf(keysym), XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
  }
  void tap(std::uint32_t keysym) {
    key(keysym, true);
    key(keysym, false);
  }
  // The window manager's close box on the window: its WM_DELETE_WINDOW message.
  void closeFromWindowManager(xcb_window_t window) {
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = atomOf("WM_PROTOCOLS");
    close.data.data32[0] = atomOf("WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    sync();
  }
  // Waits until the server has taken everything sent so far.
  void sync() { std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr)); }

  // The whole screen as the server shows it, opaque.
  Surface screenshot() {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        _connection,
        xcb_get_image(_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, _root, 0, 0, kScreenWidth, kScreenHeight, ~0u),
        nullptr);
    std::uint8_t* bytes = xcb_get_image_data(image);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) bytes[i * 4 + 3] = 0xFF;
    Surface shot = Surface::fromPremultipliedBgra32(bytes, kScreenWidth, kScreenHeight, kScreenWidth * 4);
    std::free(image);
    return shot;
  }

  // A window property's 32-bit values.
  std::vector<std::uint32_t> property(xcb_window_t window, const char* name, xcb_atom_t type) {
    const xcb_atom_t atom = atomOf(name);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        _connection, xcb_get_property(_connection, 0, window, atom, type, 0, 64), nullptr);
    std::vector<std::uint32_t> values;
    if (reply != nullptr && reply->format == 32) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      values.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }

  // The window's title (WM_NAME) as its bytes.
  std::string title(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        _connection, xcb_get_property(_connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr);
    std::string text;
    if (reply != nullptr) {
      text.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
      std::free(reply);
    }
    return text;
  }

  xcb_atom_t atomOf(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        _connection, xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

 private:
  xcb_keycode_t keycodeOf(std::uint32_t keysym) const {
    for (std::size_t i = 0; i < _keysyms.size(); i += _perKeycode) {
      if (_keysyms[i] == keysym) return static_cast<xcb_keycode_t>(_minKeycode + i / _perKeycode);
    }
    ADD_FAILURE() << "no key for keysym " << keysym;
    return 0;
  }

  xcb_connection_t* _connection;
  xcb_window_t _root = 0;
  xcb_keycode_t _minKeycode = 0;
  std::uint8_t _perKeycode = 1;
  std::vector<std::uint32_t> _keysyms;
};

// A test with a display of its own: $DISPLAY names it while the test runs.
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfbProgram()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs the xvfb package)";
    ASSERT_TRUE(_server.start()) << "no Xvfb server came up";
    if (const char* before = std::getenv("DISPLAY")) _displayBefore = before;
    setenv("DISPLAY", _server.name().c_str(), 1);
    _user.emplace(_server.name());
    ASSERT_EQ(xcb_connection_has_error(_user->connection()), 0);
  }
  void TearDown() override {
    _user.reset();
    if (_displayBefore) {
      setenv("DISPLAY", _displayBefore->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

  UserConnection& user() { return *_user; }
  const std::string& displayName() const { return _server.name(); }

 private:
  XvfbServer _server;
  std::optional<UserConnection> _user;
  std::optional<std::string> _displayBefore;
};

}  // namespace qv::platform::test_x11
