// Copyright Quorvane. All rights reserved.
#include "platform/x11/x11_presenter.h"

#include <poll.h>
#include <xcb/randr.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/drawing/surface.h"
#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace qv::platform {
namespace {

// Shows top-level windows on an X display through XCB and feeds the display's input back to the
// window system. The window calls (shown, placed, painted, retitled, destroyed) create or change X
// windows and gather a dirty rectangle for each. pumpEvents then sends the dirty pixels, reads at
// most one event and has handle turn it into input steps, a posted message or a change of state.
// `_windows` links both directions: it holds the X id, mapped flag and dirty area of each handle.
// An X window covers the client area alone, so event coordinates are client coordinates.
constexpr std::uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                     XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                     XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                     XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// One notch of the wheel, as the window system counts it.
constexpr int kWheelNotch = 120;

// The size hints' flags: the position and size are the program's, with limits.
constexpr std::uint32_t kHintPosition = 1 << 2;  // PPosition
constexpr std::uint32_t kHintSize = 1 << 3;      // PSize
constexpr std::uint32_t kHintMinSize = 1 << 4;   // PMinSize
constexpr std::uint32_t kHintMaxSize = 1 << 5;   // PMaxSize
// The property's length in 32-bit words. setSizeHints fills word 0 (the flags), 5 and 6 (least
// size) and 7 and 8 (greatest size); the rest stay zero.
constexpr std::size_t kSizeHintWords = 18;

// Whether the display keeps pixels of the depth in 32 bits.
bool hasPixels32(const xcb_setup_t* setup, std::uint8_t depth) {
  // Depth and storage differ: 24-bit pixels may be packed in 24 bits or padded to 32. putImage
  // copies four bytes per pixel, so open refuses a display that packs them otherwise.
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == depth) return f.data->bits_per_pixel == 32;
  }
  return false;
}

// XCB allocates replies with malloc and leaves them to the caller, hence free as the deleter.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// A failed request or a lost connection gives a null reply, which becomes an empty pointer;
// callers test for it before reading.
template <typename Reply>
ReplyPtr<Reply> adopt(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

// Takes each wchar_t as a whole code point, as it is 32 bits wide on Linux, and writes one to four
// bytes for it.
std::string utf8Of(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      // For example 0xE9 gives 0xC0 | 3 = 0xC3 and then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// The client area of a top-level window on the screen.
Rect clientOnScreen(WindowHandle window) {
  // Mapping the client origin instead of taking the window rectangle leaves out the window's own
  // frame.
  const Point origin = clientToScreen(window, {0, 0});
  const Rect client = getClientRect(window);
  return client.offset(origin.x, origin.y);
}

// X sizes are 16 bits wide and a window may not have a size of zero: 0 becomes 1, and 70000
// becomes 65535.
std::uint16_t extent(int length) { return static_cast<std::uint16_t>(std::clamp(length, 1, 0xFFFF)); }

// Event positions count from the corner of the X window, while the step gets a screen point.
InputStep moveTo(WindowHandle window, int x, int y) {
  InputStep step;
  step.kind = InputStep::Kind::move;
  step.point = clientToScreen(window, {x, y});
  return step;
}

// The step is given no position here; for buttons and the wheel, handle delivers a moveTo step
// first. Arguments that do not matter to the kind keep their defaults.
void deliverKind(InputStep::Kind kind, MouseButton button = MouseButton::left, int wheel = 0,
                 std::uint32_t key = 0) {
  InputStep step;
  step.kind = kind;
  step.button = button;
  step.wheelDelta = wheel;
  step.key = key;
  deliverUserInput(step);
}

}  // namespace

std::uint32_t virtualKeyOfKeysym(std::uint32_t keysym) {
  // Letters have their upper-case code as virtual key: the unshifted symbol 'a' (0x61) becomes
  // 0x41.
  if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
  switch (keysym) {
    case 0x0020: return VK_SPACE;
    case 0xFF08: return VK_BACK;    // BackSpace
    case 0xFF09:                    // Tab
    case 0xFE20: return VK_TAB;     // ISO_Left_Tab (Shift+Tab)
    case 0xFF0D:                    // Return
    case 0xFF8D: return VK_RETURN;  // KP_Enter
    case 0xFF1B: return VK_ESCAPE;
    case 0xFF50: return VK_HOME;
    case 0xFF51: return VK_LEFT;
    case 0xFF52: return VK_UP;
    case 0xFF53: return VK_RIGHT;
    case 0xFF54: return VK_DOWN;
    case 0xFF57: return VK_END;
    case 0xFFFF: return VK_DELETE;
    case 0xFFC7: return VK_F10;
    // The left and right keys of a modifier share one virtual key.
    case 0xFFE1:                    // Shift_L
    case 0xFFE2: return VK_SHIFT;   // Shift_R
    case 0xFFE3:                    // Control_L
    case 0xFFE4: return VK_CONTROL; // Control_R
    case 0xFFE9:                    // Alt_L
    case 0xFFEA: return VK_MENU;    // Alt_R
    // 0 stands for a key without a counterpart; handle drops it.
    default: return 0;
  }
}

// Finds the first line that starts with the key and reads its number: "Xft.dpi:\t96" gives 96.
// Without such a line, or with an unreadable number on it, there is no value.
std::optional<int> xftDpiOf(std::string_view resources) {
  constexpr std::string_view key = "Xft.dpi:";
  for (std::size_t line = 0; line < resources.size();) {
    // The smaller of the two turns npos into the end of the text, so a last line without a newline
    // is read too; `line` then passes the size and the loop ends.
    const std::size_t end = std::min(resources.find('\n', line), resources.size());
    std::string_view entry = resources.substr(line, end - line);
    line = end + 1;
    if (!entry.starts_with(key)) continue;
    entry.remove_prefix(key.size());
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
    double dpi = 0;
    const auto [rest, error] = std::from_chars(entry.data(), entry.data() + entry.size(), dpi);
    // Written as a negated range so that NaN, which from_chars can parse and which fails every
    // comparison, is refused as well.
    if (error != std::errc() || !(dpi >= 1 && dpi <= 10000)) return std::nullopt;
    // Rounds to the nearest whole number: 143.5 gives 144.
    return static_cast<int>(dpi + 0.5);
  }
  return std::nullopt;
}

// Null when the display cannot be reached or its pixels are not of the layout putImage sends. On
// success the presenter owns the connection and its destructor closes it.
std::unique_ptr<X11Presenter> X11Presenter::open(const char* displayName) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    // xcb_connect answers an object even on failure, and that object still has to be released.
    xcb_disconnect(connection);
    return nullptr;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection);
  auto roots = xcb_setup_roots_iterator(setup);
  // The connection names its default screen by number, but the setup data can only be walked, so
  // step to it.
  for (int i = 0; i < screenNumber && roots.rem; ++i) xcb_screen_next(&roots);
  if (!roots.rem || roots.data->root_depth != 24 || !hasPixels32(setup, roots.data->root_depth)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return std::unique_ptr<X11Presenter>(new X11Presenter(connection, *roots.data));
}

// The maximum request length comes in units of four bytes, hence the factor. `_swapBytes` is set
// for a server that takes the high byte of a pixel first.
X11Presenter::X11Presenter(xcb_connection_t* connection, const xcb_screen_t& screen)
    : _connection(connection),
      _root(screen.root),
      _depth(screen.root_depth),
      _gc(xcb_generate_id(connection)),
      _swapBytes(xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST),
      _maxRequestBytes(xcb_get_maximum_request_length(connection) * 4) {
  xcb_create_gc(_connection, _gc, _root, 0, nullptr);
  _wmProtocols = atom("WM_PROTOCOLS");
  _wmDeleteWindow = atom("WM_DELETE_WINDOW");
  _netWmState = atom("_NET_WM_STATE");
  _netWmStateModal = atom("_NET_WM_STATE_MODAL");
  _netWmName = atom("_NET_WM_NAME");
  _netWmWindowType = atom("_NET_WM_WINDOW_TYPE");
  _netWmWindowTypeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  _utf8String = atom("UTF8_STRING");
  // Starts with the whole screen as a single monitor without panels; readScreen replaces this if
  // the display tells more.
  _screen.monitors = {{{0, 0, screen.width_in_pixels, screen.height_in_pixels},
                       {0, 0, screen.width_in_pixels, screen.height_in_pixels}}};
  readScreen();
  readKeyboardMapping();
}

X11Presenter::~X11Presenter() {
  // Withdraws the presenter before anything is released, so that the window system does not keep a
  // pointer to a dead object. The X windows and the graphics context go next, while the connection
  // is still open.
  if (currentPresenter() == this) setPresenter(nullptr);
  for (const auto& [window, shown] : _windows) xcb_destroy_window(_connection, shown.id);
  xcb_free_gc(_connection, _gc);
  xcb_disconnect(_connection);
}

// Waits for the server's answer. The 0 asks it to create the atom if the name is new; a failed
// request gives XCB_ATOM_NONE.
xcb_atom_t X11Presenter::atom(const char* name) {
  const auto reply = adopt(xcb_intern_atom_reply(
      _connection, xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks for monitors, work area and resolution in turn. Each answer is optional: without it, the
// values set before stay.
void X11Presenter::readScreen() {
  const auto monitors = adopt(xcb_randr_get_monitors_reply(
      _connection, xcb_randr_get_monitors(_connection, _root, 1), nullptr));
  if (monitors && monitors->nMonitors > 0) {
    std::vector<MonitorInfo> found;
    for (auto m = xcb_randr_get_monitors_monitors_iterator(monitors.get()); m.rem;
         xcb_randr_monitor_info_next(&m)) {
      const Rect bounds{m.data->x, m.data->y, m.data->x + m.data->width, m.data->y + m.data->height};
      // The primary monitor comes first.
      found.insert(m.data->primary ? found.begin() : found.end(), {bounds, bounds});
    }
    _screen.monitors = std::move(found);
  }
  // The window manager's work area (of the first desktop) leaves out its panels.
  const auto workArea = adopt(xcb_get_property_reply(
      _connection, xcb_get_property(_connection, 0, _root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
      nullptr));
  // Four words of 32 bits, 16 bytes, are needed: x, y, width and height. The width and height
  // become edges: {0, 27, 1920, 1053} gives the area (0, 27, 1920, 1080).
  if (workArea && workArea->format == 32 && xcb_get_property_value_length(workArea.get()) >= 16) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(workArea.get()));
    const Rect area{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]),
                    static_cast<int>(v[1] + v[3])};
    for (MonitorInfo& monitor : _screen.monitors) {
      const Rect inside = intersection(monitor.bounds, area);
      // A monitor that the area does not touch keeps its whole bounds as work area instead of an
      // empty one.
      if (!inside.empty()) monitor.workArea = inside;
    }
  }
  const auto resources = adopt(xcb_get_property_reply(
      _connection, xcb_get_property(_connection, 0, _root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16),
      nullptr));
  if (resources) {
    const std::string_view text(static_cast<const char*>(xcb_get_property_value(resources.get())),
                                static_cast<std::size_t>(xcb_get_property_value_length(resources.get())));
    if (const std::optional<int> dpi = xftDpiOf(text)) _screen.dpiX = _screen.dpiY = *dpi;
  }
}

// Run at construction and again whenever the display reports a changed mapping.
void X11Presenter::readKeyboardMapping() {
  const xcb_setup_t* setup = xcb_get_setup(_connection);
  _minKeycode = setup->min_keycode;
  // Keycodes lie between 8 and 255, so the count is at most 248 and fits the byte.
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const auto mapping = adopt(xcb_get_keyboard_mapping_reply(
      _connection, xcb_get_keyboard_mapping(_connection, _minKeycode, count), nullptr));
  // Cleared before the reply is tested: after a failed request keysymOf answers 0 for each key
  // instead of using an outdated table.
  _keysyms.clear();
  _keysymsPerKeycode = 0;
  if (!mapping) return;
  _keysymsPerKeycode = mapping->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  _keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
}

std::uint32_t X11Presenter::keysymOf(xcb_keycode_t code) const {
  // The first column: the key's own symbol, which the virtual key stands for; Shift is a
  // key state of its own.
  const std::size_t at = static_cast<std::size_t>(code - _minKeycode) * _keysymsPerKeycode;
  // With a lowest keycode of 8 and 7 symbols per key, code 38 reads entry 30 * 7 = 210. A code
  // below the lowest makes `at` meaningless, so it is tested before the table is read.
  return code >= _minKeycode && at < _keysyms.size() ? _keysyms[at] : 0;
}

// 0 means that the window has no X window; no X resource has that id.
xcb_window_t X11Presenter::xWindowOf(WindowHandle window) const {
  const auto found = _windows.find(window);
  return found == _windows.end() ? 0 : found->second.id;
}

// Null for ids not in the table, which also covers events still queued for a window already
// destroyed; handle skips those.
WindowHandle X11Presenter::windowOf(xcb_window_t id) const {
  for (const auto& [window, shown] : _windows) {
    if (shown.id == id) return window;
  }
  return nullptr;
}

// Writes the title under both the classic name and the newer _NET_WM_NAME, as window managers
// differ in which they read. The length counts UTF-8 bytes, not characters.
void X11Presenter::setTitle(xcb_window_t id, WindowHandle window) {
  const std::string title = utf8Of(getWindowText(window));
  const auto length = static_cast<std::uint32_t>(title.size());
  xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, _utf8String, 8, length, title.data());
  xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, id, _netWmName, _utf8String, 8, length, title.data());
}

void X11Presenter::setSizeHints(xcb_window_t id, WindowHandle window) {
  const Rect at = clientOnScreen(window);
  // Where the window is and, unless the user may size it, that its size is fixed.
  std::uint32_t hints[kSizeHintWords] = {};
  hints[0] = kHintPosition | kHintSize;
  if ((getWindowLongPtr(window, GWL_STYLE) & WS_THICKFRAME) == 0) {
    hints[0] |= kHintMinSize | kHintMaxSize;
    // Equal least and greatest sizes are how a window manager learns that a window cannot be
    // resized.
    hints[5] = hints[7] = extent(at.width());
    hints[6] = hints[8] = extent(at.height());
  }
  xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      kSizeHintWords, hints);
}

// Makes the X window the first time it is needed and answers the same entry afterwards. The
// properties are set before windowShown maps the window, so the window manager finds them when it
// first sees it.
X11Presenter::Presented& X11Presenter::create(WindowHandle window) {
  Presented& shown = _windows[window];
  // Indexing adds a missing entry, and id 0 marks one whose X window is still to be made.
  if (shown.id != 0) return shown;
  shown.id = xcb_generate_id(_connection);
  const Rect at = clientOnScreen(window);
  const std::uint32_t values[] = {kEventMask};
  // No X border is asked for. The depth is copied from the root, whose depth open has checked and
  // putImage sends.
  xcb_create_window(_connection, XCB_COPY_FROM_PARENT, shown.id, _root, static_cast<std::int16_t>(at.left),
                    static_cast<std::int16_t>(at.top), extent(at.width()), extent(at.height()), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
  setTitle(shown.id, window);
  // Asks the window manager to send a message when the user closes the window, instead of cutting
  // the connection; handle turns it into WM_CLOSE.
  xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, shown.id, _wmProtocols, XCB_ATOM_ATOM, 32, 1,
                      &_wmDeleteWindow);
  setSizeHints(shown.id, window);
  const auto style = static_cast<std::uint32_t>(getWindowLongPtr(window, GWL_STYLE));
  const WindowHandle owner = getParent(window);
  xcb_window_t ownerId = xWindowOf(owner);
  // An owner that is no window of this thread may be an X window of another program, its id
  // carried in the handle's value. The server is asked before the id is used.
  if (ownerId == 0 && owner != nullptr && !isWindow(owner) && isForeignWindow(owner)) {
    ownerId = static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(owner));
  }
  if (ownerId != 0) {
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, shown.id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                        32, 1, &ownerId);
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, shown.id, _netWmWindowType, XCB_ATOM_ATOM, 32, 1,
                        &_netWmWindowTypeDialog);
  }
  // The state is written as a property because the window is not mapped yet; for a mapped window
  // it would have to be requested from the window manager.
  if (style & DS_MODALFRAME) {
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, shown.id, _netWmState, XCB_ATOM_ATOM, 32, 1,
                        &_netWmStateModal);
  }
  return shown;
}

// Hiding unmaps the X window but keeps it, so that showing again needs just a map. Repeated calls
// with the same state send nothing.
void X11Presenter::windowShown(WindowHandle window, bool visible) {
  if (!visible) {
    const auto found = _windows.find(window);
    if (found == _windows.end() || !found->second.mapped) return;
    xcb_unmap_window(_connection, found->second.id);
    found->second.mapped = false;
    return;
  }
  Presented& shown = create(window);
  if (shown.mapped) return;
  xcb_map_window(_connection, shown.id);
  shown.mapped = true;
  // The server need not keep the pixels of an unmapped window, so the whole client area is sent
  // again.
  shown.dirty = getClientRect(window);
}

// A window without an X window is skipped: create reads its place and size when it is first shown.
void X11Presenter::windowPlaced(WindowHandle window) {
  const auto found = _windows.find(window);
  if (found == _windows.end()) return;
  // The hints go first: a window of fixed size carries its old size as limit, and the window
  // manager could hold the new size to it.
  setSizeHints(found->second.id, window);
  const Rect at = clientOnScreen(window);
  // Coordinates left of or above the origin are negative and travel as the same 32 bits.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(at.left), static_cast<std::uint32_t>(at.top),
                                  extent(at.width()), extent(at.height())};
  xcb_configure_window(_connection, found->second.id,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  // Replaces the old area instead of adding to it, as that one belongs to the former size.
  found->second.dirty = getClientRect(window);
}

// Just records the area. The pixels go out at the next pumpEvents, so several paintings in between
// cost one transfer.
void X11Presenter::windowPainted(WindowHandle window, const Rect& area) {
  const auto found = _windows.find(window);
  if (found != _windows.end()) found->second.dirty = unite(found->second.dirty, area);
}

void X11Presenter::windowRetitled(WindowHandle window) {
  const auto found = _windows.find(window);
  if (found != _windows.end()) setTitle(found->second.id, window);
}

void X11Presenter::windowDestroyed(WindowHandle window) {
  const auto found = _windows.find(window);
  if (found == _windows.end()) return;
  xcb_destroy_window(_connection, found->second.id);
  _windows.erase(found);
  // Sent at once, as the window should vanish even if pumpEvents is not called again soon.
  xcb_flush(_connection);
}

// Reads the handle's value as an X id. Null, values beyond 32 bits and ids of this presenter's own
// windows are refused without asking; otherwise the server has to know the id. This waits for a
// reply.
bool X11Presenter::isForeignWindow(WindowHandle window) {
  const auto value = reinterpret_cast<std::uintptr_t>(window);
  if (value == 0 || value > 0xFFFFFFFFu || windowOf(static_cast<xcb_window_t>(value)) != nullptr) return false;
  const auto id = static_cast<xcb_window_t>(value);
  const auto geometry =
      adopt(xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, id), nullptr));
  return geometry != nullptr;
}

Rect X11Presenter::foreignWindowRect(WindowHandle window) {
  if (!isForeignWindow(window)) return {};
  const auto id = static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(window));
  // The other program can destroy its window between any two requests, so these replies are tested
  // again after the check above.
  const auto geometry = adopt(xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, id), nullptr));
  // The geometry's own position is relative to the X parent, often a window manager's frame, so
  // the origin is translated to the root. An origin at (100, 50) with size 300 by 200 gives (100,
  // 50, 400, 250).
  const auto onRoot = adopt(xcb_translate_coordinates_reply(
      _connection, xcb_translate_coordinates(_connection, id, _root, 0, 0), nullptr));
  if (geometry == nullptr || onRoot == nullptr) return {};
  return {onRoot->dst_x, onRoot->dst_y, onRoot->dst_x + geometry->width, onRoot->dst_y + geometry->height};
}

bool X11Presenter::hasShownWindows() const {
  return std::any_of(_windows.begin(), _windows.end(), [](const auto& w) { return w.second.mapped; });
}

// Sends the dirty part of the window's surface to its X window. The caller clears the dirty area
// afterwards.
void X11Presenter::putImage(const Presented& shown, WindowHandle window) {
  const Surface* surface = windowSurface(window);
  if (surface == nullptr) return;
  cairo_surface_t* pixels = surface->cairoSurface();
  // Cairo may still hold back drawing; the flush completes it before the memory is read directly.
  cairo_surface_flush(pixels);
  // The dirty area can reach past the surface, for instance after an expose event at another size,
  // and must not lead to reads outside it.
  const Rect area = intersection(shown.dirty, {0, 0, surface->width(), surface->height()});
  if (area.empty()) return;
  const unsigned char* data = cairo_image_surface_get_data(pixels);
  const int stride = cairo_image_surface_get_stride(pixels);
  const int rowBytes = area.width() * 4;
  // Bands of rows that each fit in one request (with room for its header).
  const int rowsPerBand = std::max(1, static_cast<int>((_maxRequestBytes - 64) / static_cast<std::uint32_t>(rowBytes)));
  std::vector<std::uint8_t> band;
  // With requests of up to 262140 bytes and an area 1000 pixels wide, a row takes 4000 bytes and a
  // band holds 65 rows: 200 rows go out as 65, 65, 65 and 5.
  for (int top = area.top; top < area.bottom; top += rowsPerBand) {
    const int rows = std::min(rowsPerBand, area.bottom - top);
    band.resize(static_cast<std::size_t>(rowBytes) * rows);
    for (int y = 0; y < rows; ++y) {
      // Rows are copied singly because the surface's stride spans its full width and any padding,
      // while the band is packed without gaps.
      const unsigned char* from = data + static_cast<std::ptrdiff_t>(top + y) * stride + area.left * 4;
      std::memcpy(band.data() + static_cast<std::size_t>(y) * rowBytes, from, rowBytes);
    }
    if (_swapBytes) {
      for (std::size_t i = 0; i < band.size(); i += 4) std::reverse(band.begin() + i, band.begin() + i + 4);
    }
    xcb_put_image(_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, shown.id, _gc, extent(area.width()),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(area.left),
                  static_cast<std::int16_t>(top), 0, _depth, static_cast<std::uint32_t>(band.size()), band.data());
  }
}

bool X11Presenter::putPainted() {
  bool put = false;
  for (auto& [window, shown] : _windows) {
    // A hidden window keeps its dirty area and is left for later. The result tells pumpEvents
    // whether anything was handled that it should wait for.
    if (!shown.mapped || shown.dirty.empty()) continue;
    putImage(shown, window);
    shown.dirty = {};
    put = true;
  }
  return put;
}

void X11Presenter::handle(const xcb_generic_event_t& event) {
  // The top bit marks events that a client sent, such as a window manager's close message; it is
  // masked off so that they reach the same cases.
  switch (event.response_type & 0x7F) {
    case XCB_EXPOSE: {
      const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
      if (const WindowHandle window = windowOf(e.window)) {
        // The surface still has the pixels, so an expose just marks them for sending again and
        // causes no WM_PAINT.
        windowPainted(window, {e.x, e.y, e.x + e.width, e.y + e.height});
      }
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      // Press and release events share one layout, so one cast serves both.
      const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
      const WindowHandle window = windowOf(e.event);
      if (window == nullptr) break;
      // The move goes first so that the button or wheel step that follows applies at the event's
      // position.
      deliverUserInput(moveTo(window, e.event_x, e.event_y));
      const bool press = (event.response_type & 0x7F) == XCB_BUTTON_PRESS;
      const auto kind = press ? InputStep::Kind::press : InputStep::Kind::release;
      switch (e.detail) {
        case 1: deliverKind(kind, MouseButton::left); break;
        case 3: deliverKind(kind, MouseButton::right); break;
        // The wheel is a press of button 4 (away from the user) or 5 per notch.
        case 4: if (press) deliverKind(InputStep::Kind::wheel, MouseButton::left, kWheelNotch); break;
        case 5: if (press) deliverKind(InputStep::Kind::wheel, MouseButton::left, -kWheelNotch); break;
        default: break;
      }
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      if (const WindowHandle window = windowOf(e.event)) deliverUserInput(moveTo(window, e.event_x, e.event_y));
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(event);
      // The key step names no window; this test just drops keys meant for X windows no longer in
      // the table.
      if (windowOf(e.event) == nullptr) break;
      const std::uint32_t key = virtualKeyOfKeysym(keysymOf(e.detail));
      const bool press = (event.response_type & 0x7F) == XCB_KEY_PRESS;
      if (key != 0) deliverKind(press ? InputStep::Kind::keyDown : InputStep::Kind::keyUp, MouseButton::left, 0, key);
      break;
    }
    case XCB_FOCUS_IN: {
      const auto& e = reinterpret_cast<const xcb_focus_in_event_t&>(event);
      const WindowHandle window = windowOf(e.event);
      // A disabled window, such as the owner of a modal dialog, is not activated, and neither is
      // one that already is active.
      if (window != nullptr && getActiveWindow() != window && isWindowEnabled(window)) setActiveWindow(window);
      break;
    }
    case XCB_MAP_NOTIFY: {
      // The window the window system made active takes the display's keys once it can.
      const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
      const WindowHandle window = windowOf(e.window);
      if (window != nullptr && window == getActiveWindow()) {
        xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_PARENT, e.window, XCB_CURRENT_TIME);
      }
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
      const WindowHandle window = windowOf(e.window);
      if (window != nullptr && e.type == _wmProtocols && e.format == 32 && e.data.data32[0] == _wmDeleteWindow) {
        // Posted, not carried out here: the window's procedure decides what closing means.
        postMessage(window, WM_CLOSE, 0, 0);
      }
      break;
    }
    case XCB_MAPPING_NOTIFY: readKeyboardMapping(); break;
    default: break;
  }
}

void X11Presenter::lostConnection() {
  // Without the display the windows cannot be seen or closed by the user: the loops that
  // wait for them stop waiting, as without a display.
  for (auto& [window, shown] : _windows) shown.mapped = false;
}

// Sends what was painted, then handles at most one event. No timeout waits without limit, 0 does
// not wait, and other values are milliseconds. True if an event was handled; false also when the
// time ran out or the connection is lost.
bool X11Presenter::pumpEvents(std::optional<std::uint64_t> timeout) {
  if (xcb_connection_has_error(_connection)) {
    lostConnection();
    return false;
  }
  if (putPainted()) {
    // A round trip: the pixels are on the screen before anything else looks at it.
    std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
  }
  // Map, configure and title requests may still sit in XCB's buffer even if nothing was painted;
  // waiting without sending them could wait for events they were to cause.
  xcb_flush(_connection);
  // One event at a time: the loop dispatches the messages of each before the next one is
  // read, so that a click has moved the focus before the keys that follow it arrive.
  xcb_generic_event_t* event = xcb_poll_for_event(_connection);
  // The wait comes after a first look at XCB's own queue: the round trip above may already have
  // read events from the socket, and poll would not report those.
  if (event == nullptr && (!timeout || *timeout > 0)) {
    pollfd descriptor{xcb_get_file_descriptor(_connection), POLLIN, 0};
    // Capped at 2^30 milliseconds, about 12 days, so that a long timeout fits poll's int; -1 waits
    // without limit.
    const int wait = timeout ? static_cast<int>(std::min<std::uint64_t>(*timeout, 1u << 30)) : -1;
    ::poll(&descriptor, 1, wait);
    // poll can also return on a signal, a timeout or part of an event; the result is then null and
    // the caller gets false.
    event = xcb_poll_for_event(_connection);
  }
  const bool any = event != nullptr;
  if (event != nullptr) {
    handle(*event);
    std::free(event);
  }
  // The connection can also break during the wait or the handling, so it is tested again before
  // returning.
  if (xcb_connection_has_error(_connection)) lostConnection();
  return any;
}

// Gives the calling thread a presenter if it has none; one already set, of whatever kind, stays.
// The thread-local pointer owns the object, while setPresenter gets a plain pointer that the
// destructor withdraws.
bool installDisplayPresenter() {
  thread_local std::unique_ptr<X11Presenter> presenter;
  if (currentPresenter() != nullptr) return true;
  // A presenter whose connection has broken cannot be used again, so it is dropped and a new
  // connection is tried.
  if (presenter != nullptr && !presenter->connected()) presenter.reset();
  if (presenter == nullptr) {
    presenter = X11Presenter::open();
    if (presenter == nullptr) return false;
  }
  setScreen(presenter->screen());
  setPresenter(presenter.get());
  return true;
}

}  // namespace qv::platform
