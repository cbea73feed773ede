// Copyright Quorvane. All rights reserved.
#include "app/application_dialogs.h"

void ApplicationDialogs::runAboutDialog(CVideoApplication&, CFakeWindow*, std::wstring_view) {}

void ApplicationDialogs::runPreferencesDialog(CVideoApplication&, CFakeWindow*,
                                              std::wstring_view) {}

bool ApplicationDialogs::runDataCollectionQuestion(CVideoApplication&, CFakeWindow*,
                                                   std::wstring_view, DataCollectionQuestion&) {
  return false;
}

void ApplicationDialogs::enableHostWindow(qv::platform::WindowHandle, bool) {}
