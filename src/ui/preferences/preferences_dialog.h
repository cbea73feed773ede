// Copyright Quorvane. All rights reserved.
// The Preferences dialog: the user's preferences (GPU use, memory cache, the Media Encoder
// export option of the After Effects builds, the diagnostics log location, data sharing and
// the colour theme) on three tab pages, "General", "Analytics" and "Interface".
//
// The dialog edits a working copy of the application's preferences, to whose entries its
// controls are bound; OK hands the edited entries back to the application and saves the
// preference file, Cancel drops them, "Reset" brings the working copy back to what the
// application holds now. Because controls hold the addresses of the working entries, the
// working copy is never emptied or regrown once the pages exist: a refill assigns every
// entry in place. UI thread only; the dialog owns its control tree and the working copy.
#pragma once

#include <string_view>

#include "app/preferences.h"
#include "ui/dialogs/toolkit_dialog.h"

class CFakeWindow;
class CFilterParamGroup;
class CTabBar;
class CVideoApplication;

class CPreferencesDialog : public CToolkitDialog {
 public:
  static constexpr int kClientWidth = 480;
  static constexpr int kClientHeight = 480;
  static constexpr int kPageHeight = 370;

  explicit CPreferencesDialog(CVideoApplication& application);
  ~CPreferencesDialog() override;

  // The toolkit's initialisation, the first page, then 480 by 480 centred and the layout.
  void OnInitDialog() override;
  // The content group with the pages, then OK, Cancel and "Reset" in the button bar.
  void BuildContents() override;
  // Any change of a bound value: the enabled states that depend on other values follow.
  void OnValueChanged(int source, int redraw, int now) override;
  // Copies every working entry over its twin in a fresh copy of the application's
  // preferences, hands that to the application and saves the file.
  bool OnOK() override;
  bool OnCancel(bool fromClose) override;

  // The working copy back to the application's current values, entry by entry.
  void ResetToApplication();
  // The log folder with every backslash turned into a slash: shown on the "Analytics" page
  // and where "Browse" opens the folder picker.
  static std::wstring LogFolderText();
  // Opens the folder picker at the log folder over this dialog.
  void OpenLogFolder();

  CPreferences& GetWorkingCopy() { return _workingCopy; }
  CTabBar* GetTabBar() const { return _tabBar; }
  CGenericControl* GetBrightnessSlider() const { return _brightnessSlider; }
  CGenericControl* GetAskAgainBox() const { return _askAgainBox; }

 private:
  // Fills the working copy from the application: whole while it is empty (before any
  // control is bound), else each working entry from its twin, in place.
  void RefillWorkingCopy();
  void BuildPages(CFilterParamGroup& content);
  void BuildGeneralPage(CGenericContainer& page);
  void BuildAnalyticsPage(CGenericContainer& page);
  void BuildInterfacePage(CGenericContainer& page);
  // The current value of a working entry; 0 when it is missing.
  std::int32_t WorkingValue(std::int64_t id);
  void Refresh();
  void RepaintOwnerWindow();

  CVideoApplication& _application;
  CTabBar* _tabBar = nullptr;
  CPreferences _workingCopy;
  CGenericControl* _brightnessSlider = nullptr;
  CGenericControl* _askAgainBox = nullptr;
};

// Runs the Preferences dialog modally over `owner` (null: over the active window) with the
// title; what the user chose is applied and saved by the dialog itself.
void runPreferencesDialogModal(CVideoApplication& application, CFakeWindow* owner, std::wstring_view title);
