// Copyright Quorvane. All rights reserved.
// The window-less numeric field of a slider row: caret, selection, clipboard and typing over
// the bound value. It keeps no text of its own: the text is formatted from the value each
// time, every edit becomes a new value at once, and an edit whose value lies outside the
// holder's limits is dropped (the caret goes back, nothing is written). The owner forwards
// paint, mouse, cursor and key events and tells its holder when the value changed.
//
// Typed text is read in 64 bits, saturating, before the range check, so no digit string can
// wrap around into the limits. A blinking caret is shared by every live box through one
// process-wide timer. UI thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ui/values/value_component.h"
#include "util/timer.h"

class CValueEditBox;

// Flips the caret of every focused box twice a second. One exists while any box does.
class CValueEditBoxTimer : public qv::util::CTimer {
 public:
  static constexpr std::uint32_t kPeriod = 500;

  ~CValueEditBoxTimer() override = default;
  void OnTimer() override;

  std::set<CValueEditBox*> boxes;  // not owned
};

class CValueEditBox : public CValueComponent {
 public:
  // The longest text an edit may produce.
  static constexpr std::size_t kMaxTextLength = 20;

  CValueEditBox(CGenericControl* owner, CValueHolder* holder);
  ~CValueEditBox();

  virtual bool GetShowAutoForZero() const { return _showAutoForZero; }
  virtual void SetShowAutoForZero(bool show) { _showAutoForZero = show; }
  // The value as text into `buffer` (`size` characters with the terminating zero), cut to
  // fit: plain for display kinds 0 and 1, with "+" before positive values for 2 and 3,
  // empty for any other kind.
  virtual void FormatValue(wchar_t* buffer, std::size_t size);
  // The caret index for a point at `x` by the character edges of the last paint.
  virtual int GetCharIndexAt(int x) const;

  void Paint(ControlDraw& draw) override;
  void OnLButtonDown(const CPoint& point) override;
  void OnMouseDrag(const CPoint& point) override;
  void OnLButtonUp(const CPoint&) override { _selecting = false; }
  bool OnSetCursor(const CPoint& point) override;
  // Digits, signs, Delete, Backspace, Ctrl+C/X/V and Home/End/Left/Right (with Shift: select).
  bool OnKeyDown(std::uint32_t key) override;

  int GetCaret() const { return _caret; }
  // -1: no selection.
  int GetAnchor() const { return _anchor; }
  bool GetCaretFlag() const { return _caretFlag; }
  void SetCaretFlag(bool flag) { _caretFlag = flag; }
  // The edges as last painted, for the owner's hit tests and for tests.
  void SetCharEdges(const std::vector<int>& edges);

 private:
  // The selected range [first, last) of the text; empty when there is none.
  struct Range {
    std::size_t first = 0;
    std::size_t last = 0;
    bool empty() const { return first == last; }
  };
  std::wstring ValueText();
  Range Selection(std::size_t length) const;
  // Removes the selection from `text` and puts the caret at its start.
  void DeleteSelection(std::wstring& text);
  // Accepts `value` when within the limits (written, caret flag set) or puts the caret back.
  void Commit(std::int64_t value, int caretBefore);
  void PaintFocused(ControlDraw& draw, const CRect& field, const std::wstring& text);
  void MeasureEdges(const std::wstring& text, int right);
  enum class Edit { kNone, kUnchanged, kValue };
  // An edit case of the key table: not one, handled without a change, or a new `value`
  // made from `text` as edited.
  Edit EditKey(std::uint32_t key, std::wstring& text, std::int64_t& value);
  bool MoveKey(std::uint32_t key, std::size_t length);

  bool _showAutoForZero = false;
  int _caret = 0;
  int _anchor = -1;
  // The left edge of each character, then the text's right end five times.
  std::array<int, 255> _edges{};
  int _edgeCount = 0;
  bool _caretFlag = false;
  bool _selecting = false;
};
