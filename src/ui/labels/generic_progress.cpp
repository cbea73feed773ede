// Copyright Quorvane. All rights reserved.
#include "ui/labels/generic_progress.h"

#include "platform/window/messages.h"
#include "platform/window/message_loop.h"

// Keeps range and position in the object and sends them to the native bar once, when its window is
// first made; calls that find a window already there send nothing.
void CGenericProgress::CreateNativeWindow() {
  const bool hadWindow = HasWindow();
  CGenericControl::CreateNativeWindow();
  if (hadWindow || !HasWindow()) return;
  // The range goes first, because the bar limits a position to the range it has at that moment.
  SendRange();
  SendPosition();
}

void CGenericProgress::SetRange(std::int32_t minimum, std::int32_t maximum) {
  _rangeMin = minimum;
  _rangeMax = maximum;
  if (HasWindow()) SendRange();
}

void CGenericProgress::SetPosition(std::int32_t position) {
  _position = position;
  if (HasWindow()) SendPosition();
}

void CGenericProgress::SendRange() {
  qv::platform::sendMessage(NativeWindow(), qv::platform::PBM_SETRANGE32, static_cast<std::uint32_t>(_rangeMin),
                            _rangeMax);
}

void CGenericProgress::SendPosition() {
  qv::platform::sendMessage(NativeWindow(), qv::platform::PBM_SETPOS, static_cast<std::uint32_t>(_position), 0);
}
