// Copyright Quorvane. All rights reserved.
// What a button paints: the face's primitives and colours for each style and state, the
// face rectangle, the text as drawn (capitals, colour, rectangle) and the image boxes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "button_fixture.h"
#include "recording_draw.h"
#include "ui/buttons/push_button.h"

namespace qv::ui_test {
namespace {

// Short names for the toolkit's own lighter and darker steps. The tables below can then say which
// steps lead to a colour, as in L(D(T)), without fixing how large a step is.
ColorWord L(ColorWord c) { return ControlDraw::Lighten(c); }
ColorWord D(ColorWord c) { return ControlDraw::Darken(c); }

// A button of 100 x 30 logical units with its window, at 96 dpi.
class ButtonPaintTest : public ButtonTest {
 protected:
  // Adds the button as a child of the dialog and creates its window. Tests that make one button
  // per case remove it with DeleteChildAt(0), which relies on there being no other child. The
  // button class needs a constructor taking parent, text and rectangle.
  template <class Button = TestButton>
  Button* make(const wchar_t* text = L"Go") {
    auto* button = static_cast<Button*>(dialog->Add(new Button(dialog, text, CRect{10, 10, 110, 40})));
    dialog->CreateChildren(false);
    return button;
  }
  // Paints once into a fresh recording, so the counts in a test cover that one paint. The
  // recording is handed back because the tests also ask it for the theme's colours. A depth other
  // than 0 would mean that the paint began a buffer without ending it.
  std::unique_ptr<RecordingDraw> paint(CGenericButton& button) {
    auto draw = std::make_unique<RecordingDraw>(&button);
    button.Paint(*draw);
    EXPECT_EQ(draw->bufferDepth, 0);
    return draw;
  }
};

// Gives the push button the three-argument constructor that make() calls.
class PushForTest : public CPushButton {
 public:
  PushForTest(CGenericControl* parent, const wchar_t* text, const CRect& rect) : CPushButton(parent, text) {
    SetRect(rect);
  }
};

// The tables fill this by position, and what they leave out keeps its default: {} is a plain
// enabled button, {false, true, true} is pressed and checked and still enabled, and only a fourth
// false disables it.
struct FaceState {
  bool hovered = false;
  bool pressed = false;
  bool checked = false;
  bool enabled = true;
};

// The pressed state is the dialog's capture and not a property of the button. It is only set here,
// never cleared, so the caller has to reset the capture before it deletes the button.
void apply(CGenericDialog& dialog, TestButton& button, const FaceState& s) {
  button.SetHoverFlag(s.hovered);
  if (s.pressed) dialog.SetCaptureControl(&button);
  button.checked = s.checked;
  button.Enable(s.enabled);
}

// Fill and outline of the round and shaped faces, from the background B, the text colour T
// and the theme's roles.
struct FaceCase {
  const char* what;
  int style;
  FaceState state;
  ColorWord override;
  // The expected colours are functions because they depend on the theme of the recording, which
  // exists only once the case has been painted.
  std::function<ColorWord(ControlDraw&, ColorWord B, ColorWord T)> fill;
  std::function<ColorWord(ControlDraw&, ColorWord B, ColorWord T)> outline;
};

TEST_F(ButtonPaintTest, RoundAndShapedFaceColours) {
  // The table shows which input wins. Disabled faces use the theme's face colours whatever T and B
  // are, with the checked face colour if checked. An override replaces the round fill even while
  // pressed. Hovering fills a shaped face with D(T) but changes only the outline of a round one,
  // while pressing lightens the round face and leaves the shaped one at B.
  const FaceCase cases[] = {
      {"round, plain", 3, {}, kNoColorOverride, [](ControlDraw&, ColorWord B, ColorWord) { return B; },
       [](ControlDraw& d, ColorWord, ColorWord) { return L(d.GetFaceLightColor()); }},
      {"round, pressed and checked", 3, {false, true, true}, kNoColorOverride,
       [](ControlDraw&, ColorWord, ColorWord T) { return D(T); },
       [](ControlDraw&, ColorWord, ColorWord T) { return L(D(T)); }},
      {"round, checked", 3, {false, false, true}, kNoColorOverride, [](ControlDraw&, ColorWord, ColorWord T) { return T; },
       [](ControlDraw&, ColorWord, ColorWord T) { return D(D(T)); }},
      {"round, pressed", 3, {false, true, false}, kNoColorOverride,
       [](ControlDraw&, ColorWord B, ColorWord) { return L(B); },
       [](ControlDraw&, ColorWord B, ColorWord) { return L(L(B)); }},
      {"round, hovered", 3, {true, false, false}, kNoColorOverride, [](ControlDraw&, ColorWord B, ColorWord) { return B; },
       [](ControlDraw&, ColorWord, ColorWord T) { return L(T); }},
      {"round, disabled and checked", 3, {false, false, true, false}, kNoColorOverride,
       [](ControlDraw& d, ColorWord, ColorWord) { return D(d.GetCheckedFaceColor()); },
       [](ControlDraw& d, ColorWord, ColorWord) { return d.GetCheckedFaceColor(); }},
      {"round, disabled", 3, {false, false, false, false}, kNoColorOverride,
       [](ControlDraw& d, ColorWord, ColorWord) { return D(d.GetFaceColor()); },
       [](ControlDraw& d, ColorWord, ColorWord) { return d.GetFaceColor(); }},
      {"round, override and pressed", 3, {false, true, false}, 0x0000C0,
       [](ControlDraw&, ColorWord, ColorWord) { return ColorWord{0x0000C0}; },
       [](ControlDraw&, ColorWord, ColorWord T) { return D(D(T)); }},
      {"shaped, plain", 4, {}, kNoColorOverride, [](ControlDraw&, ColorWord B, ColorWord) { return B; },
       [](ControlDraw& d, ColorWord, ColorWord) { return L(d.GetFaceLightColor()); }},
      {"shaped, hovered", 4, {true, false, false}, kNoColorOverride,
       [](ControlDraw&, ColorWord, ColorWord T) { return D(T); },
       [](ControlDraw&, ColorWord, ColorWord T) { return L(T); }},
      {"shaped, hovered and checked", 4, {true, false, true}, kNoColorOverride,
       [](ControlDraw&, ColorWord, ColorWord T) { return T; },
       [](ControlDraw&, ColorWord, ColorWord T) { return D(D(T)); }},
      {"shaped, pressed", 4, {false, true, false}, kNoColorOverride,
       [](ControlDraw&, ColorWord B, ColorWord) { return B; },
       [](ControlDraw& d, ColorWord, ColorWord) { return L(d.GetFaceColor()); }},
      {"shaped, pressed and checked", 4, {false, true, true}, kNoColorOverride,
       [](ControlDraw&, ColorWord B, ColorWord) { return B; },
       [](ControlDraw& d, ColorWord, ColorWord) { return d.GetFaceLightColor(); }},
      {"shaped, disabled", 4, {false, false, false, false}, kNoColorOverride,
       [](ControlDraw& d, ColorWord, ColorWord) { return D(d.GetFaceColor()); },
       [](ControlDraw& d, ColorWord, ColorWord) { return d.GetFaceColor(); }},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestButton* button = make();
    button->SetButtonStyle(c.style);
    button->SetTextColorOverride(c.override);
    apply(*dialog, *button, c.state);
    auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
    // Both colours are read from the recording that was painted into, so they belong to the same
    // theme as the calls compared with them.
    const ColorWord B = draw.GetDialogBackgroundColor();
    const ColorWord T = draw.GetTextColor();
    // Round faces are drawn as ellipses and shaped ones as shapes, the fill of the latter in
    // fractional coordinates. The style alone picks the pair of calls to look for.
    const char* fillOp = c.style == 3 ? "FillEllipse" : "FillShapeF";
    const char* outlineOp = c.style == 3 ? "DrawEllipse" : "DrawShape";
    // Exactly one fill and one outline are expected; a second one painted over the first would
    // hide a wrong colour. The sizes are asserted before the elements are read.
    ASSERT_EQ(draw.of(fillOp).size(), 1u);
    ASSERT_EQ(draw.of(outlineOp).size(), 1u);
    EXPECT_EQ(draw.of(fillOp)[0].color, c.fill(draw, B, T));
    EXPECT_EQ(draw.of(outlineOp)[0].color, c.outline(draw, B, T));
    // The capture points to the button in the pressed cases, so it is cleared before the button is
    // deleted.
    dialog->SetCaptureControl(nullptr);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonPaintTest, ShapedFaceGeometryRadiusAndTicks) {
  TestButton* button = make();
  button->SetButtonStyle(4);
  RecordingDraw draw(button);
  // The first element is the number of fractions that follow, here three, and is not a tick
  // itself.
  const float ticks[] = {3, 0.5f, 0, 0.25f};
  // Called directly, without Paint, because the test chooses the face rectangle and the ticks
  // itself.
  button->PaintFace(draw, {0, 0, 100, 30}, true, ticks);
  // The face loses 1 at right and bottom: (0, 0, 99, 29); radius 29 / 2 - 1 = 13.
  const CRectF inward = draw.lastFillShapeF;
  // The fill lies half a unit inside the outline on each side: 0 + 0.5 at left and top, 99 - 0.5 =
  // 98.5 at the right and 29 - 0.5 = 28.5 at the bottom.
  EXPECT_FLOAT_EQ(inward.left, 0.5f);
  EXPECT_FLOAT_EQ(inward.top, 0.5f);
  EXPECT_FLOAT_EQ(inward.right, 98.5f);
  EXPECT_FLOAT_EQ(inward.bottom, 28.5f);
  ASSERT_EQ(draw.of("DrawShape").size(), 1u);
  EXPECT_EQ(draw.of("DrawShape")[0].rect, (CRect{0, 0, 99, 29}));
  EXPECT_EQ(draw.of("DrawShape")[0].value, kShapeAll);
  EXPECT_EQ(draw.of("DrawShape")[0].value2, 13);
  const std::vector<DrawCall> lines = draw.of("DrawLine");
  ASSERT_EQ(lines.size(), 2u);  // the count and the zero fraction draw nothing
  // A tick is a vertical line at its fraction of the face's width, cut to a whole unit: 0.5 gives
  // 49 and 0.25 gives 24. It ends at 28, one unit above the outline's bottom at 29.
  EXPECT_EQ(lines[0].a, (CPoint{49, 0}));
  EXPECT_EQ(lines[0].b, (CPoint{49, 28}));
  EXPECT_EQ(lines[1].a, (CPoint{24, 0}));

  // The rectangular shape has a small fixed corner, radius 2, where the fully rounded one takes 13
  // from the height of the same face.
  button->SetShapeType(kShapeRect);
  RecordingDraw square(button);
  button->PaintFace(square, {0, 0, 100, 30}, true, {});
  EXPECT_EQ(square.of("DrawShape")[0].value2, 2);
}

TEST_F(ButtonPaintTest, FaceIsCentredAtItsSizeAndInset) {
  struct Case {
    int width, height, inset;
    CRect ellipse;  // the face less 1 at right and bottom
  };
  // A 40 x 20 face in 100 x 30 starts at ((100 - 40) / 2, (30 - 20) / 2) = (30, 5) and ends at
  // (70, 25), which is (69, 24) less 1. An inset of 2 moves each side inwards by 2, giving (32, 7,
  // 67, 22).
  const Case cases[] = {
      {0, 0, 0, {0, 0, 99, 29}},
      {40, 20, 0, {30, 5, 69, 24}},
      {40, 20, 2, {32, 7, 67, 22}},
      {40, 0, 0, {0, 0, 99, 29}},  // both sizes are needed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " inset " << c.inset);
    // Without text or image, the background and the face are all there is to paint.
    TestButton* button = make(L"");
    button->SetButtonStyle(3);
    button->SetWidth(c.width);
    button->SetHeight(c.height);
    button->SetInset(c.inset);
    auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
    ASSERT_EQ(draw.of("FillRect").size(), 1u);
    // The background covers the whole button whatever the size of the face, so nothing old stays
    // visible around a smaller one.
    EXPECT_EQ(draw.of("FillRect")[0].rect, (CRect{0, 0, 100, 30}));
    EXPECT_EQ(draw.of("FillRect")[0].color, draw.GetDialogBackgroundColor());
    EXPECT_EQ(draw.of("FillEllipse")[0].rect, c.ellipse);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonPaintTest, HiddenButtonPaintsOnlyItsBackground) {
  TestButton* button = make();
  button->SetVisible(false);
  auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
  // Not even an empty text or face call may be recorded. The fill itself is still needed to clear
  // the button's place.
  ASSERT_EQ(draw.calls.size(), 1u);
  EXPECT_EQ(draw.calls[0].op, "FillRect");
}

TEST_F(ButtonPaintTest, TextIsDrawnInCapitalsUnlessBesideAnImage) {
  struct Case {
    const char* what;
    int style;
    std::int64_t image;
    bool upperCase;
    const wchar_t* drawn;
  };
  // Two conditions decide: the upper-case setting must be on, and the text must either stand alone
  // or be on a shaped button. A standard button with an image therefore keeps "Ok" even with the
  // setting on.
  const Case cases[] = {
      {"text only", 0, 0, true, L"OK"},
      {"text only, upper case off", 0, 0, false, L"Ok"},
      {"beside an image", 0, kImageCheckBox, true, L"Ok"},
      {"beside an image, shaped", 4, kImageCheckBox, true, L"OK"},
      {"beside an image, shaped, upper case off", 4, kImageCheckBox, false, L"Ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestButton* button = make(L"Ok");
    button->SetButtonStyle(c.style);
    // An image id of 0 means no image, which makes the first two cases text only.
    button->SetImageId(c.image);
    button->SetUpperCase(c.upperCase);
    auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
    ASSERT_EQ(draw.of("DrawTextInRect").size(), 1u);
    EXPECT_EQ(draw.of("DrawTextInRect")[0].text, c.drawn);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonPaintTest, TextOnlyColourAndRectangle) {
  struct Case {
    const char* what;
    int style;
    FaceState state;
    ColorWord override;
    std::function<ColorWord(ControlDraw&, ColorWord B)> color;
  };
  // Text has to stand out from its face, so its colour follows the fill: a checked standard button
  // takes the inverted background, and a pressed and checked round one the background itself. An
  // override is inverted too: 0x102030 ^ 0xFFFFFF = 0xEFDFCF.
  const Case cases[] = {
      {"plain", 0, {}, kNoColorOverride, [](ControlDraw& d, ColorWord) { return d.GetTextColor(); }},
      {"disabled", 0, {false, false, false, false}, kNoColorOverride,
       [](ControlDraw& d, ColorWord) { return d.GetDisabledTextColor(); }},
      {"override", 0, {}, 0x102030, [](ControlDraw&, ColorWord) { return ColorWord{0xEFDFCF}; }},
      {"shaped, hovered", 4, {true, false, false}, kNoColorOverride, [](ControlDraw&, ColorWord B) { return D(B); }},
      {"round, pressed and checked", 3, {false, true, true}, kNoColorOverride,
       [](ControlDraw&, ColorWord B) { return B; }},
      {"checked", 0, {false, false, true}, kNoColorOverride, [](ControlDraw&, ColorWord B) { return B ^ 0xFFFFFFu; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestButton* button = make(L"Go");
    button->SetButtonStyle(c.style);
    button->SetTextColorOverride(c.override);
    apply(*dialog, *button, c.state);
    auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
    // If no text was drawn, at(0) throws and the test fails there instead of reading past the end.
    const DrawCall text = draw.of("DrawTextInRect").at(0);
    EXPECT_EQ(text.color, c.color(draw, draw.GetDialogBackgroundColor()));
    // Face height 30, shape 7: radius 14, so the text keeps 12 units free on both sides.
    EXPECT_EQ(text.rect, (CRect{12, 0, 88, 29}));
    // Needed for the pressed case, whose button is still the capture control when it is about to
    // be deleted.
    dialog->SetCaptureControl(nullptr);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonPaintTest, ImageBoxesBesideTheText) {
  struct Case {
    const char* what;
    std::int32_t position;
    std::uint32_t format;
    CRect box, text;
  };
  // The image box is a square as high as the face, 30, and the text starts 2 units beyond it, at
  // 32. Centred text moves the box 2 units in from its edge, so it spans 2 to 32 and the text
  // begins at 34. On the right the same sums run from 100: box from 70, text up to 68. Above, the
  // box already takes the full height, so the text's rectangle starts at 32, below its own bottom
  // of 30.
  const Case cases[] = {
      {"left", kImageLeft, 0, {0, 0, 30, 30}, {32, 0, 100, 30}},
      {"left, centred text", kImageLeft, 1, {2, 0, 32, 30}, {34, 0, 100, 30}},
      {"right", kImageRight, 0, {70, 0, 100, 30}, {0, 0, 68, 30}},
      {"right, centred text", kImageRight, 1, {68, 0, 98, 30}, {0, 0, 66, 30}},
      {"above (limited by the face)", kImageAbove, 0, {0, 0, 100, 30}, {0, 32, 100, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestButton* button = make(L"Go");
    button->SetImageId(kImageCheckBox);
    button->SetImagePosition(c.position);
    // Format 1 centres the text, and the position of the image box depends on it too.
    button->SetTextFormat(c.format);
    auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
    const DrawCall image = draw.of("DrawImage").at(0);
    EXPECT_EQ(image.rect, c.box);
    EXPECT_EQ(image.value, kImageCheckBox);
    // The second value is the image margin, 0 unless a button sets one.
    EXPECT_EQ(image.value2, 0);
    EXPECT_EQ(draw.of("DrawTextInRect").at(0).rect, c.text);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonPaintTest, CheckedTextBesideAnImageTakesTheFallbackColour) {
  TestButton* button = make(L"Go");
  button->SetImageId(kImageCheckBox);
  // Beside an image, checked text does not take the inverted background that checked text alone
  // gets on the same style.
  button->checked = true;
  auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
  EXPECT_EQ(draw.of("DrawTextInRect").at(0).color, draw.GetFallbackColor());
}

TEST_F(ButtonPaintTest, ImageWithoutTextAndTheDisabledImage) {
  struct Case {
    bool enabled;
    std::int64_t disabledImage;
    int drawn;
  };
  // The disabled image is used only when the button is disabled and has one. With an id of 0 the
  // normal image is drawn instead, so a disabled button never loses its picture.
  const Case cases[] = {{true, 11004, kImageCheckBox}, {false, 11004, 11004}, {false, 0, kImageCheckBox}};
  for (const Case& c : cases) {
    TestButton* button = make(L"");
    button->SetImageId(kImageCheckBox);
    button->SetDisabledImageId(c.disabledImage);
    // The margin is passed on with the image and does not shrink its rectangle: the 2 units lost
    // on each side below come from the inset alone.
    button->SetImageMargin(3);
    button->SetInset(1);
    button->Enable(c.enabled);
    auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
    const DrawCall image = draw.of("DrawImage").at(0);
    EXPECT_EQ(image.value, c.drawn);
    EXPECT_EQ(image.value2, 3);
    // The face is already inset by 1, and the image inset once more.
    EXPECT_EQ(image.rect, (CRect{2, 2, 98, 28}));
    EXPECT_TRUE(draw.of("DrawTextInRect").empty());
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonPaintTest, DefaultPushButtonShowsItsMarkWithoutTheFocus) {
  auto* button = make<PushForTest>(L"OK");
  // A push button centres its text from the start, with no call to SetTextFormat.
  EXPECT_EQ(button->GetTextFormat(), 1u);
  EXPECT_FALSE(button->ShowsFocus());
  button->SetDefault(true);
  // The focus is never given to the button here, so being the default is enough to show the mark.
  EXPECT_TRUE(button->ShowsFocus());
  auto drawOwned = paint(*button);
    RecordingDraw& draw = *drawOwned;
  // The standard face's last outline is the focus mark in the accent.
  const std::vector<DrawCall> outlines = draw.of("DrawRect");
  ASSERT_FALSE(outlines.empty());
  // The mark is looked for as the last outline because it is drawn over the face's other ones; an
  // outline painted after it would break this check.
  EXPECT_EQ(outlines.back().color, L(L(draw.GetFaceLightColor())));
  EXPECT_EQ(button->GetAccentColor(draw), L(L(draw.GetFaceLightColor())));
  // Centred text keeps the whole face width.
  EXPECT_EQ(draw.of("DrawTextInRect").at(0).rect, (CRect{0, 0, 100, 29}));
}

TEST_F(ButtonPaintTest, FlatUntilHovered) {
  TestButton* button = make(L"");
  button->SetButtonStyle(1);
  auto flatOwned = paint(*button);
    RecordingDraw& flat = *flatOwned;
  const ColorWord B = flat.GetDialogBackgroundColor();
  // While flat, the button is one outline a step lighter than the background around a face in the
  // background colour. Having no gradient is what tells it from the standard look.
  ASSERT_EQ(flat.of("DrawRect").size(), 1u);
  EXPECT_EQ(flat.of("DrawRect")[0].color, L(B));
  EXPECT_EQ(flat.of("FillRect").back().color, B);
  EXPECT_TRUE(flat.of("GradientFillRect").empty());
  button->SetHoverFlag(true);
  // A new recording starts empty, so the one gradient counted comes from the hovered paint alone.
  auto hoveredOwned = paint(*button);
    RecordingDraw& hovered = *hoveredOwned;
  EXPECT_EQ(hovered.of("GradientFillRect").size(), 1u);
}

}  // namespace
}  // namespace qv::ui_test
