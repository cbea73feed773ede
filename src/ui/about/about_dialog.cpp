// Copyright Quorvane. All rights reserved.
#include "ui/about/about_dialog.h"

#include "app/application.h"
#include "app/video_application.h"
#include "platform/window/focus.h"
#include "platform/window/window.h"
#include "ui/about/about_buttons.h"
#include "ui/about/version_text.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/values/filter_label.h"

namespace pf = qv::platform;

namespace {

// Builds the About dialog out of nested groups and sizes its window. BuildContents puts an upper
// panel and a footer into the main group, then adds the OK and System Info buttons; OnInitDialog
// sizes and lays out the result. The helpers answer null for a control that could not be added,
// and the builders then leave out that part and go on. The video variant changes only how the
// dialog treats its parent window.
constexpr int kClientWidth = 450;
constexpr int kClientHeight = 430;
// The toolkit's font kinds: the bold 14-pixel face and the regular 11-pixel face.
constexpr int kFontProductName = 6;
constexpr int kFontCopyright = 7;

// An empty-captioned group inside `parent`; `layoutType` 1 makes it a row.
CFilterParamGroup* addGroup(CGenericControl& parent, std::int32_t captionStyle, bool header,
                            std::int32_t layoutType = kLayoutTopToBottom) {
  CFilterParamGroup* group = CreateParamGroup(&parent, L"");
  if (!group) return nullptr;
  group->SetCaptionStyle(captionStyle);
  group->SetShowHeader(header);
  group->SetLayoutType(layoutType);
  return group;
}

template <class Button>
Button* addPanelButton(CGenericControl& column, const wchar_t* text, const wchar_t* tooltip) {
  // What Add answers is tested and returned, not the new pointer: on null the button did not join
  // the column and must not be touched.
  auto* button = static_cast<Button*>(column.Add(new Button(&column, text)));
  if (!button) return nullptr;
  button->SetTooltipText(tooltip);
  button->SetWidth(145);
  SetShapedFace(*button);
  return button;
}

CFilterLabel* addLabel(CGenericControl& parent, const std::wstring& text, int font, int width, int height) {
  auto* label = static_cast<CFilterLabel*>(parent.Add(new CFilterLabel(&parent, text.c_str())));
  if (!label) return nullptr;
  label->SetFontIndex(font);
  label->SetWidth(width);
  label->SetHeight(height);
  return label;
}

// The buttons on the left, the product's name and version on the right.
void buildUpperPanel(CFilterParamGroup& main, const CApplication* application) {
  CFilterParamGroup* panel = addGroup(main, kCaptionBordered, true);
  if (!panel) return;
  panel->SetHeight(285);
  CFilterParamGroup* row = addGroup(*panel, kCaptionTitle, false, kLayoutLeftToRight);
  if (row) {
    if (CFilterParamGroup* buttons = addGroup(*row, kCaptionBordered, false)) {
      buttons->SetContentOffset(0);
      if (auto* updates = addPanelButton<CUpdatesPushButton>(*buttons, L"Check for Updates", L"Check for Updates")) {
        updates->SetHorizontalAlignment(kAlignEnd);
      }
      addPanelButton<CLicenseAgreementPushButton>(*buttons, L"License Agreement", L"Open License Agreement");
      addPanelButton<CPrefPushButton>(*buttons, L"Preferences", L"Open Preferences");
    }
    // Across the row, buttons 145 wide, this gap of 20 and labels 200 wide take 365 of the 450
    // units.
    row->AddSpacer(20);
    if (CFilterParamGroup* texts = addGroup(*row, kCaptionBordered, false)) {
      const qv::app::ProductIdentity& product = qv::app::thisProduct();
      // Without an application the version shows no beta mark; the other texts come from the
      // product and do not need one.
      const bool beta = application && application->IsBeta();
      addLabel(*texts, std::wstring(product.productName), kFontProductName, 200, 20);
      addLabel(*texts, qv::ui::AboutVersionText(product.release, beta, qv::app::getBuildStringW()), 0, 200, 20);
      texts->AddSpacer(20);
    }
  }
  panel->AddSpacer(10);
}

// The maker's logo and copyright notice.
void buildFooter(CFilterParamGroup& main) {
  CFilterParamGroup* footer = addGroup(main, kCaptionTitle, false);
  if (!footer) return;
  CFilterParamGroup* row = addGroup(*footer, kCaptionTitle, false, kLayoutLeftToRight);
  if (!row) return;
  row->SetMargin(0);
  row->SetHeight(50);
  row->SetContentOffset(0);
  // The footer row adds up to 10 + 150 + 20 + 230 = 410 units, so a wider logo or notice has 40 of
  // the client width left, less the margins.
  row->AddSpacer(10);
  if (auto* logo = static_cast<CStaticBoxEx*>(row->Add(new CStaticBoxEx(row, qv::ui::kMakerLogoImage)))) {
    logo->SetWidth(150);
    logo->SetHeight(30);
    logo->SetVerticalAlignment(kAlignCentre);
    logo->SetTooltipText(qv::ui::kMakerCopyright);
  }
  row->AddSpacer(20);
  if (CFilterLabel* notice = addLabel(*row, qv::ui::kMakerCopyright, kFontCopyright, 230, 34)) {
    notice->SetVerticalAlignment(kAlignCentre);
  }
}

}  // namespace

void CAboutDialog::OnInitDialog() {
  // The base class goes first, since the layout below can only place children that exist by then.
  CToolkitDialog::OnInitDialog();
  PlaceAndLayOut(*this, kClientWidth, kClientHeight);
}

void CAboutDialog::BuildContents() {
  // A missing main group costs only the panel and the footer: the OK and System Info buttons are
  // still added below.
  if (CFilterParamGroup* main = CreateMainGroup(*this)) {
    // Downwards, the spacer of 10, the panel of 285, the spacer of 5 and the footer's row of 50
    // take 350 of the 430 units. The rest has to hold the margins and the bar's buttons.
    main->AddSpacer(10);
    buildUpperPanel(*main, GetValueProvider());
    main->AddSpacer(5);
    buildFooter(*main);
  }
  if (CPushButton* ok = CreateOKButton()) SetOKButtonLook(*ok, BarButtonFit::kFace);
  AddShapedBarButton<CSysInfoPushButton>(*this, BarButtonFit::kFace, L"System Info");
}

void CVideoMainAboutDialog::EndDialog(int result) {
  // The parent is looked up while the dialog has not yet ended, and it is enabled before it is
  // activated, because a disabled window takes no input. Without a parent the dialog simply ends.
  if (const pf::WindowHandle parent = pf::getParent(GetDialogWindow())) {
    pf::enableWindow(parent, true);
    pf::setActiveWindow(parent);
  }
  CAboutDialog::EndDialog(result);
}
