// Copyright Quorvane. All rights reserved.
#include "installer/app/waiting_dialog.h"

#include <utility>

#include "ui/draw/control_draw.h"

namespace installer {

namespace {

// Lays out a two-line message above a disabled button, then runs the supplied driver once. Control
// passes from construct(), which builds the controls, to on_shown(), which arms the timer, and on
// to run(), which stores the result and closes. With an empty choice nothing is built and the
// timer is not started.
constexpr float kMargin = 20.0f;
constexpr float kTextWidth = 450.0f;
constexpr float kTextHeight = 30.0f;
constexpr int kBoldFont = 6;
constexpr int kDefaultFont = 1;

struct Texts {
  const wchar_t* first;
  const wchar_t* second;
};

Texts textsFor(WaitingMode mode) {
  if (mode == WaitingMode::Installation) {
    return {L"Installing selected plugins.", L"Please wait until installation complete."};
  }
  return {L"Uninstalling selected plugins.", L"Please wait until uninstallation complete."};
}

// A centred line between two flexible spacers.
void addCentredLine(ux2::Stack& column, const wchar_t* text, int font, bool wrapped) {
  ux2::Stack* row = column.make<ux2::Stack>(ux2::kHorizontal);
  row->make<ux2::Blank>();
  ux2::Label* label = row->make<ux2::Label>(std::wstring(text));
  // Without a backer the label keeps its default font and alignment, but still gets the fixed size
  // below.
  if (ux2::Label::BackerLabel* backer = label->label_backer()) {
    backer->SetFontIndex(font);
    backer->SetTextFormat(kAlignCenter);
    backer->SetMultiline(wrapped);
  }
  label->set_fixed_width(kTextWidth);
  label->set_fixed_height(kTextHeight);
  row->make<ux2::Blank>();
}

}  // namespace

// The meaning of the code depends on the mode: an installation gives 1 or 0, while an
// uninstallation gives the UninstallResult value, so 2 means that something remains.
WaitingResult runEngineDriver(WaitingMode mode, const CategoryStates& states, const PluginSelection& selection) {
  if (mode == WaitingMode::Installation) {
    InstallResult result = installPlugins(states, selection);
    return {result.code, std::move(result.failed)};
  }
  return {static_cast<std::int32_t>(uninstallPlugins(states, selection)), {}};
}

WaitingDialog::WaitingDialog(CApplication* application, WaitingMode mode, CategoryStates states,
                             PluginSelection selection, RunDriver run)
    : ux2::Dialog(application),
      _mode(mode),
      _states(std::move(states)),
      _selection(std::move(selection)),
      _run(std::move(run)) {
  backer().requested_size = {kWidth, kHeight};
}

bool WaitingDialog::construct() {
  const std::shared_ptr<ux2::Group>& root = backer().root();
  ux2::Stack* content = root ? root->content().get() : nullptr;
  // Tested before the first control is made, so a false return leaves the content untouched.
  if (!content || !hasWork()) return false;
  const Texts texts = textsFor(_mode);

  ux2::Stack* text = content->make<ux2::Stack>(ux2::kVertical);
  text->make_own_group();
  text->make<ux2::Blank>();
  ux2::Stack* row = text->make<ux2::Stack>(ux2::kHorizontal);
  // The left gap is 20 * 0.125 = 2.5, so with the 450 text and the right gap of 20 the row takes
  // 472.5 of the requested width of 500.
  row->make<ux2::Blank>(kMargin * 0.125f);
  ux2::Stack* lines = row->make<ux2::Stack>(ux2::kVertical);
  row->make<ux2::Blank>(kMargin);
  text->make<ux2::Blank>(kMargin * 4);
  text->make<ux2::Blank>();

  addCentredLine(*lines, texts.first, kBoldFont, false);
  lines->make<ux2::Blank>(5.0f);
  addCentredLine(*lines, texts.second, kDefaultFont, true);
  lines->make<ux2::Blank>(kMargin);
  lines->make<ux2::Blank>();
  lines->make<ux2::Blank>(kMargin);

  content->make<ux2::Blank>(kMargin);
  ux2::Stack* buttons = content->make<ux2::Stack>(ux2::kHorizontal);
  buttons->make<ux2::Blank>();
  ux2::Button* close = buttons->make<ux2::Button>(std::wstring(L"Close"));
  close->set_fixed_width(80.0f);
  close->set_fixed_height(28.0f);
  close->set_disabled(true);
  // The element and its backing control each have their own enabled state, so both are switched
  // off.
  if (CGenericControl* backer = close->backer()) backer->Enable(false);
  buttons->make<ux2::Blank>(kMargin);
  content->make<ux2::Blank>(kMargin);
  return true;
}

void WaitingDialog::on_shown() {
  if (!hasWork()) return;
  // The timer is the dialog's own and goes with it, so its tick never outlives the dialog.
  _timer.SetCallback([this] { run(); });
  _timer.Start(kStartDelay);
}

void WaitingDialog::run() {
  // Stopped before the driver call, so that no later tick can start a second run.
  _timer.Stop();
  // Stored before close(), because the result is read once the dialog has ended.
  _result = _run(_mode, _states, _selection);
  close();
}

}  // namespace installer
