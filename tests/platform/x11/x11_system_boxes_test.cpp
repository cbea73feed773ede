// Copyright Quorvane. All rights reserved.
// The system's message box and task dialog on a real display, shown by the toolkit's
// presenters: each opens as a modal window over the host's window with its caption or
// title alone as the window's title, and answers as the user did.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/message_box/message_box.h"
#include "platform/task_dialog/task_dialog.h"
#include "platform/x11/x11_dialog_fixture.h"
#include "ui/buttons/push_button.h"
#include "ui/messages/message_dialog.h"
#include "ui/messages/system_boxes.h"
#include "ui/messages/task_dialog_box.h"
#include "ui/values/filter_label.h"

namespace qv::platform {
namespace {

using test_x11::centreOf;
using test_x11::whenShown;

// Fixture for boxes owned by a window of another X client. A test hands whenShown a callback and
// then makes the show call; the callback inspects the open box and gives the user's answer, and
// the test then checks what the call returned or left behind.
class SystemBoxesOnTheDisplay : public test_x11::X11PresenterTest {
 protected:
  void SetUp() override {
    X11PresenterTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked here before user() is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ui::installSystemBoxPresenters();
    // The host's own window, made by another client, owns the boxes.
    host = xcb_generate_id(user().connection());
    xcb_create_window(user().connection(), XCB_COPY_FROM_PARENT, host, user().root(), 40, 30, 800, 600, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(user().connection(), host);
    // xcb buffers its requests. This round trip makes the server create and map the window before
    // the presenter, on a connection of its own, names it as an owner.
    user().sync();
  }

  // The handle carries the X id itself, widened to pointer size; it is not an address and must not
  // be dereferenced.
  WindowHandle hostHandle() const { return reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(host)); }

  // The shown box: the information icon, and an X window that is a modal transient of the
  // host's, with the expected title.
  void expectShownOverHost(CMessageDialog& box, const std::string& title) {
    ASSERT_NE(box.GetIconButton(), nullptr);
    EXPECT_EQ(box.GetIconButton()->GetImageId(), kImageInformation);
    const xcb_window_t shown = presenter->xWindowOf(box.GetDialogWindow());
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(user().title(shown), title);
    EXPECT_EQ(user().property(shown, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW), std::vector<std::uint32_t>{host});
    // The whole list is compared, so the modal state has to be the only one set; an additional
    // state fails as well.
    EXPECT_EQ(user().property(shown, "_NET_WM_STATE", XCB_ATOM_ATOM),
              std::vector<std::uint32_t>{user().atomOf("_NET_WM_STATE_MODAL")});
  }

  void writeScreen(const char* name) {
    presenter->pumpEvents(std::uint64_t{0});  // what is painted goes to the screen
    EXPECT_TRUE(user().screenshot().writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));
  }

  xcb_window_t host = 0;
};

// The toolkit dialog whose window is active.
template <class Dialog>
Dialog* activeDialog() {
  // Null when no window is active, or when the active dialog is of another type. The user data is
  // cast back to CToolkitDialog first, because dynamic_cast needs a valid base pointer to test for
  // Dialog.
  const WindowHandle window = getActiveWindow();
  if (window == nullptr) return nullptr;
  return dynamic_cast<Dialog*>(reinterpret_cast<CToolkitDialog*>(getWindowLongPtr(window, GWLP_USERDATA)));
}

TEST_F(SystemBoxesOnTheDisplay, TheMessageBoxShowsItsCaptionAsTitleWithTheInformationIconAndOKEndsIt) {
  // Proves that the callback ran; without it, a box that never opened would skip every check
  // inside unnoticed.
  bool acted = false;
  // Set up before showMessageBox, because the click on OK in here is what ends the box.
  whenShown([&] {
    acted = true;
    CMessageDialog* box = activeDialog<CMessageDialog>();
    ASSERT_NE(box, nullptr);
    expectShownOverHost(*box, "Quorvane Video plugin");
    EXPECT_EQ(box->GetMessage(), L"Unable to export LUT.");
    ASSERT_NE(box->GetOKButton(), nullptr);
    EXPECT_EQ(box->GetCancelButton(), nullptr);
    writeScreen("x11_message_box_screen.png");
    user().click(centreOf(*box->GetOKButton()));
  });
  showMessageBox({hostHandle(), L"Unable to export LUT.", L"Quorvane Video plugin", MessageIcon::information});
  EXPECT_TRUE(acted);
  EXPECT_FALSE(presenter->hasShownWindows());
}

TEST_F(SystemBoxesOnTheDisplay, TheTaskDialogAnswersWithTheButtonTheUserChose) {
  enum class Action { clickDisagree, pressEnter, pressEscape, closeBox };
  struct Case {
    const char* name;
    Action action;
    std::optional<int> answer;
  };
  const Case cases[] = {
      {"a click on Disagree", Action::clickDisagree, 102},
      {"Enter: the default, Agree", Action::pressEnter, 101},
      {"Escape: no button", Action::pressEscape, std::nullopt},
      {"the window manager's close box: no button", Action::closeBox, std::nullopt},
  };
  TaskDialogRequest request;
  request.owner = hostHandle();
  request.title = L"Installer";
  request.mainInstruction =
      L"To continue using the software you must agree to the terms of the software license agreement.";
  request.content = L"Click Agree to continue or Disagree to cancel and quit the installer.";
  request.buttons = {{101, L"Agree"}, {102, L"Disagree"}, {103, L"Read License"}};
  request.defaultButton = 101;
  // One request serves all four cases, each opening a new box, so none may still be showing when
  // the next begins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool acted = false;
    whenShown([&] {
      acted = true;
      CTaskDialogBox* box = activeDialog<CTaskDialogBox>();
      ASSERT_NE(box, nullptr);
      expectShownOverHost(*box, "Installer");
      ASSERT_NE(box->GetInstructionLabel(), nullptr);
      EXPECT_EQ(box->GetInstructionLabel()->GetText(), request.mainInstruction);
      EXPECT_EQ(box->GetMessage(), request.content);
      const std::vector<CGenericButton*>& buttons = box->GetChoiceButtons();
      ASSERT_EQ(buttons.size(), 3u);
      // In the request's order, left to right.
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->GetText(), request.buttons[i].text);
        if (i > 0) {
          EXPECT_LT(centreOf(*buttons[i - 1]).x, centreOf(*buttons[i]).x);
        }
      }
      switch (c.action) {
        // Index 1 in the request's order is Disagree, whose id 102 is the expected answer. The
        // picture is taken before the click, while the box is still up.
        case Action::clickDisagree:
          writeScreen("x11_task_dialog_screen.png");
          user().click(centreOf(*buttons[1]));
          break;
        case Action::pressEnter:
          user().tap(0xFF0D);  // Return
          // Unlike click() and closeFromWindowManager(), tap() does not sync, so the key events
          // could otherwise stay in xcb's buffer.
          user().sync();
          break;
        case Action::pressEscape:
          user().tap(0xFF1B);
          user().sync();
          break;
        case Action::closeBox:
          user().closeFromWindowManager(presenter->xWindowOf(box->GetDialogWindow()));
          break;
      }
    });
    const TaskDialogAnswer answer = showTaskDialog(request);
    EXPECT_TRUE(acted);
    // Checked apart from the button: Escape and the close box give no button, which alone would
    // not tell a dismissed box from one that never appeared.
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(answer.button, c.answer);
    EXPECT_FALSE(presenter->hasShownWindows());
  }
}

}  // namespace
}  // namespace qv::platform
