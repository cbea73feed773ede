// Copyright Quorvane. All rights reserved.
#include "app/application_dialogs.h"

void ApplicationDialogs::runAboutDialog(CVideoApplication&, CFakeWindow*, std::wstring_view) {}

void ApplicationDialogs::runPreferencesDialog(CVideoApplication&, CFakeWindow*,
                                              std::wstring_view) {}

DataCollectionAnswer ApplicationDialogs::runDataCollectionQuestion(CVideoApplication&,
                                                                   CFakeWindow*,
                                                                   std::wstring_view,
                                                                   DataCollectionQuestion&) {
  // Differs from `no`, which would count as the user declining. The question is left untouched, so
  // askAgain keeps the value the caller passed in.
  return DataCollectionAnswer::notAsked;
}

// Enabling and disabling are both ignored, so the window's state stays as it was.
void ApplicationDialogs::enableHostWindow(qv::platform::WindowHandle, bool) {}
