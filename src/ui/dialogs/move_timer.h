// Copyright Quorvane. All rights reserved.
// The dialog's move timer: 500 ms after a dialog is moved or resized, it looks whether the
// controls that draw in the monitor's colours now lie on another monitor. A move or resize
// while it runs does not restart it, and it fires once per start.
#pragma once

#include "util/timer.h"

class CToolkitDialog;

class CDialogMoveTimer : public qv::util::CTimer {
 public:
  static constexpr std::uint32_t kDelay = 500;

  explicit CDialogMoveTimer(CToolkitDialog* dialog) : _dialog(dialog) {}

  virtual CToolkitDialog* GetDialog() const { return _dialog; }
  virtual void SetDialog(CToolkitDialog* dialog) { _dialog = dialog; }
  // The monitor check with notification, then the timer stops.
  void OnTimer() override;

 private:
  CToolkitDialog* _dialog;  // not owned
};
