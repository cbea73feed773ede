// Copyright Quorvane. All rights reserved.
// The dialogs the application opens (the About and Settings dialog, the Preferences dialog
// and the "Data Collection" question) and the host-window enabling around them, as one
// small interface installed on the application.
//
// The application decides when each dialog runs, who owns it and what is done with the
// answers; an implementation only runs a dialog modally and reports how it ended. Every
// operation is called on the host's user-interface thread and blocks until the dialog has
// ended. This base stands for a system without a display, which is what the application
// gets while no implementation is installed: it shows nothing (the About and Preferences
// dialogs end at once, the question reports that it was not asked) and enables no window.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window/window_handle.h"

class CVideoApplication;

// The owner of the application's modal dialogs while the About dialog runs. It stands for
// the host's window: its handle is the host's, and it has no window of its own.
class CFakeWindow {
 public:
  explicit CFakeWindow(qv::platform::WindowHandle handle) : _handle(handle) {}

  qv::platform::WindowHandle windowHandle() const { return _handle; }

 private:
  qv::platform::WindowHandle _handle;
};

// What the "Data Collection" question starts with and what it leaves behind.
struct DataCollectionQuestion {
  // The requested size in logical units.
  float width = 450.0f;
  float height = 200.0f;
  // The state of the check box "Ask about sharing data." (the dialog's answer "A"):
  // 1 ticked, 0 unticked. The dialog leaves the box's final state here.
  std::int32_t askAgain = 1;
};

// How the "Data Collection" question ended.
enum class DataCollectionAnswer {
  yes,       // the user agreed
  no,        // the user declined, or closed the dialog
  notAsked,  // no dialog could be shown: the user gave no answer
};

class ApplicationDialogs {
 public:
  virtual ~ApplicationDialogs() = default;

  // The About and Settings dialog over `owner` (null: no owner), with a fixed frame. Its
  // pages may open the Preferences dialog through the application.
  virtual void runAboutDialog(CVideoApplication& application, CFakeWindow* owner,
                              std::wstring_view title);

  // The Preferences dialog over `owner`, with a fixed frame. It edits a copy taken with
  // copyPreferences; on OK it hands the edited copy to setPreferences and calls
  // savePreferences.
  virtual void runPreferencesDialog(CVideoApplication& application, CFakeWindow* owner,
                                    std::wstring_view title);

  // The "Data Collection" question over `owner`, with a fixed frame and the buttons "Yes"
  // and "No". Yes only when the user pressed "Yes".
  virtual DataCollectionAnswer runDataCollectionQuestion(CVideoApplication& application,
                                                         CFakeWindow* owner,
                                                         std::wstring_view title,
                                                         DataCollectionQuestion& question);

  // Enables or disables a host window (never called with a null handle).
  virtual void enableHostWindow(qv::platform::WindowHandle window, bool enable);
};
