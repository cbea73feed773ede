// Copyright Quorvane. All rights reserved.
// The installer's own element controls: a read-only text box (the list of plug-ins a run
// will install or remove), an image box (the logo and the status image) and a rich-text
// view (the licence agreement). Each is an element-layer control whose backer is a toolkit
// control; a panel makes them like the layer's own controls:
//   panel.make<TextControl>(multiLine), panel.make<StaticBox>(), panel.make<RTFControl>().
// They use the control operations of the layer (stored sizes, hidden and disabled flags).
#pragma once

#include <string>

#include "ui/elements/element.h"
#include "ui/labels/static_box.h"
#include "ui/labels/text_box.h"
#include "ui/messages/rich_text_view.h"

namespace ux2 {

class TextControl : public Control {
 public:
  static constexpr int kFont = 4;  // the 16-pixel regular face

  // Read-only and without password in the 16-pixel face; a multi-line box scrolls both
  // ways and has a vertical scroll bar. Text can be selected and copied, not typed.
  class BackerText : public CTextBox {
   public:
    BackerText(CGenericControl* parent, bool multiLine);
    TextControl* element = nullptr;  // not owned
  };

  using Backer = BackerText;
  static Backer* make_backer(CGenericContainer* group, bool multiLine) { return new BackerText(group, multiLine); }
  BackerText* text_backer() const { return static_cast<BackerText*>(_backer); }
};

class StaticBox : public Control {
 public:
  // Images the installer shows in it.
  static constexpr int kLogoImage = 203;
  static constexpr int kSuccessImage = 901;
  static constexpr int kFailureImage = 902;

  // Its background, and the image when it has one: centred, scaled down to fit keeping its
  // shape. An id that names no image draws nothing more.
  class BackerStaticBox : public CStaticBox {
   public:
    explicit BackerStaticBox(CGenericControl* parent) : CStaticBox(parent, 0) {}
    StaticBox* element = nullptr;  // not owned
  };

  using Backer = BackerStaticBox;
  static Backer* make_backer(CGenericContainer* group) { return new BackerStaticBox(group); }
  BackerStaticBox* image_backer() const { return static_cast<BackerStaticBox*>(_backer); }
};

class RTFControl : public Control {
 public:
  // A read-only view of an RTF resource of the program, every paragraph indented by 128
  // twips at both ends, all at 3/4 of the sizes the document gives, from its top. A name
  // given before the window exists is shown when it is made; a name that names no resource
  // leaves the view empty.
  class BackerRTF : public CRichTextView {
   public:
    static constexpr int kIndent = 128;  // twips
    explicit BackerRTF(CGenericControl* parent) : CRichTextView(parent, L"") {}
    void CreateNativeWindow() override;
    void load_rtf(const std::string& name);
    const std::string& resource_name() const { return _name; }
    RTFControl* element = nullptr;  // not owned

   private:
    void show();
    std::string _name;
  };

  using Backer = BackerRTF;
  static Backer* make_backer(CGenericContainer* group) { return new BackerRTF(group); }
  BackerRTF* rtf_backer() const { return static_cast<BackerRTF*>(_backer); }
};

// The document with every font size at `numerator`/`denominator`, rounded, and never below
// one half point; indents scale the same way (truncated).
RichTextDocument zoomed(RichTextDocument document, int numerator, int denominator);
// The document with every paragraph indented by `twips` at both ends.
RichTextDocument indented(RichTextDocument document, int twips);

}  // namespace ux2
