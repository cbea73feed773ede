// Copyright Quorvane. All rights reserved.
// The system's progress bar on a control. Range and position set before the window exists
// are handed to it when it is made; later ones go to it at once. The whole 32-bit range is
// passed on, so a range past 65535 keeps its proportions.
#pragma once

#include "ui/controls/generic_control.h"

inline constexpr ControlWindowClass kProgressClass{L"msctls_progress32", 0, 0};

class CGenericProgress : public CGenericControl {
 public:
  CGenericProgress(CGenericControl* parent, const wchar_t* text) : CGenericControl(parent, text) {}

  const ControlWindowClass* GetWindowClass() const override { return &kProgressClass; }
  void CreateNativeWindow() override;
  bool IsOwnerPainted() const override { return false; }

  void SetRange(std::int32_t minimum, std::int32_t maximum);
  void SetPosition(std::int32_t position);
  std::int32_t GetPosition() const { return _position; }
  std::int32_t GetRangeMin() const { return _rangeMin; }
  std::int32_t GetRangeMax() const { return _rangeMax; }

 private:
  void SendRange();
  void SendPosition();

  std::int32_t _position = 0;
  std::int32_t _rangeMin = 0;
  std::int32_t _rangeMax = 0;
};
