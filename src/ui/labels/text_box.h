// Copyright Quorvane. All rights reserved.
// The system's edit control on a control: password, multi-line (the default) and
// read-only, chosen before the window is made, and an optional buffer of the caller's that
// CopyTextToBuffer fills from the window's text.
#pragma once

#include "ui/controls/generic_control.h"

class CTextBox : public CGenericControl {
 public:
  CTextBox(CGenericControl* parent, const wchar_t* text) : CGenericControl(parent, text) {}

  // "EDIT" with the style of the flags: a password box, else a multi-line or a one-line
  // box, each read-only or not.
  const ControlWindowClass* GetWindowClass() const override;
  // Read-only is applied again once the window exists.
  void CreateNativeWindow() override;
  bool IsOwnerPainted() const override { return false; }
  bool IsTabStop() const override { return true; }
  bool AcceptsMouse() const override { return true; }

  virtual bool GetPassword() const { return _password; }
  virtual void SetPassword(bool password) { _password = password; }
  virtual bool GetMultiLine() const { return _multiLine; }
  virtual void SetMultiLine(bool multiLine) { _multiLine = multiLine; }
  virtual bool GetReadOnly() const { return _readOnly; }
  virtual void SetReadOnly(bool readOnly) { _readOnly = readOnly; }
  // The window's text, at most size - 1 characters and a terminating zero; nothing is
  // written for a size below 1 or without a window.
  virtual void ReadText(wchar_t* buffer, int size) const;
  // Not owned; `capacity` in characters.
  virtual void SetBuffer(wchar_t* buffer, int capacity);
  virtual wchar_t* GetBuffer() const { return _boundBuffer; }
  // Reads the text into the bound buffer (size capacity - 1); nothing without one.
  void CopyTextToBuffer();

 private:
  bool _password = false;
  bool _multiLine = true;
  bool _readOnly = false;
  wchar_t* _boundBuffer = nullptr;
  int _boundCapacity = 0;
};
