// Copyright Quorvane. All rights reserved.
// The "Data Collection" question as the application's dialog interface runs it: the element
// dialog ux2::MessageDialog over the host's window, its answer turned into the
// application's terms.
#pragma once

#include <string_view>

#include "app/application_dialogs.h"

namespace ux2 {

// Shows the question modally over `owner` (null: no owner) with the title; the box "Ask
// about sharing data." starts in the state `question.askAgain` holds and its final state is
// left there. Yes only for the "Yes" button; "No", Escape and the close box give no; a dialog
// that could not be shown or that ended without any answer from the user (no display) gives
// notAsked and leaves `question` as it was.
DataCollectionAnswer runDataCollectionQuestionDialog(CVideoApplication& application, CFakeWindow* owner,
                                                     std::wstring_view title, DataCollectionQuestion& question);

}  // namespace ux2
