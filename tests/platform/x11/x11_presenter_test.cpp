// Copyright Quorvane. All rights reserved.
// The X11 presenter on a display of the test's own: what it reads of the display, and the
// toolkit's dialogs as real windows that the user (XTest) sees, clicks and types into.
#include "platform/x11/x11_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "app/application_dialogs.h"
#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "platform/x11/x11_dialog_fixture.h"
#include "ui/controls/dpi_scale.h"
#include "ui/dialogs/fake_window.h"
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/labels/text_box.h"
#include "ui/buttons/push_button.h"

namespace qv::platform {
namespace {

using test_x11::UserConnection;
using test_x11::XvfbTest;
using test_x11::X11PresenterTest;
using test_x11::centreOf;
using test_x11::whenShown;

// Key symbols of the X protocol's standard keysym set.
constexpr std::uint32_t kXkShiftL = 0xFFE1;

TEST(X11Keys, KeysymsBecomeTheVirtualKeysTheToolkitReads) {
  struct Case {
    std::uint32_t keysym;
    std::uint32_t key;
  };
  const Case cases[] = {
      {0x61, 'A'},         {0x7A, 'Z'},        {0x41, 'A'},          {0x30, '0'},          {0x39, '9'},
      {0x20, VK_SPACE},    {0xFF08, VK_BACK},  {0xFF09, VK_TAB},     {0xFE20, VK_TAB},     {0xFF0D, VK_RETURN},
      {0xFF8D, VK_RETURN}, {0xFF1B, VK_ESCAPE}, {0xFF50, VK_HOME},   {0xFF57, VK_END},     {0xFF51, VK_LEFT},
      {0xFF52, VK_UP},     {0xFF53, VK_RIGHT}, {0xFF54, VK_DOWN},    {0xFFFF, VK_DELETE},  {0xFFC7, VK_F10},
      {0xFFE1, VK_SHIFT},  {0xFFE2, VK_SHIFT}, {0xFFE3, VK_CONTROL}, {0xFFE4, VK_CONTROL}, {0xFFE9, VK_MENU},
      {0xFFEA, VK_MENU},
      // Keys the toolkit has no use for: punctuation, Caps Lock, nothing.
      {0x2C, 0},           {0xFFE5, 0},        {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyOfKeysym(c.keysym), c.key) << std::hex << c.keysym;
}

TEST(X11Resources, XftDpiIsReadFromTheResourceText) {
  struct Case {
    const char* text;
    std::optional<int> dpi;
  };
  const Case cases[] = {
      {"Xft.dpi:\t120\n", 120},
      {"Xft.antialias:\t1\nXft.dpi: 144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi:\t96.6", 97},
      {"Xft.dpiX:\t120\n", std::nullopt},
      {"*.dpi:\t120\n", std::nullopt},
      {"Xft.dpi:\t-5\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(xftDpiOf(c.text), c.dpi) << c.text;
}

TEST(X11Presenter, NoDisplayGivesNoPresenter) {
  EXPECT_EQ(X11Presenter::open(":4095"), nullptr);
}

TEST_F(X11PresenterTest, TheScreenIsTheDisplays) {
  const ScreenDescription& screen = presenter->screen();
  ASSERT_EQ(screen.monitors.size(), 1u);
  const Rect whole{0, 0, test_x11::kScreenWidth, test_x11::kScreenHeight};
  EXPECT_EQ(screen.monitors[0].bounds, whole);
  EXPECT_EQ(screen.monitors[0].workArea, whole);  // no window manager keeps a panel
  EXPECT_EQ(screen.dpiX, 96);
  EXPECT_EQ(screen.dpiY, 96);

  // The desktop's resources and work area, as a desktop session sets them.
  const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  xcb_change_property(user().connection(), XCB_PROP_MODE_REPLACE, user().root(), XCB_ATOM_RESOURCE_MANAGER,
                      XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()), resources.data());
  const std::uint32_t workArea[] = {0, 30, 1280, 994};
  xcb_change_property(user().connection(), XCB_PROP_MODE_REPLACE, user().root(), user().atomOf("_NET_WORKAREA"),
                      XCB_ATOM_CARDINAL, 32, 4, workArea);
  user().sync();
  const auto desktop = X11Presenter::open(displayName().c_str());
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->screen().dpiX, 144);
  EXPECT_EQ(desktop->screen().dpiY, 144);
  EXPECT_EQ(desktop->screen().monitors[0].workArea, (Rect{0, 30, 1280, 1024}));
}

// A plain window that notes the input it gets.
struct Noted {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  friend bool operator==(const Noted&, const Noted&) = default;
};

std::vector<Noted>& noted() {
  static std::vector<Noted> log;
  return log;
}

std::intptr_t notingProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_MOUSEWHEEL:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP: noted().push_back({message, wParam, lParam}); break;
    default: break;
  }
  return defWindowProc(window, message, wParam, lParam);
}

void stopWaiting(WindowHandle, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  killTimer(id);
  postQuitMessage(0);
}

TEST_F(X11PresenterTest, TheWheelTheButtonsAndTheKeysOfTheDisplayBecomeMessages) {
  WindowClass noting;
  noting.name = L"QvX11Noting";
  noting.procedure = &notingProc;
  ASSERT_TRUE(registerClass(noting));
  noted().clear();
  const WindowHandle window = createWindowEx(0, L"QvX11Noting", L"Noting", WS_POPUP, {100, 100, 300, 200},
                                             nullptr, 0, 0);
  ASSERT_NE(window, nullptr);
  showWindow(window, SW_SHOW);
  pumpUntilIdle();  // shown and painted on the display
  ASSERT_NE(presenter->xWindowOf(window), 0u);

  user().moveTo({150, 160});
  user().button(4, true);  // one notch away from the user
  user().button(4, false);
  user().button(5, true);  // one towards
  user().button(5, false);
  user().button(3, true);
  user().button(3, false);
  user().tap(0xFF1B);  // Escape
  user().sync();
  // Until the key is up; the timer only keeps a lost event from stalling the test.
  const std::uintptr_t guard = setTimer(10000, &stopWaiting);
  Message message;
  while ((noted().empty() || noted().back().message != WM_KEYUP) && getMessage(message)) dispatchMessage(message);
  killTimer(guard);
  const std::intptr_t cursor = makeLParam(150, 160);  // the wheel's point is on the screen
  const std::intptr_t client = makeLParam(50, 60);
  const std::vector<Noted> expected = {
      {WM_MOUSEWHEEL, makeWParam(0, 120), cursor},
      {WM_MOUSEWHEEL, makeWParam(0, static_cast<std::uint32_t>(-120) & 0xFFFF), cursor},
      {WM_RBUTTONDOWN, MK_RBUTTON, client},
      {WM_RBUTTONUP, 0, client},
      {WM_KEYDOWN, VK_ESCAPE, 1},
      {WM_KEYUP, VK_ESCAPE, 1 | (std::intptr_t{1} << 30) | (std::intptr_t{1} << 31)},
  };
  EXPECT_EQ(noted(), expected);
  destroyWindow(window);
  EXPECT_FALSE(presenter->hasShownWindows());
  unregisterClass(L"QvX11Noting");
}

// The toolkit dialog of these tests: a "Close" button (the cancel button with its text)
// and, when asked for, a one-line text box with an OK button.
class PresentedDialog : public CToolkitDialog {
 public:
  explicit PresentedDialog(bool withTextBox) : CToolkitDialog(nullptr), _withTextBox(withTextBox) {}

  void BuildContents() override {
    if (_withTextBox) {
      box = static_cast<CTextBox*>(Add(new CTextBox(this, L"")));
      box->SetMultiLine(false);
      box->SetRect({20, 20, 300, 44});
      CreateOKButton();
    }
    close = AddCancelButtonWithText(L"Close");
    close->SetRect({220, 88, 310, 110});
  }
  void OnDialogCreated() override {
    PlaceOnMonitor(320, 120, true);
    LayoutButtonBar(nullptr, false);
  }
  bool OnOK() override {
    wchar_t text[64] = {};
    box->ReadText(text, 64);
    typed = text;
    return CToolkitDialog::OnOK();
  }
  bool OnCancel(bool fromClose) override {
    cancelAsked.push_back(fromClose);
    return CToolkitDialog::OnCancel(fromClose);
  }

  CTextBox* box = nullptr;
  CPushButton* close = nullptr;
  std::wstring typed;
  std::vector<bool> cancelAsked;

 private:
  bool _withTextBox;
};

TEST_F(X11PresenterTest, ADialogIsAWindowOnTheScreenThatItsCloseButtonEnds) {
  // A desktop of one colour, so that the dialog's dark face stands out on the picture.
  constexpr std::uint32_t kDesktop = 0x336699;
  xcb_change_window_attributes(user().connection(), user().root(), XCB_CW_BACK_PIXEL, &kDesktop);
  xcb_clear_area(user().connection(), 0, user().root(), 0, 0, 0, 0);
  user().sync();
  PresentedDialog dialog(false);
  bool acted = false;
  whenShown([&] {
    acted = true;
    const WindowHandle window = dialog.GetDialogWindow();
    ASSERT_NE(presenter->xWindowOf(window), 0u);
    presenter->pumpEvents(std::uint64_t{0});  // what is painted goes to the screen
    const Surface shot = user().screenshot();
    EXPECT_TRUE(shot.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / "x11_dialog_screen.png"));
    // The screen shows the window's own pixels where its client area lies.
    const std::optional<Surface> own = captureWindow(window);
    ASSERT_TRUE(own);
    const Point origin = clientToScreen(window, {0, 0});
    EXPECT_GT(origin.x, 0);
    EXPECT_GT(origin.y, 0);
    EXPECT_EQ(test_x11::pixelsUnlikeOnScreen(*own, shot, origin), 0);
    // Around the window the desktop shows.
    EXPECT_EQ(shot.pixel(origin.x - 1, origin.y - 1) & 0xFFFFFF, kDesktop);
    EXPECT_EQ(shot.pixel(origin.x + own->width(), origin.y + own->height()) & 0xFFFFFF, kDesktop);
    user().click(centreOf(*dialog.close));
  });
  EXPECT_FALSE(dialog.DoModal(nullptr, L"Presented", false));
  EXPECT_TRUE(acted);
  EXPECT_EQ(dialog.GetResult(), CToolkitDialog::kResultCancel);
  EXPECT_EQ(dialog.cancelAsked, std::vector<bool>{false});  // the button, not the close box
  EXPECT_FALSE(presenter->hasShownWindows());
}

TEST_F(X11PresenterTest, ADialogOverTheHostsWindowIsItsModalTransientAndClosesFromTheWindowManager) {
  // The host's own window, made by another client.
  const xcb_window_t host = xcb_generate_id(user().connection());
  xcb_create_window(user().connection(), XCB_COPY_FROM_PARENT, host, user().root(), 40, 30, 800, 600, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(user().connection(), host);
  user().sync();
  const CFakeWindow hostWindow(reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(host)));
  CFakeWindowDialog owner(nullptr, hostWindow);
  // The window system sees where the host's window lies, for the monitor its dialogs go on.
  EXPECT_EQ(getWindowRect(hostWindow.windowHandle()), (Rect{40, 30, 840, 630}));
  EXPECT_EQ(getWindowRect(reinterpret_cast<WindowHandle>(std::uintptr_t{0xFFFFFF})), Rect{});

  PresentedDialog dialog(false);
  whenShown([&] {
    const xcb_window_t shown = presenter->xWindowOf(dialog.GetDialogWindow());
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(user().property(shown, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW), std::vector<std::uint32_t>{host});
    EXPECT_EQ(user().property(shown, "_NET_WM_STATE", XCB_ATOM_ATOM),
              std::vector<std::uint32_t>{user().atomOf("_NET_WM_STATE_MODAL")});
    // A fixed frame: the window manager keeps the size the dialog placed itself at
    // (ICCCM size hints: flags, 4 unused words, minimum and maximum width and height).
    const Rect client = getClientRect(dialog.GetDialogWindow());
    const std::vector<std::uint32_t> hints = user().property(shown, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    ASSERT_GE(hints.size(), 9u);
    EXPECT_EQ(hints[0] & 0x30, 0x30u);  // PMinSize | PMaxSize
    const std::vector<std::uint32_t> limits(hints.begin() + 5, hints.begin() + 9);
    const auto w = static_cast<std::uint32_t>(client.width());
    const auto h = static_cast<std::uint32_t>(client.height());
    EXPECT_EQ(limits, (std::vector<std::uint32_t>{w, h, w, h}));
    const xcb_atom_t deleteWindow = user().atomOf("WM_DELETE_WINDOW");
    EXPECT_EQ(user().property(shown, "WM_PROTOCOLS", XCB_ATOM_ATOM), std::vector<std::uint32_t>{deleteWindow});
    user().closeFromWindowManager(shown);
  });
  EXPECT_FALSE(dialog.DoModal(&owner, L"Over the host", false));
  EXPECT_EQ(dialog.cancelAsked, std::vector<bool>{true});
}

TEST_F(X11PresenterTest, ATextBoxTakesTypedTextAndOKEndsTheDialogWithIt) {
  PresentedDialog dialog(true);
  whenShown([&] {
    user().click(centreOf(*dialog.box));
    user().key(kXkShiftL, true);
    user().tap('h');
    user().key(kXkShiftL, false);
    user().tap('i');
    user().tap('5');
    user().click(centreOf(*dialog.GetOKButton()));
  });
  EXPECT_TRUE(dialog.DoModal(nullptr, L"Typing", false));
  EXPECT_EQ(dialog.typed, L"Hi5");
}

}  // namespace
}  // namespace qv::platform

namespace qv::platform {
namespace {

TEST(X11Install, WithoutADisplayADialogAnswersCancelledAsBefore) {
  const char* before = std::getenv("DISPLAY");
  const std::string kept = before ? before : "";
  unsetenv("DISPLAY");
  PresentedDialog dialog(false);
  EXPECT_FALSE(dialog.DoModal(nullptr, L"Nowhere", false));
  EXPECT_EQ(currentPresenter(), nullptr);
  EXPECT_TRUE(dialog.cancelAsked.empty());  // nobody pressed anything: the loop ran out
  if (before) setenv("DISPLAY", kept.c_str(), 1);
}

TEST_F(XvfbTest, ADialogOpensOnTheDisplayThatDisplayNames) {
  PresentedDialog dialog(false);
  Presenter* installed = nullptr;
  whenShown([&] {
    installed = currentPresenter();
    user().click(centreOf(*dialog.close));
  });
  EXPECT_FALSE(dialog.DoModal(nullptr, L"Installed", false));
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(currentScreen().monitors[0].bounds, (Rect{0, 0, test_x11::kScreenWidth, test_x11::kScreenHeight}));
  EXPECT_EQ(dialog.cancelAsked, std::vector<bool>{false});
  setPresenter(nullptr);
  setScreen({});
}

}  // namespace
}  // namespace qv::platform
