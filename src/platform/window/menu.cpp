// Copyright Quorvane. All rights reserved.
#include "platform/window/menu.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/drawing/color.h"
#include "platform/drawing/device_context.h"
#include "platform/window/class_registry.h"
#include "platform/window/controls.h"
#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace qv::platform {
namespace {

// Keeps each thread's pop-up menus in a table keyed by handle and runs a nested message loop that
// lets the user pick an item. The lookup, append and state functions work on that table alone.
// trackPopupMenuEx puts a Tracking object on its stack, publishes it through currentTracking and
// dispatches messages, which reach menuWindowProc; that procedure finds the object again and
// changes it through trackingKey and activateRow until done is set. One window serves every level:
// opening or closing a submenu changes the last entry of levels, and fitWindow then resizes and
// repaints. Measuring, hit testing and painting all step through rows by rowHeight, so they must
// stay in agreement.
struct MenuItem {
  std::uint32_t flags = 0;  // MF_* state and kind bits
  std::uint32_t id = 0;
  MenuHandle submenu = nullptr;
  std::wstring text;
};

struct MenuRecord {
  std::vector<MenuItem> items;
};

// The table is per thread, so a handle made on another thread is not found here and counts as no
// menu. Records are held by pointer, so a MenuRecord stays at its address when other menus are
// added.
std::unordered_map<MenuHandle, std::unique_ptr<MenuRecord>>& menus() {
  thread_local std::unordered_map<MenuHandle, std::unique_ptr<MenuRecord>> table;
  return table;
}

// Shared by all threads and therefore atomic, although the tables are not shared: two threads
// never get the same handle.
std::atomic<std::uintptr_t> lastMenuSerial{0};

MenuRecord* findMenu(MenuHandle menu) {
  const auto found = menus().find(menu);
  return found == menus().end() ? nullptr : found->second.get();
}

constexpr std::uint32_t kStateBits = MF_CHECKED | MF_GRAYED | MF_DISABLED;

// By position, only the given menu is looked at. By command, the search goes depth first and the
// first match wins; an item that opens a submenu is searched through but never matches itself, and
// separators are passed over. The pointer points into the items vector, so appending to that menu
// can invalidate it.
MenuItem* findItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
  MenuRecord* record = findMenu(menu);
  if (record == nullptr) return nullptr;
  if (flags & MF_BYPOSITION) return item < record->items.size() ? &record->items[item] : nullptr;
  for (MenuItem& i : record->items) {
    if (i.flags & MF_POPUP) {
      if (MenuItem* inner = findItem(i.submenu, item, flags)) return inner;
    } else if ((i.flags & MF_SEPARATOR) == 0 && i.id == item) {
      return &i;
    }
  }
  return nullptr;
}

// Layout of a shown menu: rows of items, a column for the check mark on the left and
// one for the submenu arrow or shortcut on the right.
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 8;
constexpr int kSideColumn = 24;
constexpr std::uint32_t kMenuFace = rgb(0xFF, 0xFF, 0xFF);
constexpr std::uint32_t kHighlight = rgb(0x91, 0xC9, 0xF7);
constexpr std::uint32_t kMenuText = rgb(0, 0, 0);
constexpr std::uint32_t kMenuGrey = rgb(0x6D, 0x6D, 0x6D);
constexpr std::uint32_t kSeparatorLine = rgb(0xD7, 0xD7, 0xD7);

int rowHeight(const MenuItem& item) { return (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight; }
// Greyed, disabled and separator rows are refused here, and both keyboard and mouse choices pass
// this test. A submenu item that is greyed therefore cannot be opened either.
bool selectable(const MenuItem& item) { return (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0; }

// One tracked menu: the levels opened (the menu and its highlighted row) and the outcome.
struct Tracking {
  WindowHandle window = nullptr;
  // The last entry is the menu on screen; those before it are its parents, each keeping its own
  // highlighted row for the way back. A row of -1 means that nothing is highlighted.
  std::vector<std::pair<MenuHandle, int>> levels;
  // The row of the last press inside the menu, or -1; a release chooses only when it lands on the
  // same row.
  int pressedRow = -1;
  // Stays empty when the menu is dismissed, which tells a dismissal from a chosen item whose id is
  // 0.
  std::optional<std::uint32_t> chosen;
  bool done = false;

  const std::vector<MenuItem>& items() const { return findMenu(levels.back().first)->items; }
  // The reference points into levels and must not be kept across opening or closing a submenu.
  int& highlight() { return levels.back().second; }
};

// The window procedure has no other way to the state of the running loop. It is null while this
// thread tracks no menu, and otherwise points to a local of trackPopupMenuEx.
Tracking*& currentTracking() {
  thread_local Tracking* tracking = nullptr;
  return tracking;
}

// Gives the client size for the items, without the border. With a text 100 wide, a shortcut 40
// wide, three normal rows and one separator, the width is 100 + 24 + 40 + 2 * 24 + 16 = 228 and
// the height is 3 * 22 + 8 = 74.
Size layoutSize(const std::vector<MenuItem>& items) {
  // Measuring text needs a device context, so a one-pixel surface stands in for the window.
  Surface scratch(1, 1);
  DeviceContext dc(scratch);
  int width = 0;
  int height = 0;
  // A tab parts the text from its shortcut, which stands at the right.
  constexpr int kShortcutGap = 24;
  for (const MenuItem& item : items) {
    const std::size_t tab = item.text.find(L'\t');
    // Without a tab, substr gets npos as its length and takes the whole text.
    int textWidth = dc.measureText(item.text.substr(0, tab), kControlFont, std::nullopt).width;
    if (tab != std::wstring::npos) {
      textWidth += kShortcutGap + dc.measureText(item.text.substr(tab + 1), kControlFont, std::nullopt).width;
    }
    width = std::max(width, textWidth);
    height += rowHeight(item);
  }
  // An empty menu still gets the height of one row.
  return {width + 2 * kSideColumn + 16, std::max(height, kItemHeight)};
}

// Must follow each change of level, since the window is shared and the new menu has its own size.
// The top-left corner stays where it is.
void fitWindow(const Tracking& t) {
  const Size size = layoutSize(t.items());
  // One pixel of border on each side.
  setWindowPos(t.window, 0, 0, size.width + 2, size.height + 2, SWP_NOMOVE | SWP_NOZORDER);
  invalidateRect(t.window, nullptr, true);
}

// Only the height counts, so the caller checks that the point is inside the client area.
// Separators and disabled rows are answered too: with an item, a separator and an item, a y of 25
// falls in 22 to 30 and gives row 1. Below the last row the answer is -1.
int rowAt(const std::vector<MenuItem>& items, Point client) {
  int top = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int bottom = top + rowHeight(items[i]);
    if (client.y >= top && client.y < bottom) return static_cast<int>(i);
    top = bottom;
  }
  return -1;
}

// Moves to the next selectable row in the direction of step, which is 1 or -1, wrapping at the
// ends. When no row is selectable the highlight stays as it was.
void moveHighlight(Tracking& t, int step) {
  const auto& items = t.items();
  const int count = static_cast<int>(items.size());
  int row = t.highlight();
  // At most one full round is tried, which ends the search in a menu with nothing to select; an
  // empty menu never reaches the remainder by zero.
  for (int tried = 0; tried < count; ++tried) {
    // With no highlight, the search starts at the first row going down and at the last going up.
    // Adding count keeps the remainder from going negative: from row 0 of 3 with step -1, (0 - 1 +
    // 3) % 3 is 2.
    row = row < 0 ? (step > 0 ? 0 : count - 1) : (row + step + count) % count;
    if (selectable(items[static_cast<std::size_t>(row)])) {
      t.highlight() = row;
      break;
    }
  }
  invalidateRect(t.window, nullptr, true);
}

// Chooses the row: opens a submenu, or ends the tracking with the item's command.
void activateRow(Tracking& t, int row) {
  if (row < 0 || !selectable(t.items()[static_cast<std::size_t>(row)])) return;
  const MenuItem item = t.items()[static_cast<std::size_t>(row)];
  // Set before a level is added, so that it marks the parent's row and is still there when the
  // submenu is closed.
  t.highlight() = row;
  if (item.flags & MF_POPUP) {
    // The submenu may have been destroyed on its own since it was appended; its item then opens
    // nothing.
    if (!isMenu(item.submenu)) return;
    t.levels.emplace_back(item.submenu, -1);
    // Starts the new level on its first selectable row, so Enter works at once.
    moveHighlight(t, 1);
    fitWindow(t);
    return;
  }
  t.chosen = item.id;
  t.done = true;
}

void trackingKey(Tracking& t, std::uintptr_t key) {
  switch (key) {
    case VK_DOWN: moveHighlight(t, 1); break;
    case VK_UP: moveHighlight(t, -1); break;
    case VK_RIGHT: {
      const int row = t.highlight();
      // Right opens submenus only; on a plain item it does nothing, where Enter would choose it.
      if (row >= 0 && (t.items()[static_cast<std::size_t>(row)].flags & MF_POPUP)) activateRow(t, row);
      break;
    }
    case VK_RETURN: activateRow(t, t.highlight()); break;
    case VK_LEFT:
    case VK_ESCAPE:
      // Inside a submenu both keys go back one level. At the top level Left does nothing, and
      // Escape ends the tracking with chosen left empty.
      if (t.levels.size() > 1) {
        t.levels.pop_back();
        fitWindow(t);
      } else if (key == VK_ESCAPE) {
        t.done = true;
      }
      break;
    default: break;
  }
}

void paintMenu(WindowHandle window, Tracking& t) {
  PaintStruct paint;
  if (DeviceContext* dc = beginPaint(window, paint)) {
    const Rect client = getClientRect(window);
    dc->fillRect(client, kMenuFace);
    int top = 0;
    const auto& items = t.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const MenuItem& item = items[i];
      const Rect row{0, top, client.right, top + rowHeight(item)};
      // Advanced before the separator's early continue, or the rows after a separator would be
      // drawn over it.
      top = row.bottom;
      if (item.flags & MF_SEPARATOR) {
        dc->fillRect({kSideColumn, row.top + 3, client.right - 4, row.top + 4}, kSeparatorLine);
        continue;
      }
      // The highlight is filled first, because the text and marks are drawn over it.
      if (static_cast<int>(i) == t.highlight()) dc->fillRect(row, kHighlight);
      const std::uint32_t color = selectable(item) ? kMenuText : kMenuGrey;
      const std::size_t tab = item.text.find(L'\t');
      const Rect textRow{kSideColumn, row.top, client.right - kSideColumn, row.bottom};
      dc->drawText(item.text.substr(0, tab), textRow, kControlFont, color, DT_SINGLELINE | DT_VCENTER);
      if (tab != std::wstring::npos) {
        // The shortcut shares the text's rectangle but is aligned to its right edge; the gap added
        // by layoutSize keeps the two apart.
        dc->drawText(item.text.substr(tab + 1), textRow, kControlFont, color, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
      }
      const Rect left{0, row.top, kSideColumn, row.bottom};
      const Rect right{client.right - kSideColumn, row.top, client.right, row.bottom};
      if (item.flags & MF_CHECKED) dc->drawText(L"\u2713", left, kControlFont, color, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      if (item.flags & MF_POPUP) dc->drawText(L"\u203A", right, kControlFont, color, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
  }
  // Called even when beginPaint gives no device context, so each begin has its end.
  endPaint(window, paint);
}

bool isKeyMessage(std::uint32_t message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
         message == WM_CHAR || message == WM_SYSCHAR;
}

}  // namespace

MenuHandle createPopupMenu() {
  // The handle is a serial number and not an address, so it must never be dereferenced. Counting
  // up before use makes the first one 1, which keeps null free to mean no menu.
  const MenuHandle menu = reinterpret_cast<MenuHandle>(++lastMenuSerial);
  menus().emplace(menu, std::make_unique<MenuRecord>());
  return menu;
}

bool destroyMenu(MenuHandle menu) {
  MenuRecord* record = findMenu(menu);
  if (record == nullptr) return false;
  // The items are moved out and the record erased before the submenus are destroyed. A submenu
  // held twice, or one leading back here, is then simply not found the second time and the
  // recursion ends.
  const std::vector<MenuItem> items = std::move(record->items);
  menus().erase(menu);
  for (const MenuItem& item : items) {
    if (item.flags & MF_POPUP) destroyMenu(item.submenu);
  }
  return true;
}

bool isMenu(MenuHandle menu) { return findMenu(menu) != nullptr; }

bool appendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t idOrSubmenu, const std::wstring& text) {
  MenuRecord* record = findMenu(menu);
  if (record == nullptr) return false;
  MenuItem item;
  item.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_SEPARATOR) {
    // A separator drops all other flags, the id and the text, so it can be neither checked nor a
    // submenu.
    item.flags = MF_SEPARATOR;
  } else if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<MenuHandle>(idOrSubmenu);
    // Nothing has been added yet at this point, so a refused submenu leaves the menu unchanged.
    if (!isMenu(item.submenu) || item.submenu == menu) return false;
    item.id = kNoMenuItem;
    item.text = text;
  } else {
    item.id = static_cast<std::uint32_t>(idOrSubmenu);
    item.text = text;
  }
  record->items.push_back(std::move(item));
  return true;
}

int getMenuItemCount(MenuHandle menu) {
  const MenuRecord* record = findMenu(menu);
  return record ? static_cast<int>(record->items.size()) : -1;
}

std::uint32_t getMenuItemID(MenuHandle menu, int position) {
  const MenuItem* item = position < 0 ? nullptr : findItem(menu, static_cast<std::uint32_t>(position), MF_BYPOSITION);
  if (item == nullptr || (item->flags & MF_POPUP)) return kNoMenuItem;
  return (item->flags & MF_SEPARATOR) ? 0 : item->id;
}

// The flags do two jobs: MF_BYPOSITION decides how the item is found, MF_CHECKED gives the new
// mark. An item with flags 0x9 that is unchecked keeps 0x1 and the answer is 0x8.
std::uint32_t checkMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
  MenuItem* found = findItem(menu, item, flags);
  if (found == nullptr) return kNoMenuItem;
  const std::uint32_t previous = found->flags & MF_CHECKED;
  found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

std::uint32_t enableMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
  MenuItem* found = findItem(menu, item, flags);
  if (found == nullptr) return kNoMenuItem;
  const std::uint32_t previous = found->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing MF_ENABLED, which is 0, clears them and leaves the
  // check mark alone.
  found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

std::uint32_t getMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
  const MenuItem* found = findItem(menu, item, flags);
  return found ? found->flags : kNoMenuItem;
}

bool setMenuItemText(MenuHandle menu, std::uint32_t item, std::uint32_t flags, const std::wstring& text) {
  MenuItem* found = findItem(menu, item, flags);
  if (found == nullptr || (found->flags & MF_SEPARATOR)) return false;
  found->text = text;
  return true;
}

std::wstring getMenuItemText(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
  const MenuItem* found = findItem(menu, item, flags);
  return found ? found->text : std::wstring();
}

std::uintptr_t trackPopupMenuEx(MenuHandle menu, std::uint32_t flags, int x, int y, WindowHandle owner) {
  if (!isMenu(menu) || !isWindow(owner)) return 0;
  Tracking tracking;
  tracking.levels.emplace_back(menu, -1);
  tracking.window = createWindowEx(0, kMenuClassName, L"", WS_POPUP | WS_BORDER, {x, y, x + 1, y + 1}, owner, 0, 0);
  if (tracking.window == nullptr) return 0;
  // Menus can nest when a dispatched message tracks another one, so the outer state is kept and
  // put back at the end. Messages sent while the window was being created came before this and got
  // the default handling.
  Tracking* const outer = std::exchange(currentTracking(), &tracking);
  fitWindow(tracking);
  // Shown without being activated, so the owner's window stays active and key messages are still
  // addressed elsewhere.
  showWindow(tracking.window, SW_SHOWNA);
  // With the capture, presses outside the menu also arrive at its window, which is how they can
  // dismiss it.
  setCapture(tracking.window);
  Message message;
  while (!tracking.done && isWindow(tracking.window)) {
    if (!getModalMessage(message)) {
      // The quit was taken off the queue by this inner loop; it is posted again so that the loop
      // outside ends too.
      if (message.message == WM_QUIT) postQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    // The menu takes the keyboard while it is tracked.
    if (isKeyMessage(message.message)) message.window = tracking.window;
    dispatchMessage(message);
  }
  if (getCapture() == tracking.window) releaseCapture();
  destroyWindow(tracking.window);
  currentTracking() = outer;
  const std::uint32_t chosen = tracking.chosen.value_or(0);
  if (flags & TPM_RETURNCMD) return chosen;
  // The command is queued and not sent, so the owner handles it after this call has returned and
  // the menu window is gone.
  if (tracking.chosen && (flags & TPM_NONOTIFY) == 0) postMessage(owner, WM_COMMAND, makeWParam(chosen, 0), 0);
  return tracking.chosen ? 1 : 0;
}

namespace detail {

std::intptr_t menuWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  Tracking* t = currentTracking();
  if (t == nullptr || t->window != window) return defWindowProc(window, message, wParam, lParam);
  // Worked out for every message but meaningful only for the mouse messages, which are the only
  // ones to use it.
  const Point point = pointFromLParam(lParam);
  const bool inside = getClientRect(window).contains(point);
  switch (message) {
    case WM_KEYDOWN: trackingKey(*t, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (!inside) {
        t->done = true;
      } else {
        t->pressedRow = rowAt(t->items(), point);
      }
      return 0;
    case WM_LBUTTONUP:
      // A release without an earlier press in the menu finds pressedRow at -1 and chooses nothing,
      // so letting go of the button that opened the menu is harmless. Activation happens on the
      // left release only.
      if (inside && rowAt(t->items(), point) == t->pressedRow) activateRow(*t, t->pressedRow);
      t->pressedRow = -1;
      return 0;
    case WM_PAINT: paintMenu(window, *t); return 0;
    // Losing the capture does not end the tracking.
    case WM_CAPTURECHANGED: return 0;
    default: return defWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace detail
}  // namespace qv::platform
