// Copyright Quorvane. All rights reserved.
// The dialog an installation or uninstallation runs in: it shows what is being done and,
// once its window is there, runs the driver on the user-interface thread from a one-shot
// 100 ms timer, so that the texts are on screen before the work starts. It keeps the
// driver's result and closes itself; the wizard then reads the result. Its Close button is
// disabled throughout: a run cannot be stopped halfway. While the driver runs the loop
// takes no messages, so the dialog shows what it painted before and ignores input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "installer/engine/drivers.h"
#include "ui/elements/element_dialog.h"
#include "util/timer.h"

namespace installer {

struct WaitingResult {
  std::int32_t code = 0;             // 0 until a run has finished
  std::vector<std::wstring> failed;  // titles of failed plug-ins; empty for uninstallations
};

enum class WaitingMode : std::int32_t { Installation = 0, Uninstallation = 1 };

// Runs one driver with the wizard's choice.
using RunDriver = std::function<WaitingResult(WaitingMode, const CategoryStates&, const PluginSelection&)>;
// The engine's install or uninstall driver by the mode.
WaitingResult runEngineDriver(WaitingMode mode, const CategoryStates& states, const PluginSelection& selection);

class WaitingDialog : public ux2::Dialog {
 public:
  static constexpr std::uint32_t kStartDelay = 100;  // milliseconds from the window to the run
  static constexpr float kWidth = 500.0f;
  static constexpr float kHeight = 250.0f;

  WaitingDialog(CApplication* application, WaitingMode mode, CategoryStates states, PluginSelection selection,
                RunDriver run = runEngineDriver);

  // The two lines of text and the disabled Close button; false (nothing built) without a
  // root group or with nothing to run (an empty map).
  bool construct() override;
  // Arms the run once the window exists.
  void on_shown() override;

  const WaitingResult& result() const { return _result; }

 private:
  // The timer's one tick: stops it, runs the driver, keeps the result and ends the dialog.
  void run();
  bool hasWork() const { return !_states.empty() && !_selection.empty(); }

  qv::util::CTimer _timer;
  WaitingResult _result;
  WaitingMode _mode;
  CategoryStates _states;
  PluginSelection _selection;
  RunDriver _run;
};

}  // namespace installer
