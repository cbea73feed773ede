// Copyright Quorvane. All rights reserved.
// A window-less text drawn inside its owner control: the names and units of the value-bound
// controls. Without a text of its own it shows the owner's text (and follows its changes);
// without a format of its own it aligns like the owner.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/control_component.h"

class CLabel : public CControlComponent {
 public:
  // The format that defers to the owner's.
  static constexpr std::int32_t kOwnerFormat = -1;

  explicit CLabel(CGenericControl* owner) : CControlComponent(owner) {}
  virtual ~CLabel() = default;

  // One line, vertically centred on the text's height, in the owner's font; the text colour
  // is lightened while the owner is hovered, and disabled while the owner is.
  void Paint(ControlDraw& draw) override;
  const std::wstring* GetOwnerText() const override;
  std::uint32_t GetOwnerTextFormat() const override;

  const std::wstring* GetText() const { return GetOwnerText(); }
  std::uint32_t GetTextFormat() const { return GetOwnerTextFormat(); }
  // Null empties it.
  virtual void SetText(const wchar_t* text) { _text = text ? text : L""; }
  // 0 left, 1 centred, 2 right; -1 the owner's.
  virtual void SetTextFormat(std::int32_t format) { _textFormat = format; }

 private:
  std::wstring _text;
  std::int32_t _textFormat = kOwnerFormat;
};
