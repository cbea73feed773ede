// Copyright Quorvane. All rights reserved.
// The licence-agreement viewer: the agreement this test program carries as the plug-ins
// do, its size and title, the owner it disables while view-only, its scrolling, the empty
// text of a missing resource, and a picture at 96 and 144 dpi.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "app/video_application.h"
#include "messages_fixture.h"
#include "platform/window/window.h"
#include "ui/buttons/push_button.h"
#include "ui/dialogs/fake_window.h"
#include "ui/messages/license_agreement_dialog.h"
#include "ui/messages/rich_text_view.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using Viewer = Scripted<CLicenseAgreementDialog>;

// The rich-text control among the viewer's controls.
CRichTextView* textOf(CGenericDialog& dialog) {
  for (int i = 0; i < dialog.GetControlCount(); ++i) {
    if (auto* view = dynamic_cast<CRichTextView*>(dialog.GetControlAt(i))) return view;
  }
  return nullptr;
}

class LicenseViewerTest : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    host = makeTopLevel({100, 100, 900, 700});
    fake.emplace(host);
  }

  CVideoApplication application;
  pf::WindowHandle host = nullptr;
  std::optional<CFakeWindow> fake;
};

TEST_F(LicenseViewerTest, ShowsTheAgreementFromTheResourceAt500By434) {
  Viewer viewer(&application);
  viewer.SetViewOnly(true);
  CRect client{}, text{};
  std::wstring title, shown;
  std::size_t lines = 0;
  scriptOnCreation<CLicenseAgreementDialog>(viewer, [&](Viewer& d, InputScript& s) {
    client = d.GetClientSize();
    title = pf::getWindowText(d.GetDialogWindow());
    CRichTextView* view = textOf(d);
    ASSERT_NE(view, nullptr);
    pf::captureWindow(d.GetDialogWindow());  // paints, which lays the text out
    text = view->CopyRect();
    shown = view->GetDocument().PlainText();
    lines = view->GetLayout().lines.size();
    s.key(pf::VK_ESCAPE);
  });
  viewer.DoModal(nullptr, L"License Agreement", false);
  EXPECT_EQ(client.Width(), 500);
  EXPECT_EQ(client.Height(), 434);
  EXPECT_EQ(title, L"License Agreement");
  // The document's title and its first clause's heading, as the resource file words them.
  EXPECT_EQ(shown.rfind(L"Quorvane Video Plug-ins\nEnd-User Licence Agreement\n", 0), 0u) << std::string(shown.begin(), shown.end());
  EXPECT_NE(shown.find(L"1.\tLicence\n"), std::wstring::npos);
  EXPECT_NE(shown.find(L"\u00A9\u00A0Quorvane."), std::wstring::npos);
  EXPECT_GT(lines, 20u);
  // 310 high under a 5-unit spacer, as wide as the client area less the main group's 5-unit
  // margin and its 5-unit inner margin on each side.
  EXPECT_EQ(text.Height(), 310);
  EXPECT_EQ(text.Width(), 500 - 2 * 5 - 2 * 5);
  ASSERT_NE(viewer.GetOKButton(), nullptr);
  EXPECT_EQ(viewer.GetOKButton()->GetHeight(), 34);
}

// View-only, the owner is disabled while the viewer runs; otherwise it stays enabled.
TEST_F(LicenseViewerTest, AViewOnlyViewerDisablesItsOwnerUntilItCloses) {
  for (const bool viewOnly : {true, false}) {
    SCOPED_TRACE(viewOnly ? "view-only" : "not view-only");
    CFakeWindowDialog owner(&application, *fake);
    Viewer viewer(&application);
    viewer.SetViewOnly(viewOnly);
    bool enabledWhileRunning = !viewOnly;
    viewer.keyDown = [&](Viewer&) { enabledWhileRunning = pf::isWindowEnabled(host); };
    scriptOnCreation<CLicenseAgreementDialog>(viewer, [&](Viewer&, InputScript& s) { s.key(pf::VK_RETURN); });
    EXPECT_TRUE(viewer.DoModal(&owner, L"License Agreement", false));
    EXPECT_EQ(enabledWhileRunning, !viewOnly);
    EXPECT_TRUE(pf::isWindowEnabled(host));
  }
}

// The About dialog's way in: view-only, titled, over its owner, on the owner's application.
TEST_F(LicenseViewerTest, ShowLicenseAgreementRunsTheViewerOverItsOwner) {
  CFakeWindowDialog owner(&application, *fake);
  InputScript enter;
  enter.key(pf::VK_RETURN);
  pf::setInputScript(&enter);
  EXPECT_TRUE(ShowLicenseAgreement(&owner));
  EXPECT_TRUE(pf::isWindowEnabled(host));
}

TEST_F(LicenseViewerTest, TheWheelScrollsTheTextWithinItsLength) {
  Viewer viewer(&application);
  CPoint afterOne{}, afterMany{}, back{};
  int maximum = 0;
  scriptOnCreation<CLicenseAgreementDialog>(viewer, [&](Viewer& d, InputScript& s) {
    CRichTextView* view = textOf(d);
    ASSERT_NE(view, nullptr);
    pf::captureWindow(d.GetDialogWindow());
    maximum = view->VerticalBar().GetValueHolder()->GetMaximum();
    view->OnMouseWheel({}, -1);
    afterOne = view->GetScrollPosition();
    view->OnMouseWheel({}, -1000);
    afterMany = view->GetScrollPosition();
    view->OnMouseWheel({}, 1000);
    back = view->GetScrollPosition();
    s.key(pf::VK_ESCAPE);
  });
  viewer.DoModal(nullptr, L"License Agreement", false);
  EXPECT_GT(maximum, CRichTextView::kWheelStep);
  EXPECT_EQ(afterOne, (CPoint{0, CRichTextView::kWheelStep}));
  EXPECT_EQ(afterMany, (CPoint{0, maximum}));
  EXPECT_EQ(back, (CPoint{0, 0}));
}

TEST_F(LicenseViewerTest, AMissingResourceLeavesTheTextEmpty) {
  CRichTextView view(nullptr, L"");
  view.ShowRtfResource(L"missing.rtf");
  EXPECT_TRUE(view.GetDocument().paragraphs.empty());
  view.ShowRtfResource(L"vllicense.RTF");  // names ignore case
  EXPECT_FALSE(view.GetDocument().paragraphs.empty());
}

class LicensePictureTest : public LicenseViewerTest, public testing::WithParamInterface<int> {};

TEST_P(LicensePictureTest, WritesThePicture) {
  const int dpi = GetParam();
  useScreen(dpi);
  Viewer viewer(&application);
  viewer.SetViewOnly(true);
  bool written = false;
  scriptOnCreation<CLicenseAgreementDialog>(viewer, [&](Viewer& d, InputScript& s) {
    written = writePicture(d, "license_viewer_" + std::to_string(dpi) + "dpi.png");
    s.key(pf::VK_ESCAPE);
  });
  viewer.DoModal(nullptr, L"License Agreement", false);
  EXPECT_TRUE(written);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, LicensePictureTest, testing::Values(96, 144));

}  // namespace
}  // namespace qv::ui_test
