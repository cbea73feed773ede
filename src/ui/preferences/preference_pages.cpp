// Copyright Quorvane. All rights reserved.
// The three pages of the Preferences dialog: "General" (GPU, cache and, in the After
// Effects builds, the Media Encoder export option), "Analytics" (the log location and data
// sharing) and "Interface" (the colour theme and its brightness).
#include <algorithm>
#include <string>
#include <vector>

#include "app/video_application.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/groups/param_group.h"
#include "ui/preferences/preference_buttons.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/rows/filter_slider.h"
#include "ui/tabs/tab_bar.h"
#include "ui/values/filter_drop_down.h"
#include "ui/values/filter_label.h"

namespace {

// The maker's privacy page, named in the data-sharing note.
constexpr const wchar_t* kPrivacyPageAddress = L"https://www.quorvane.com/privacy";

constexpr int kButtonInset = 3;
constexpr int kCheckBoxSize = 34;
constexpr int kLabelWidth = 400;
constexpr int kNameWidth = 100;

// A captioned group of the page.
CFilterParamGroup* addSection(CGenericContainer& page, const wchar_t* caption) {
  CFilterParamGroup* section = CreateParamGroup(&page, caption);
  if (section) section->SetCaptionStyle(kCaptionBordered);
  return section;
}

// A group without header that lays its children out from left to right.
CFilterParamGroup* addRow(CGenericContainer& parent) {
  CFilterParamGroup* row = CreateParamGroup(&parent, L"");
  if (!row) return nullptr;
  row->SetShowHeader(false);
  row->SetCaptionStyle(kCaptionNone);
  row->SetLayoutType(kLayoutLeftToRight);
  return row;
}

// Nothing here measures the text, so the caller picks a height to suit it: 20 for a short line, 34
// or 40 for a longer text. A longer wording may need a larger height at the call. Returns null
// when the parent gives no label back.
CFilterLabel* addLabel(CGenericControl& parent, const std::wstring& text, int width, int height, int font) {
  auto* label = static_cast<CFilterLabel*>(parent.Add(new CFilterLabel(&parent, text.c_str())));
  if (!label) return nullptr;
  label->SetWidth(width);
  label->SetHeight(height);
  label->SetFontIndex(font);
  label->SetVerticalAlignment(kAlignCentre);
  return label;
}

CDCCheckBox* addCheckBox(CGenericControl& parent, CValue* record) {
  auto* box = static_cast<CDCCheckBox*>(parent.Add(new CDCCheckBox(&parent, record)));
  if (!box) return nullptr;
  // The box compares its record with this value, so a ticked entry holds 1 and a click on it
  // writes 0.
  box->SetCheckedValue(1);
  box->SetButtonStyle(kButtonStyleShaped);
  box->SetWidth(kCheckBoxSize);
  // Replaces the height of 26 set by the box's constructor, which makes the face a square of 34
  // units.
  box->SetHeight(kCheckBoxSize);
  box->SetInset(kButtonInset);
  box->SetVerticalAlignment(kAlignCentre);
  return box;
}

// A row [check box, spacer 10, label].
CDCCheckBox* addCheckBoxRow(CGenericContainer& parent, CValue* record, const wchar_t* text, int labelHeight,
                            int font = 0) {
  CFilterParamGroup* row = addRow(parent);
  if (!row) return nullptr;
  CDCCheckBox* box = addCheckBox(*row, record);
  row->AddSpacer(10);
  addLabel(*row, text, kLabelWidth, labelHeight, font);
  return box;
}

// A section holding one check-box row between two spacers 10.
void addCheckBoxSection(CGenericContainer& page, const wchar_t* caption, CValue* record, const wchar_t* text,
                        int labelHeight) {
  CFilterParamGroup* section = addSection(page, caption);
  if (!section) return;
  section->AddSpacer(10);
  addCheckBoxRow(*section, record, text, labelHeight);
  section->AddSpacer(10);
}

// The slider of the dark theme's brightness, named as its entry is, in percent (signed for
// an entry that can go below zero).
CFilterSlider* addBrightnessSlider(CGenericContainer& parent, CValue* record) {
  // The entry's minimum and name are read below, so a missing entry gives no slider at all.
  if (!record) return nullptr;
  // An entry with a minimum of -50 gets both flags; one that starts at 0 is shown as a plain
  // percentage.
  const std::int32_t kind = record->minimum < 0 ? kDisplayPercent | kDisplaySigned : kDisplayPercent;
  auto* slider =
      static_cast<CFilterSlider*>(parent.Add(new CFilterSlider(&parent, record->name.c_str(), record, kind)));
  if (!slider) return nullptr;
  slider->SetNameWidth(kNameWidth);
  slider->SetLeftMargin(10);
  slider->SetWidth(kLabelWidth);
  slider->SetHorizontalAlignment(kAlignStart);
  return slider;
}

bool isAfterEffectsBuild(const CVideoApplication& application) {
  const std::vector<std::string> codes = application.getSupportedHostCodes();
  // One matching code is enough, so a build that lists this host among several others counts as
  // well.
  return std::find(codes.begin(), codes.end(), "AEX") != codes.end();
}

}  // namespace

void CPreferencesDialog::BuildPages(CFilterParamGroup& content) {
  // Comes before the pages are built, because their builders look up entries in _workingCopy and
  // bind the controls to them.
  RefillWorkingCopy();
  _tabBar = static_cast<CTabBar*>(content.Add(new CTabBar(&content)));
  // Without a tab bar there is nowhere to put the pages, so none is built and the final Refresh is
  // left out too.
  if (!_tabBar) return;
  _tabBar->SetMargin(0);
  _tabBar->SetTopMargin(0);
  _tabBar->SetLeftMargin(0);
  _tabBar->SetPageHeight(kPageHeight);
  using PageBuilder = void (CPreferencesDialog::*)(CGenericContainer&);
  // The order of this table is the order of the tabs. A new page needs an entry here and a member
  // function that takes the page's container.
  const struct {
    const wchar_t* name;
    PageBuilder build;
  } pages[] = {{L"General", &CPreferencesDialog::BuildGeneralPage},
               {L"Analytics", &CPreferencesDialog::BuildAnalyticsPage},
               {L"Interface", &CPreferencesDialog::BuildInterfacePage}};
  for (const auto& page : pages) {
    CTabStrip* tab = _tabBar->AddTab(page.name, nullptr, page.name, true);
    // A tab that could not be made, or has no page, is passed over and the remaining ones are
    // still built.
    if (!tab || !tab->GetPage()) continue;
    (this->*page.build)(*tab->GetPage());
    // The tab bar shows the selected page only.
    tab->GetPage()->Show(false);
  }
  // Comes last, when the builders have run and have had their chance to set _askAgainBox and
  // _brightnessSlider.
  Refresh();
}

// The boxes are bound to the entries that find returns, not to copies, so a click changes the
// working copy directly. Those entries have to stay in place for as long as the page's controls
// use them.
void CPreferencesDialog::BuildGeneralPage(CGenericContainer& page) {
  page.AddSpacer(3);
  addCheckBoxSection(page, L"GPU Processing", _workingCopy.find(prGp), L"Use GPU when possible.", 20);
  page.AddSpacer(3);
  addCheckBoxSection(page, L"Cache", _workingCopy.find(prMc), L"Enable Memory Cache.", 20);
  // Whatever is added below this return appears in the After Effects builds only; a section meant
  // for all builds belongs above it.
  if (!isAfterEffectsBuild(_application)) return;
  page.AddSpacer(3);
  addCheckBoxSection(page, L"Exporting", _workingCopy.find(prTf),
                     L"Automaticaly turn off Before/After view when exporting via Media Encoder.", 34);
}

void CPreferencesDialog::BuildAnalyticsPage(CGenericContainer& page) {
  page.AddSpacer(3);
  if (CFilterParamGroup* diagnostics = addSection(page, L"Diagnostics")) {
    diagnostics->AddSpacer(1);
    addLabel(*diagnostics, L"Location", kLabelWidth, 20, 3);
    // The folder's text is read once, while the page is being built.
    addLabel(*diagnostics, LogFolderText(), kLabelWidth, 20, 1);
    // The group is the button's parent for the layout, while the dialog is passed separately as
    // the target of the click.
    auto* browse = static_cast<CPushButton*>(diagnostics->Add(new COpenLocationPushButton(diagnostics, *this)));
    if (browse) {
      SetShapedFace(*browse);
      browse->SetWidth(100);
      browse->SetHorizontalAlignment(kAlignStart);
      browse->SetTooltipText(L"Open log location");
    }
  }
  if (CFilterParamGroup* sharing = addSection(page, L"Data sharing")) {
    sharing->AddSpacer(1);
    addLabel(*sharing,
             L"Help us improve your experience by allowing automatic sharing of anonymous diagnostic and usage data.",
             kLabelWidth, 34, 3);
    sharing->AddSpacer(1);
    addCheckBoxRow(*sharing, _workingCopy.find(prDc), L"Share diagnostic and usage data", 20);
    sharing->AddSpacer(1);
    // The note contains a line break and so takes at least two lines, which is why its label is 40
    // high and not 20.
    const std::wstring note = std::wstring(L"By checking this box, I agree to the privacy policy.\n") +
                              L"For more information please visit " + kPrivacyPageAddress + L".";
    addLabel(*sharing, note, kLabelWidth, 40, 7);
  }
  page.AddSpacer(1);
  // This row lies on the page itself, outside both sections, so it is added even when one of them
  // could not be made.
  if (CFilterParamGroup* row = addRow(page)) {
    row->AddSpacer(10);
    // Kept in a member, unlike the sharing box above, so that the dialog can still reach this one
    // after the page is built.
    _askAgainBox = addCheckBox(*row, _workingCopy.find(prDa));
    row->AddSpacer(10);
    addLabel(*row, L"Ask me about sharing data.", kLabelWidth, 20, 0);
  }
}

void CPreferencesDialog::BuildInterfacePage(CGenericContainer& page) {
  page.AddSpacer(3);
  if (CFilterParamGroup* theme = addSection(page, L"Color Theme")) {
    theme->AddSpacer(10);
    auto* choice =
        static_cast<CFilterDropDown*>(theme->Add(new CFilterDropDown(theme, L"Select Theme", _workingCopy.find(prTm))));
    if (choice) {
      choice->SetLeftMargin(10);
      // The slider below has the same name width and the same left margin of 10, so the two rows
      // line up; change them together. The name takes 100 of the 230 units set next.
      choice->SetNameWidth(kNameWidth);
      choice->SetWidth(230);
      choice->SetHeight(32);
      choice->SetHorizontalAlignment(kAlignStart);
      choice->SetButtonStyle(kButtonStyleShaped);
      choice->SetTextFormat(1);
      choice->SetInset(kButtonInset);
    }
    theme->AddSpacer(3);
    // Null when the entry is missing or the slider could not be added, so code that uses the
    // member has to check it.
    _brightnessSlider = addBrightnessSlider(*theme, _workingCopy.find(prBl));
    theme->AddSpacer(5);
  }
  page.AddSpacer(3);
  page.AddSpacer(3);
}
