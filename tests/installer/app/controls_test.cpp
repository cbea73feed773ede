// Copyright Quorvane. All rights reserved.
// The installer's own controls in a running dialog: the read-only list box with its
// scrolling style, rejecting typing; the image box drawing its image; the licence view
// showing its resource at 3/4 size, also when named before its window existed, and empty
// for a name without resource. A picture of the three side by side.
#include "installer/app/controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "ui/elements/element_dialog.h"

namespace installer {
namespace {

namespace pf = qv::platform;
using ux2::RTFControl;
using ux2::StaticBox;
using ux2::TextControl;

// A dialog holding one row of the three controls; `shown` runs once the window is there,
// then the dialog closes.
class ControlsDialog : public ux2::Dialog {
 public:
  explicit ControlsDialog(CApplication* application) : ux2::Dialog(application) {
    backer().requested_size = {600.0f, 300.0f};
  }
  bool construct() override {
    ux2::Stack* row = backer().root()->content()->make<ux2::Stack>(ux2::kHorizontal);
    row->make<ux2::Blank>(10.0f);
    list = row->make<TextControl>(true);
    row->make<ux2::Blank>(10.0f);
    single = row->make<TextControl>(false);
    row->make<ux2::Blank>(10.0f);
    image = row->make<StaticBox>();
    image->set_fixed_width(100.0f);
    row->make<ux2::Blank>(10.0f);
    licence = row->make<RTFControl>();
    row->make<ux2::Blank>(10.0f);
    if (build) build(*this);
    return true;
  }
  void on_shown() override {
    if (shown) shown(*this);
    close();
  }

  TextControl* list = nullptr;
  TextControl* single = nullptr;
  StaticBox* image = nullptr;
  RTFControl* licence = nullptr;
  std::function<void(ControlsDialog&)> build;
  std::function<void(ControlsDialog&)> shown;
};

class InstallerControlsTest : public test::InstallerDialogTest {
 protected:
  void run(ControlsDialog& dialog) { dialog.show_modal(nullptr, std::wstring(L"Controls")); }
};

TEST_F(InstallerControlsTest, TheTextBoxIsAReadOnlyScrollingEditBox) {
  ControlsDialog dialog(&application);
  struct Seen {
    std::wstring className;
    std::intptr_t style = 0;
    std::intptr_t exStyle = 0;
    std::wstring textAfterTyping;
    int font = -1;
  } list, single;
  auto look = [](TextControl* control, Seen& seen) {
    const pf::WindowHandle window = control->backer()->GetWindowHandle();
    seen.className = pf::getClassName(window);
    seen.style = pf::getWindowLongPtr(window, pf::GWL_STYLE) & 0xFFFFFF;
    seen.exStyle = pf::getWindowLongPtr(window, pf::GWL_EXSTYLE);
    pf::setWindowText(window, L"Mutenza plugin for DaVinci Resolve");
    pf::sendMessage(window, pf::WM_CHAR, L'x', 0);
    seen.textAfterTyping = pf::getWindowText(window);
    seen.font = control->backer()->GetFontIndex();
  };
  dialog.shown = [&](ControlsDialog& d) {
    look(d.list, list);
    look(d.single, single);
  };
  run(dialog);
  EXPECT_EQ(list.className, L"EDIT");
  // Multi-line, both scrolls automatic, read-only, want-return, vertical scroll bar.
  EXPECT_EQ(list.style & 0x2018C4, 0x2018C4);
  EXPECT_EQ(list.exStyle & pf::WS_EX_CLIENTEDGE, pf::WS_EX_CLIENTEDGE);
  EXPECT_EQ(single.style & 0x800, 0x800) << "read-only";
  EXPECT_EQ(single.style & 0x4, 0) << "one line";
  for (const Seen* seen : {&list, &single}) {
    EXPECT_EQ(seen->textAfterTyping, L"Mutenza plugin for DaVinci Resolve") << "typing is refused";
    EXPECT_EQ(seen->font, 4);
  }
}

TEST_F(InstallerControlsTest, TheLicenceViewShowsItsResourceAtThreeQuarters) {
  const struct {
    const char* name;
    bool beforeWindow;
    bool shows;
  } cases[] = {
      {"VLlicense.rtf", true, true},   // named while building: shown once the window is made
      {"VLlicense.rtf", false, true},  // named on a window that exists: shown at once
      {"vllicense.RTF", false, true},  // names ignore case
      {"missing.rtf", false, false},
  };
  for (const auto& c : cases) {
    ControlsDialog dialog(&application);
    if (c.beforeWindow) dialog.build = [&](ControlsDialog& d) { d.licence->rtf_backer()->load_rtf(c.name); };
    RichTextDocument shown;
    dialog.shown = [&](ControlsDialog& d) {
      if (!c.beforeWindow) d.licence->rtf_backer()->load_rtf(c.name);
      shown = d.licence->rtf_backer()->GetDocument();
    };
    run(dialog);
    if (!c.shows) {
      EXPECT_TRUE(shown.paragraphs.empty()) << c.name;
      continue;
    }
    // The same resource as the RTF reader reads it, every size at 3/4, indented by 128 twips
    // at both ends at 3/4 too.
    CRichTextView reference(nullptr, L"");
    reference.ShowRtfResource(L"VLlicense.rtf");
    const RichTextDocument& original = reference.GetDocument();
    ASSERT_FALSE(original.paragraphs.empty());
    ASSERT_EQ(shown.paragraphs.size(), original.paragraphs.size()) << c.name;
    EXPECT_EQ(shown.PlainText(), original.PlainText()) << c.name;
    for (std::size_t p = 0; p < shown.paragraphs.size(); ++p) {
      EXPECT_EQ(shown.paragraphs[p].startIndent, 96) << c.name << " paragraph " << p;
      EXPECT_EQ(shown.paragraphs[p].rightIndent, 96) << c.name << " paragraph " << p;
      const auto& runs = shown.paragraphs[p].runs;
      ASSERT_EQ(runs.size(), original.paragraphs[p].runs.size());
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const int expected = static_cast<int>(std::lround(original.paragraphs[p].runs[r].style.halfPoints * 0.75));
        EXPECT_EQ(runs[r].style.halfPoints, std::max(1, expected)) << c.name << " paragraph " << p;
      }
    }
    EXPECT_EQ(dialog.licence->rtf_backer()->GetScrollPosition().y, 0) << "from the top";
  }
}

// Hidden and disabled flags reach each control's window when applied (its own visible
// style: the dialog itself is shown only after this hook).
TEST_F(InstallerControlsTest, FlagsAreAppliedToTheWindows) {
  ControlsDialog dialog(&application);
  std::vector<std::pair<bool, bool>> seen;  // visible, enabled
  dialog.shown = [&](ControlsDialog& d) {
    const std::vector<ux2::Control*> controls{d.list, d.image, d.licence};
    for (ux2::Control* control : controls) {
      control->set_hidden(true);
      control->set_disabled(true);
      control->apply_hidden();
      control->apply_disabled();
      const pf::WindowHandle window = control->backer()->GetWindowHandle();
      seen.emplace_back((pf::getWindowLongPtr(window, pf::GWL_STYLE) & pf::WS_VISIBLE) != 0, pf::isWindowEnabled(window));
      control->set_hidden(false);
      control->set_disabled(false);
      control->apply_hidden();
      control->apply_disabled();
      seen.emplace_back((pf::getWindowLongPtr(window, pf::GWL_STYLE) & pf::WS_VISIBLE) != 0, pf::isWindowEnabled(window));
    }
  };
  run(dialog);
  const std::vector<std::pair<bool, bool>> expected{{false, false}, {true, true}, {false, false},
                                                    {true, true},   {false, false}, {true, true}};
  EXPECT_EQ(seen, expected);
}

TEST(Zoom, SizesAndIndentsAreScaled) {
  const struct {
    int halfPoints;
    int zoomed;
    int indent;
    int zoomedIndent;
  } cases[] = {{24, 18, 128, 96}, {20, 15, 0, 0}, {22, 17, 130, 97}, {18, 14, 1, 0}, {1, 1, 4, 3}, {2, 2, 0, 0},
               {3, 2, 0, 0}};
  for (const auto& c : cases) {
    RichTextDocument document;
    document.paragraphs.push_back({{{L"x", {false, false, false, c.halfPoints}}}, RichTextAlignment::left,
                                   {false, false, false, c.halfPoints}, c.indent, c.indent});
    const RichTextDocument out = ux2::zoomed(document, 3, 4);
    EXPECT_EQ(out.paragraphs[0].runs[0].style.halfPoints, c.zoomed) << c.halfPoints;
    EXPECT_EQ(out.paragraphs[0].markStyle.halfPoints, c.zoomed) << c.halfPoints;
    EXPECT_EQ(out.paragraphs[0].startIndent, c.zoomedIndent) << c.indent;
    EXPECT_EQ(out.paragraphs[0].rightIndent, c.zoomedIndent) << c.indent;
  }
}

// The image box, its image and a list longer than the box, as a picture.
TEST_F(InstallerControlsTest, TheControlsAsAPicture) {
  ControlsDialog dialog(&application);
  bool written = false;
  dialog.build = [](ControlsDialog& d) {
    d.image->image_backer()->SetImageId(StaticBox::kLogoImage);
    d.licence->rtf_backer()->load_rtf("VLlicense.rtf");
  };
  dialog.shown = [&](ControlsDialog& d) {
    std::wstring lines;
    for (int i = 1; i <= 30; ++i) lines += L"Plugin " + std::to_wstring(i) + L"\r\n";
    pf::setWindowText(d.list->backer()->GetWindowHandle(), lines.c_str());
    pf::setWindowText(d.single->backer()->GetWindowHandle(), L"One line");
    written = pf::writeWindowPng(d.backer().GetWindowHandle(),
                                 std::filesystem::path(QV_TEST_OUTPUT_DIR) / "installer_controls.png");
  };
  run(dialog);
  EXPECT_TRUE(written);
}

}  // namespace
}  // namespace installer
