// Copyright Quorvane. All rights reserved.
// The spin drop-down: two step buttons over the text area step a value back and forth
// without opening the list; and the tab drop-down, the spin drop-down a tab bar carries at
// its right end, whose list names the tabs and whose buttons scroll the tab strip.
//
// Each step button is enabled only while its step can be taken, and the arrow button while
// either can; a button with auto-repeat steps on the press and again on every repeat tick
// while it stays enabled.
#pragma once

#include "ui/dropdown/generic_drop_down.h"

class CSpinDropDown;
class CTabBar;

enum SpinDirection : int { kStepSecond = 0, kStepFirst = 1 };

class CSpinDropDownButton : public CPushButton {
 public:
  CSpinDropDownButton(CGenericControl* parent, const wchar_t* text, CSpinDropDown* owner, int direction)
      : CPushButton(parent, text), _owner(owner), _direction(direction) {}

  void SetRect(const CRect&) override {}
  void OnLButtonDown(const CPoint& point) override;
  void OnClick(const CPoint& point) override;
  void Paint(ControlDraw& draw) override;

  int GetDirection() const { return _direction; }

 private:
  void Step();

  CSpinDropDown* _owner;
  int _direction;
};

class CSpinDropDown : public CGenericDropDown {
 public:
  CSpinDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog);

  virtual void StepFirst() = 0;
  virtual void StepSecond() = 0;
  virtual bool CanStepFirst() = 0;
  virtual bool CanStepSecond() = 0;
  virtual bool CanStep() { return CanStepFirst() || CanStepSecond(); }

  void SetRect(const CRect& rect) override;
  void Enable(bool on) override;
  void Show(bool show) override;
  void OnWindowCreated() override;
  // Enables the buttons as Enable does, for the drop-down's own state.
  void UpdateButtons();

  CSpinDropDownButton* GetFirstButton() const { return _firstButton; }
  CSpinDropDownButton* GetSecondButton() const { return _secondButton; }

 private:
  void PlaceStepButton(CSpinDropDownButton& button);

  CSpinDropDownButton* _firstButton;
  CSpinDropDownButton* _secondButton;
};

class CTabDropDown : public CSpinDropDown {
 public:
  static constexpr std::int64_t kRightImage = 601;
  static constexpr std::int64_t kLeftImage = 602;
  static constexpr std::int64_t kRightImageDimmed = 611;
  static constexpr std::int64_t kLeftImageDimmed = 612;

  CTabDropDown(CGenericControl* parent, const wchar_t* captionText, CTabBar* tabBar, CGenericDialog* ownerDialog);

  // Scroll the strip right and left by the bar's step.
  void StepFirst() override;
  void StepSecond() override;
  bool CanStepFirst() override;
  bool CanStepSecond() override;
  // One row per tab (its text, its index as data), the current tab's row selected.
  void UpdateList() override;
  // Selects the chosen tab and scrolls it into view.
  void OnItemChosen(TreeItem* item, bool final) override;

 private:
  CTabBar* _tabBar;
};
