// Copyright Quorvane. All rights reserved.
// The data-collection question as the application runs it: its answers for each way the
// user ends it, the ask-again box's state left in the question, the case of no display, the
// owner left enabled, the layout in the requested 450 by 200 area at two DPIs, and pictures
// of it in both themes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/app_data_root.h"
#include "case_name.h"
#include "app/video_application.h"
#include "platform/window/focus.h"
#include "support/assertion_capture.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "ui/dialogs/dialog_fixture.h"
#include "ui/elements/data_collection_dialog.h"
#include "ui/elements/message_dialog.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;

void collect(ux2::Element& element, std::vector<ux2::Element*>& out) {
  out.push_back(&element);
  if (auto* panel = dynamic_cast<ux2::Panel*>(&element)) {
    for (const ux2::PanelChild& child : panel->children()) collect(*child.element, out);
  }
}

// The question's parts, found in the running dialog's element tree.
struct QuestionParts {
  ux2::Dialog::BackerDialog* backer = nullptr;
  CGenericControl* textBlock = nullptr;
  CGenericControl* invitation = nullptr;
  CGenericControl* consent = nullptr;
  CGenericControl* box = nullptr;
  CGenericControl* boxLabel = nullptr;
  CGenericControl* yes = nullptr;
  CGenericControl* no = nullptr;
};

QuestionParts findParts(pf::WindowHandle window) {
  QuestionParts parts;
  parts.backer = dynamic_cast<ux2::Dialog::BackerDialog*>(
      reinterpret_cast<CToolkitDialog*>(pf::getWindowLongPtr(window, pf::GWLP_USERDATA)));
  if (!parts.backer || !parts.backer->root()) return parts;
  std::vector<ux2::Element*> elements;
  collect(*parts.backer->root()->content(), elements);
  parts.textBlock = elements.size() > 1 ? elements[1]->backer() : nullptr;
  for (ux2::Element* e : elements) {
    CGenericControl* backer = e->backer();
    if (!backer) continue;
    const std::wstring& text = backer->GetText();
    if (dynamic_cast<ux2::Checkbox*>(e)) parts.box = backer;
    if (text.starts_with(L"Help us improve")) parts.invitation = backer;
    if (text.starts_with(L"By clicking")) parts.consent = backer;
    if (text == L"Ask about sharing data.") parts.boxLabel = backer;
    if (text == L"Yes") parts.yes = backer;
    if (text == L"No") parts.no = backer;
  }
  return parts;
}

pf::Point centreOf(CGenericControl* control) {
  const pf::Rect r = pf::getWindowRect(control->GetWindowHandle());
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class MessageDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    application = &qv::app::acquireApplication({L"DaVinci Resolve", L"", "DVC", {}});
    host = makeTopLevel({100, 100, 900, 700});
    owner.emplace(host);
  }
  void TearDown() override {
    qv::app::releaseApplication();
    DialogTest::TearDown();
  }

  // Runs `show` (which shows a dialog) with `onShown` called once the dialog's window
  // exists; `onShown` may add input to the script, which waits for it.
  template <class Show>
  auto whileShown(std::function<void()> onShown, Show&& show) {
    // A window-less timer armed before the dialog starts fires inside its modal loop.
    OneShotTimer shown;
    script.pause(100);
    shown.arm(10, std::move(onShown));
    pf::setInputScript(&script);
    return show();
  }

  // Runs the question; `onShown` sees the window and its parts.
  DataCollectionAnswer ask(DataCollectionQuestion& question,
                           const std::function<void(pf::WindowHandle, QuestionParts&, InputScript&)>& onShown) {
    return whileShown(
        [&] {
          const pf::WindowHandle window = pf::getActiveWindow();
          QuestionParts parts = findParts(window);
          onShown(window, parts, script);
        },
        [&] { return ux2::runDataCollectionQuestionDialog(*application, &*owner, L"Data Collection", question); });
  }

  void useTheme(std::int32_t theme) {
    CPreferences preferences = application->copyPreferences();
    qv::test::setPreference(preferences, prTm, theme);
    application->setPreferences(std::move(preferences));
  }

  qv::test::AppDataRoot dataRoot;
  CVideoApplication* application = nullptr;
  pf::WindowHandle host = nullptr;
  std::optional<CFakeWindow> owner;
};

enum class Act { box, yes, no, escape, close };

struct AnswerCase {
  const char* name;
  std::int32_t askAgainBefore;
  std::vector<Act> acts;
  DataCollectionAnswer answer;
  std::int32_t askAgainAfter;
};

const AnswerCase kAnswerCases[] = {
    {"yes with the box left ticked", 1, {Act::yes}, DataCollectionAnswer::yes, 1},
    {"no with the box unticked", 1, {Act::box, Act::no}, DataCollectionAnswer::no, 0},
    {"escape leaves the box as it shows", 1, {Act::box, Act::escape}, DataCollectionAnswer::no, 0},
    {"the box ticked again", 1, {Act::box, Act::box, Act::no}, DataCollectionAnswer::no, 1},
    {"a box that starts unticked", 0, {Act::yes}, DataCollectionAnswer::yes, 0},
    {"ticking a box that started unticked", 0, {Act::box, Act::yes}, DataCollectionAnswer::yes, 1},
    {"the close box counts as no", 1, {Act::close}, DataCollectionAnswer::no, 1},
};

class AnswerTest : public MessageDialogTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, TheAnswerAndTheBoxStateLeftInTheQuestion) {
  const AnswerCase& c = GetParam();
  DataCollectionQuestion question;
  question.askAgain = c.askAgainBefore;
  bool boxTickedAtStart = false;
  bool ownerEnabled = false;
  std::wstring title;
  const DataCollectionAnswer answer = ask(question, [&](pf::WindowHandle window, QuestionParts& parts, InputScript& s) {
    ASSERT_NE(parts.box, nullptr);
    ASSERT_NE(parts.yes, nullptr);
    ASSERT_NE(parts.no, nullptr);
    boxTickedAtStart = static_cast<CFilterCheckbox*>(parts.box)->IsChecked();
    ownerEnabled = pf::isWindowEnabled(host);
    title = pf::getWindowText(window);
    for (Act act : c.acts) {
      switch (act) {
        case Act::box: s.click(centreOf(parts.box)); break;
        case Act::yes: s.click(centreOf(parts.yes)); break;
        case Act::no: s.click(centreOf(parts.no)); break;
        case Act::escape: s.key(pf::VK_ESCAPE); break;
        case Act::close: pf::postMessage(window, pf::WM_CLOSE, 0, 0); break;
      }
    }
  });
  EXPECT_EQ(answer, c.answer) << c.name;
  EXPECT_EQ(question.askAgain, c.askAgainAfter) << c.name;
  EXPECT_EQ(boxTickedAtStart, c.askAgainBefore == 1) << c.name;
  // The question leaves its owner as the caller had it.
  EXPECT_TRUE(ownerEnabled) << c.name;
  EXPECT_TRUE(pf::isWindowEnabled(host));
  EXPECT_EQ(title, L"Data Collection");
}

INSTANTIATE_TEST_SUITE_P(Endings, AnswerTest, testing::ValuesIn(kAnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return caseName(info.param.name); });

// Without a display the modal loop runs out of input before anybody answered: that is no
// "No", and the question stays as it was.
TEST_F(MessageDialogTest, WithoutADisplayNothingIsAsked) {
  DataCollectionQuestion question;
  question.askAgain = 0;
  const DataCollectionAnswer answer =
      ux2::runDataCollectionQuestionDialog(*application, &*owner, L"Data Collection", question);
  EXPECT_EQ(answer, DataCollectionAnswer::notAsked);
  EXPECT_EQ(question.askAgain, 0);
  EXPECT_TRUE(pf::isWindowEnabled(host));
}

// The result "A" before the dialog is shown: a text there is replaced by a ticked box, a
// missing entry gives one too.
TEST_F(MessageDialogTest, AnAskAgainEntryThatIsNoIntStartsTheBoxTicked) {
  struct Case {
    const char* name;
    std::optional<ux2::ValueProvider::Value> before;
  };
  const Case cases[] = {{"a text", ux2::ValueProvider::Value{std::string("yes")}}, {"nothing", std::nullopt}};
  for (const Case& c : cases) {
    ux2::MessageDialog dialog(application);
    dialog.backer().requested_size = {450, 200};
    if (c.before) dialog.results[ux2::MessageDialog::askAgainKey()] = *c.before;
    bool ticked = false;
    const bool yes = whileShown(
        [&] {
          QuestionParts parts = findParts(pf::getActiveWindow());
          ASSERT_NE(parts.yes, nullptr);
          ticked = static_cast<CFilterCheckbox*>(parts.box)->IsChecked();
          script.click(centreOf(parts.yes));
        },
        [&] { return dialog.show_modal(nullptr, std::wstring(L"Data Collection")); });
    EXPECT_TRUE(yes) << c.name;
    EXPECT_TRUE(ticked) << c.name;
    const auto& entry = dialog.results.at(ux2::MessageDialog::askAgainKey());
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(entry)) << c.name;
    EXPECT_EQ(std::get<std::int32_t>(entry), 1) << c.name;
  }
}

// A requested size that is not a number gives an empty client area, not a failure.
TEST_F(MessageDialogTest, ARequestedSizeThatIsNotANumberStillShowsTheQuestion) {
  DataCollectionQuestion question;
  question.width = std::numeric_limits<float>::quiet_NaN();
  CRect client{-1, -1, -1, -1};
  const DataCollectionAnswer answer = ask(question, [&](pf::WindowHandle, QuestionParts& p, InputScript& s) {
    client = p.backer->GetClientSize();
    s.key(pf::VK_ESCAPE);
  });
  EXPECT_EQ(answer, DataCollectionAnswer::no);
  EXPECT_EQ(client.Width(), 0);
  EXPECT_EQ(client.Height(), 200);
}

// A builder that asks for a parent that is gone is reported; the dialog shows what was
// built and runs as usual.
TEST_F(MessageDialogTest, ABuilderThatLosesItsParentStillGivesADialog) {
  struct Orphaned : ux2::Dialog {
    using Dialog::Dialog;
    bool construct() override {
      backer().root()->content()->make<ux2::Blank>(20.0f);
      backer().root()->content()->parent();  // the content stack has no parent
      return true;
    }
  };
  qv::test::AssertionCapture capture;
  Orphaned dialog(application);
  dialog.backer().requested_size = {200, 100};
  EXPECT_FALSE(whileShown([&] { script.key(pf::VK_ESCAPE); }, [&] { return dialog.show_modal(nullptr, std::nullopt); }));
  EXPECT_TRUE(dialog.backer().answered());
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"Must have a nonnull parent"});
}

// The rectangles of the question in its 450 by 200 client area, the same at every DPI in
// logical units: the text block 450 by 132 at the top with its two labels 430 wide at x 20
// and 30.67 and 90.67 down (truncated to 30 and 90); the row of the box, its label and the
// buttons, 28 high at y 152.
TEST_F(MessageDialogTest, TheQuestionIsLaidOutInItsRequestedSize) {
  const char* const names[] = {"client", "content group", "text block", "invitation", "consent",
                               "box", "box label", "yes", "no"};
  const CRect expected[] = {{0, 0, 450, 200},   {0, 0, 450, 200},    {0, 0, 450, 132},
                            {20, 30, 450, 70},  {20, 90, 450, 130},  {20, 152, 59, 180},
                            {79, 152, 210, 180}, {250, 152, 330, 180}, {350, 152, 430, 180}};
  for (int dpi : {96, 144}) {
    useScreen(dpi);
    DataCollectionQuestion question;
    std::vector<CRect> seen;
    // Read while the dialog runs: its controls go with it.
    ask(question, [&](pf::WindowHandle, QuestionParts& p, InputScript& s) {
      ASSERT_NE(p.backer, nullptr);
      seen.push_back(p.backer->GetClientSize());
      seen.push_back(p.backer->GetContentGroup()->CopyRect());
      for (CGenericControl* c : {p.textBlock, p.invitation, p.consent, p.box, p.boxLabel, p.yes, p.no}) {
        seen.push_back(c ? c->CopyRect() : CRect{-1, -1, -1, -1});
      }
      s.key(pf::VK_ESCAPE);
    });
    ASSERT_EQ(seen.size(), std::size(expected)) << dpi;
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << names[i] << " at " << dpi;
  }
}

TEST_F(MessageDialogTest, TheTextsOfTheQuestion) {
  DataCollectionQuestion question;
  std::wstring invitation, consent;
  int invitationFont = -1, consentFont = -1;
  ask(question, [&](pf::WindowHandle, QuestionParts& parts, InputScript& s) {
    invitation = parts.invitation->GetText();
    consent = parts.consent->GetText();
    invitationFont = parts.invitation->GetFontIndex();
    consentFont = parts.consent->GetFontIndex();
    s.key(pf::VK_ESCAPE);
  });
  EXPECT_EQ(invitation,
            L"Help us improve your experience by allowing automatic sharing of anonymous diagnostic and usage data.");
  EXPECT_EQ(consent, L"By clicking \"YES\", I agree to the privacy policy.\nFor more information please visit "
                     L"https://www.quorvane.com/privacy.");
  EXPECT_EQ(invitationFont, 3);
  EXPECT_EQ(consentFont, 7);
}

struct PictureCase {
  int dpi;
  std::int32_t theme;
  const char* file;
};

class PictureTest : public MessageDialogTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, TheQuestionAsAPicture) {
  const PictureCase& c = GetParam();
  useScreen(c.dpi);
  useTheme(c.theme);
  DataCollectionQuestion question;
  bool written = false;
  ask(question, [&](pf::WindowHandle window, QuestionParts&, InputScript& s) {
    written = pf::writeWindowPng(window, std::filesystem::path(QV_TEST_OUTPUT_DIR) / c.file);
    s.key(pf::VK_ESCAPE);
  });
  EXPECT_TRUE(written);
}

INSTANTIATE_TEST_SUITE_P(DpiAndTheme, PictureTest,
                         testing::Values(PictureCase{96, 0, "data_collection_96_black.png"},
                                         PictureCase{144, 0, "data_collection_144_black.png"},
                                         PictureCase{96, 1, "data_collection_96_silver.png"},
                                         PictureCase{144, 1, "data_collection_144_silver.png"}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           return std::to_string(info.param.dpi) + (info.param.theme ? "_silver" : "_black");
                         });

}  // namespace
}  // namespace qv::ui_test
