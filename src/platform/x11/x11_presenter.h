// Copyright Quorvane. All rights reserved.
// Presents the thread's top-level windows on an X11 display through xcb.
//
// Each shown top-level window becomes an X window over its client area, at the same place
// on the screen (the display's window manager draws the frame). A window owned by a host's
// X window or by one of ours that is presented is transient for it; a modal dialog
// (DS_MODALFRAME) says so through _NET_WM_STATE_MODAL; closing it from the window manager
// (WM_DELETE_WINDOW) sends WM_CLOSE. Painted pixels are put to the window when the loop
// next waits. Mouse buttons, motion, the wheel (buttons 4 and 5, one notch each), keys and
// focus become the window system's input. Opening the display describes its monitors
// (RandR, else the root window), their work areas (_NET_WORKAREA) and its pixels per inch
// (the Xft.dpi resource, else 96) as the window system's screen.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/window/presenter.h"
#include "platform/window/screen.h"

namespace qv::platform {

class X11Presenter final : public Presenter {
 public:
  // Null when the display cannot be opened (none named: $DISPLAY) or gives no 24-bit
  // true-colour screen with 32-bit pixels.
  static std::unique_ptr<X11Presenter> open(const char* displayName = nullptr);
  ~X11Presenter() override;
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  void windowShown(WindowHandle window, bool visible) override;
  void windowPlaced(WindowHandle window) override;
  void windowPainted(WindowHandle window, const Rect& area) override;
  void windowRetitled(WindowHandle window) override;
  void windowDestroyed(WindowHandle window) override;
  bool isForeignWindow(WindowHandle window) override;
  Rect foreignWindowRect(WindowHandle window) override;
  bool hasShownWindows() const override;
  bool pumpEvents(std::optional<std::uint64_t> timeout) override;

  // False once the display has gone.
  bool connected() const { return xcb_connection_has_error(_connection) == 0; }
  // The screen as the display describes it.
  const ScreenDescription& screen() const { return _screen; }
  // The X window that presents the window; 0 when it has none.
  xcb_window_t xWindowOf(WindowHandle window) const;

 private:
  struct Presented {
    xcb_window_t id = 0;
    bool mapped = false;
    Rect dirty;  // client coordinates still to be put to the display
  };

  X11Presenter(xcb_connection_t* connection, const xcb_screen_t& screen);
  xcb_atom_t atom(const char* name);
  void readScreen();
  void readKeyboardMapping();
  Presented& create(WindowHandle window);
  void setTitle(xcb_window_t id, WindowHandle window);
  void setSizeHints(xcb_window_t id, WindowHandle window);
  // Puts every mapped window's painted pixels to the display; true when anything went.
  bool putPainted();
  void putImage(const Presented& shown, WindowHandle window);
  void handle(const xcb_generic_event_t& event);
  WindowHandle windowOf(xcb_window_t id) const;
  std::uint32_t keysymOf(xcb_keycode_t code) const;
  void lostConnection();

  xcb_connection_t* _connection;
  xcb_window_t _root;
  std::uint8_t _depth;
  xcb_gcontext_t _gc;
  bool _swapBytes;  // the display wants its pixels most significant byte first
  std::uint32_t _maxRequestBytes;
  ScreenDescription _screen;
  xcb_atom_t _wmProtocols;
  xcb_atom_t _wmDeleteWindow;
  xcb_atom_t _netWmState;
  xcb_atom_t _netWmStateModal;
  xcb_atom_t _netWmName;
  xcb_atom_t _netWmWindowType;
  xcb_atom_t _netWmWindowTypeDialog;
  xcb_atom_t _utf8String;
  xcb_keycode_t _minKeycode = 0;
  std::uint8_t _keysymsPerKeycode = 0;
  std::vector<std::uint32_t> _keysyms;
  std::unordered_map<WindowHandle, Presented> _windows;
};

// The window system's virtual key for an X keysym; 0 for a key the toolkit does not use.
std::uint32_t virtualKeyOfKeysym(std::uint32_t keysym);

// Reads the Xft.dpi value out of an X resource database text; none when it is not set or
// not a positive number.
std::optional<int> xftDpiOf(std::string_view resources);

// Opens $DISPLAY once for the calling thread and installs its presenter there; answers
// whether the thread has one. Without a display nothing changes.
bool installDisplayPresenter();

}  // namespace qv::platform
