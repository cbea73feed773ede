// Copyright Quorvane. All rights reserved.
// The About dialog's own controls: the four push buttons that open what the dialog leads
// to, and the logo box that ignores clicks. Each button acts on the About dialog it lies in
// and does nothing outside one.
#pragma once

#include "ui/buttons/push_button.h"
#include "ui/labels/static_box.h"

// Opens the maker's home page in the browser; a page that cannot be opened is ignored.
class CUpdatesPushButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnClick(const CPoint& point) override;
};

// Shows the licence agreement, view only, over the About dialog.
class CLicenseAgreementPushButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnClick(const CPoint& point) override;
};

// Runs the application's Preferences dialog. An About dialog that keeps its owner enabled
// stays open behind it and is repainted afterwards, so a new theme shows at once; any
// other About dialog ends with OK first.
class CPrefPushButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnClick(const CPoint& point) override;
};

// Runs the system-information dialog over the About dialog, which stays disabled until it
// closes.
class CSysInfoPushButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnClick(const CPoint& point) override;
};

// The logo: an image box on which a click does nothing.
class CStaticBoxEx : public CStaticBox {
 public:
  using CStaticBox::CStaticBox;
  void OnLButtonUp(const CPoint&) override {}
};
