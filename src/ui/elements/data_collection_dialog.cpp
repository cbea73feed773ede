// Copyright Quorvane. All rights reserved.
#include "ui/elements/data_collection_dialog.h"

#include <optional>
#include <string>

#include "app/video_application.h"
#include "ui/dialogs/fake_window.h"
#include "ui/elements/message_dialog.h"

namespace ux2 {

DataCollectionAnswer runDataCollectionQuestionDialog(CVideoApplication& application, CFakeWindow* owner,
                                                     std::wstring_view title, DataCollectionQuestion& question) {
  MessageDialog dialog(&application);
  dialog.backer().requested_size = {question.width, question.height};
  dialog.results[MessageDialog::askAgainKey()] = question.askAgain;
  std::optional<CFakeWindowDialog> ownerDialog;
  if (owner) ownerDialog.emplace(&application, *owner);
  const bool yes = dialog.show_modal(ownerDialog ? &*ownerDialog : nullptr, std::wstring(title));
  // Without a display the loop runs out of input before anybody answered: nothing was
  // asked, so nothing may be taken as the user's "No".
  if (!dialog.backer().answered()) return DataCollectionAnswer::notAsked;
  question.askAgain = dialog.ask_again();
  return yes ? DataCollectionAnswer::yes : DataCollectionAnswer::no;
}

}  // namespace ux2
