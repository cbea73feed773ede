// Copyright Quorvane. All rights reserved.
// What the drop-down tests share: a dialog whose controls have their windows (so the popup
// exists and texts are measured), drop-downs filled with rows, and the screen described
// by the test: one monitor with a chosen work area at a chosen pixels-per-inch.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "ui/dropdown/edit_drop_down.h"
#include "ui/dropdown/spin_drop_down.h"
#include "../values/values_fixture.h"

namespace qv::ui_test {

// A combo that records what its list told it.
class RecordingCombo : public CComboDropDown {
 public:
  RecordingCombo(CGenericControl* parent, const wchar_t* caption) : CComboDropDown(parent, caption, nullptr) {}
  void OnItemChosen(TreeItem* item, bool final) override {
    chosen.push_back(final);
    CComboDropDown::OnItemChosen(item, final);
  }
  std::vector<bool> chosen;
};

// A table case's name as a test name: its spaces become underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
}

inline void AddRows(CTreeControl& list, const std::vector<std::wstring>& texts) {
  for (const std::wstring& text : texts) list.GetRoot().AddChild(text.c_str(), 0);
}

inline std::vector<std::wstring> RowTexts(CTreeControl& list) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < list.GetRoot().GetChildCount(); ++i) texts.push_back(list.GetRoot().GetChild(i)->GetText());
  return texts;
}

inline std::wstring SelectedRow(const CTreeControl& list) {
  return list.GetSelection() ? list.GetSelection()->GetText() : L"-";
}

class DropDownTest : public ValueControlTest {
 protected:
  void TearDown() override {
    qv::platform::setScreen({});
    ValueControlTest::TearDown();
  }
  // One monitor of 1920 x 1080 with the given work area, at `dpi`.
  static void useScreen(const qv::platform::Rect& workArea, int dpi) {
    qv::platform::ScreenDescription screen;
    screen.monitors.push_back({{0, 0, 1920, 1080}, workArea});
    screen.dpiX = dpi;
    screen.dpiY = dpi;
    qv::platform::setScreen(screen);
    UpdateDpiScaleFromScreen();
  }
  template <class DropDown, class... Args>
  DropDown* addDropDown(const CRect& rect, Args&&... args) {
    auto* dropDown = add<DropDown>(rect, std::forward<Args>(args)...);
    dialog->CreateChildren(false);
    return dropDown;
  }
  RecordingCombo* addCombo(const CRect& rect, const std::vector<std::wstring>& rows, const wchar_t* caption = L"") {
    auto* combo = addDropDown<RecordingCombo>(rect, caption);
    AddRows(*combo->GetList(), rows);
    return combo;
  }
  static qv::platform::Rect popupRect(CGenericDropDown& dropDown) {
    return qv::platform::getWindowRect(dropDown.GetPopup().GetDialogWindow());
  }
  static bool popupVisible(CGenericDropDown& dropDown) {
    return qv::platform::isWindowVisible(dropDown.GetPopup().GetDialogWindow());
  }
};

}  // namespace qv::ui_test
