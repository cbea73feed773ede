// Copyright Quorvane. All rights reserved.
// The system's task dialog as the toolkit shows it: the title alone, the information icon,
// the main instruction over the content, the caller's buttons in order; a click answers
// its button, Enter the default one (the first when none is named, nothing without
// buttons), Escape no button. Without a display the presenters decline, and the system's
// default answer stands.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "messages_fixture.h"
#include "support/temp_folder.h"
#include "ui/messages/system_boxes.h"
#include "ui/messages/task_dialog_box.h"
#include "ui/values/filter_label.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using Box = Scripted<CTaskDialogBox>;

// Builds the request these tests share. The ids 101 to 103 are what the answers are compared with;
// a defaultButton of 0 matches none of them and so names no default.
pf::TaskDialogRequest licenceRequest(int defaultButton) {
  pf::TaskDialogRequest request;
  request.title = L"Installer";
  request.mainInstruction = L"You must agree to the terms.";
  request.content = L"Click Agree to continue.";
  request.buttons = {{101, L"Agree"}, {102, L"Disagree"}, {103, L"Read License"}};
  request.defaultButton = defaultButton;
  return request;
}

TEST_F(MessagesTest, TheTaskDialogShowsItsTextsAndButtonsUnderItsTitle) {
  Box box(licenceRequest(101), nullptr);
  std::wstring windowTitle;
  std::vector<int> lefts;
  // The title and the button positions are read here, while the window exists, because both come
  // from window handles. The Escape queued last ends Run, so the checks below see a finished
  // dialog.
  scriptOnCreation<CTaskDialogBox>(box, [&](Box& d, InputScript& s) {
    windowTitle = pf::getWindowText(d.GetDialogWindow());
    for (CGenericButton* b : d.GetChoiceButtons()) lefts.push_back(pf::getWindowRect(b->GetWindowHandle()).left);
    s.key(pf::VK_ESCAPE);
  });
  box.Run(nullptr, false);
  EXPECT_EQ(windowTitle, L"Installer");
  ASSERT_NE(box.GetIconButton(), nullptr);
  EXPECT_EQ(box.GetIconButton()->GetImageId(), kImageInformation);
  ASSERT_NE(box.GetInstructionLabel(), nullptr);
  EXPECT_EQ(box.GetInstructionLabel()->GetText(), L"You must agree to the terms.");
  EXPECT_EQ(box.GetMessage(), L"Click Agree to continue.");
  std::vector<std::wstring> texts;
  for (CGenericButton* b : box.GetChoiceButtons()) texts.push_back(b->GetText());
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"Agree", L"Disagree", L"Read License"}));
  // Guards the indexing below. The left edges were gathered in the order of GetChoiceButtons, so
  // rising values show that the buttons also stand left to right in the request's order.
  ASSERT_EQ(lefts.size(), 3u);
  EXPECT_LT(lefts[0], lefts[1]);
  EXPECT_LT(lefts[1], lefts[2]);
  EXPECT_EQ(box.GetOKButton(), nullptr);
  EXPECT_EQ(box.GetCancelButton(), nullptr);
}

TEST_F(MessagesTest, TheTaskDialogAnswersAsTheUserDid) {
  enum class Action { click103, enter, escape };
  struct Case {
    const char* name;
    int defaultButton;
    bool withButtons;
    Action action;
    std::optional<int> answer;
  };
  const Case cases[] = {
      {"a click answers its button", 101, true, Action::click103, 103},
      {"Enter: the named default", 102, true, Action::enter, 102},
      {"Enter: the first when none is named", 0, true, Action::enter, 101},
      {"Enter without buttons: none", 0, false, Action::enter, std::nullopt},
      {"Escape: none", 101, true, Action::escape, std::nullopt},
  };
  // Each case gets a new box, so an answer cannot carry over from the case before.
  for (const Case& c : cases) {
    pf::TaskDialogRequest request = licenceRequest(c.defaultButton);
    if (!c.withButtons) request.buttons.clear();
    Box box(request, nullptr);
    scriptOnCreation<CTaskDialogBox>(box, [&](Box& d, InputScript& s) {
      switch (c.action) {
        // The third button has id 103 while this case's default is 101, so the expected answer can
        // only come from the click itself.
        case Action::click103: s.click(centreOf(*d.GetChoiceButtons().at(2))); break;
        case Action::enter: s.key(pf::VK_RETURN); break;
        case Action::escape: s.key(pf::VK_ESCAPE); break;
      }
    });
    box.Run(nullptr, false);
    EXPECT_EQ(box.GetChosenButton(), c.answer) << c.name;
  }
}

TEST(SystemBoxes, WithoutADisplayThePresentersDeclineAndTheDefaultStands) {
  // DISPLAY stays unset for the whole test, which covers both the direct calls to the presenters
  // and the call that goes through the platform layer after they are installed.
  const qv::test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
  EXPECT_FALSE(qv::ui::presentTaskDialog(licenceRequest(102)).has_value());
  qv::ui::presentMessageBox({nullptr, L"Unable to export LUT.", L"Quorvane Video plugin",
                             pf::MessageIcon::information});  // returns at once
  qv::ui::installSystemBoxPresenters();
  // The default here is 102, the second button, so an answer that merely took the first one, 101,
  // would fail. The request counts as shown even though no window came up.
  const pf::TaskDialogAnswer answer = pf::showTaskDialog(licenceRequest(102));
  EXPECT_TRUE(answer.shown);
  EXPECT_EQ(answer.button, std::optional<int>(102));
}

}  // namespace
}  // namespace qv::ui_test
