// Copyright Quorvane. All rights reserved.
// The parameter row: what it copies from its record (limits, multiplier, display kind,
// label text and tooltip), the second form that copies nothing, StoreValue into the record
// or the override source, the label following the row and passing the pointer on.
#include <gtest/gtest.h>

#include "rows_fixture.h"
#include "ui/rows/parameter_row.h"

namespace qv::ui_test {
namespace {

// A row that holds a fixed value and records the pointer's comings and goings.
class FixedRow : public CFilterParameterControl {
 public:
  using CFilterParameterControl::CFilterParameterControl;
  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  // The stores below take their number from here, so a test sets `value` and calls StoreValue to
  // follow that number into a map.
  std::int32_t GetControlValue() override { return value; }
  void OnMouseMove(const CPoint&) override { ++moves; }
  void OnMouseEnter() override { ++enters; }
  void OnMouseLeave() override { ++leaves; }
  std::int32_t value = 0;
  int moves = 0, enters = 0, leaves = 0;
};

// The value starts at 0. The short label and the longer name differ so that a test can tell which
// one reached the row's label and which one the tooltip.
CValue makeNamedRecord(std::int32_t minimum, std::int32_t maximum, std::int32_t step, std::int32_t kind) {
  CValue record = makeRecord(minimum, maximum, 0, kind);
  record.label = L"Grain";
  record.name = L"Grain amount";
  record.step = step;
  return record;
}

TEST(ParameterRow, CopiesFromItsRecord) {
  struct Case {
    const char* what;
    std::int32_t minimum, maximum, step, kind;
    std::int32_t displayKind;
    const wchar_t* tooltip;
  };
  // The kind gives the percent flag and a minimum below zero adds the signed flag. The tooltip
  // shows the limits times the step: -5 and 20 with a step of 10 read -50...200. A 0 to 1 number
  // and a choice show the name alone. In the last case 2000000000 * 3 exceeds 32 bits, so the
  // product has to be formed in a wider type.
  const Case cases[] = {
      {"percentage", 0, 100, 1, CValue::kPercentage, kDisplayPercent, L"Grain amount (0%...100%)"},
      {"signed percentage", -100, 100, 1, CValue::kPercentage, kDisplayPercent | kDisplaySigned,
       L"Grain amount (-100%...100%)"},
      {"number with a multiplier", -5, 20, 10, CValue::kNumber, kDisplaySigned, L"Grain amount (-50...200)"},
      {"on/off number", 0, 1, 1, CValue::kNumber, kDisplayPlain, L"Grain amount"},
      {"choice", 0, 3, 1, CValue::kChoice, kDisplayPlain, L"Grain amount"},
      {"wide range does not wrap", 0, 2000000000, 3, CValue::kNumber, kDisplayPlain,
       L"Grain amount (0...6000000000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = makeNamedRecord(c.minimum, c.maximum, c.step, c.kind);
    // The empty text makes the row fall back on the record's label, to which it adds a colon:
    // "Grain" becomes "Grain:".
    FixedRow row(nullptr, L"", &record);
    EXPECT_EQ(row.GetMinimum(), c.minimum);
    EXPECT_EQ(row.GetMaximum(), c.maximum);
    EXPECT_EQ(row.GetMultiplier(), c.step);
    EXPECT_EQ(row.GetDisplayKind(), c.displayKind);
    EXPECT_EQ(row.GetTooltipText(), c.tooltip);
    EXPECT_EQ(row.GetLabel().GetTooltipText(), c.tooltip);
    EXPECT_EQ(row.GetLabel().GetText(), L"Grain:");
    EXPECT_NE(dynamic_cast<CParamLabel*>(&row.GetLabel()), nullptr);
    EXPECT_EQ(row.GetLabelWidth(), 80);
  }
}

// A text passed by the caller wins over the record's label and is shown as given, without a colon.
TEST(ParameterRow, GivenTextNamesTheLabel) {
  CValue record = makeNamedRecord(0, 100, 1, CValue::kPercentage);
  FixedRow row(nullptr, L"Amount", &record);
  EXPECT_EQ(row.GetText(), L"Amount");
  EXPECT_EQ(row.GetLabel().GetText(), L"Amount");
}

TEST(ParameterRow, SecondFormCopiesNothing) {
  CValue record = makeNamedRecord(-100, 100, 5, CValue::kPercentage);
  // The fourth argument, a display kind, selects the second form. Here it is signed without
  // percent, although the record is a percentage, which shows that the kind comes from the caller.
  FixedRow row(nullptr, L"Amount", &record, kDisplaySigned);
  EXPECT_EQ(row.GetMinimum(), 0);
  EXPECT_EQ(row.GetMaximum(), 0);
  EXPECT_EQ(row.GetMultiplier(), 0);
  EXPECT_EQ(row.GetDisplayKind(), kDisplaySigned);
  EXPECT_EQ(row.GetLabel().GetText(), L"Amount");
  EXPECT_EQ(dynamic_cast<CParamLabel*>(&row.GetLabel()), nullptr);
  EXPECT_TRUE(row.GetTooltipText().empty());
  // The record is still bound to the row; just its limits, step and texts are left behind.
  EXPECT_EQ(row.GetValueRecord(), &record);
}

TEST(ParameterRow, WithoutARecordNothingIsCopiedOrStored) {
  FixedRow row(nullptr, L"Amount", nullptr);
  EXPECT_EQ(row.GetLabel().GetText(), L"Amount");
  EXPECT_EQ(row.GetDisplayKind(), kDisplayPlain);
  EXPECT_EQ(row.GetValueMap(), nullptr);
  // With no record there is no map to write to, so this call has to return without touching one.
  row.StoreValue();
}

TEST(ParameterRow, StoreValueWritesTheCurrentKeyAndTheDefault) {
  CValue record = makeNamedRecord(0, 100, 1, CValue::kPercentage);
  // Key -1 holds the default. This extra entry under key 7 shows whether a store reaches a key
  // that is not current.
  record.map.values[7] = 1;
  FixedRow row(nullptr, L"", &record);
  row.value = 42;
  row.StoreValue();  // no current key: the default only
  EXPECT_EQ(record.map.values.at(-1), 42);
  EXPECT_EQ(record.map.values.at(7), 1);
  // From here a store writes two entries, the current key's and the default's, so both read 43.
  record.map.currentKey = 7;
  row.value = 43;
  row.StoreValue();
  EXPECT_EQ(record.map.values.at(-1), 43);
  EXPECT_EQ(record.map.values.at(7), 43);

  CValueMap source;
  // The override source takes the place of the record's own map: 44 lands in the source while the
  // record keeps 43.
  row.SetOverrideSource(&source);
  row.value = 44;
  row.StoreValue();
  EXPECT_EQ(source.values.at(-1), 44);
  EXPECT_EQ(record.map.values.at(-1), 43);
}

class ParameterRowWindowTest : public RowTest {};

TEST_F(ParameterRowWindowTest, LabelFollowsTheRowAndPassesThePointerOn) {
  CValue record = makeNamedRecord(0, 100, 1, CValue::kPercentage);
  auto* row = add<FixedRow>({100, 10, 300, 30}, L"", &record);
  CFilterLabel& label = row->GetLabel();
  // The label lies at x 10 to 90 and the row at 100 to 300, so the point (50, 20) used for the hit
  // test below is inside the label and outside the row.
  label.SetRect({10, 10, 90, 30});
  dialog->CreateChildren(false);
  EXPECT_TRUE(label.HasWindow());
  // The label is a child of the dialog, not of the row, so the row has to hand on its enabled and
  // visible states itself.
  EXPECT_EQ(label.GetParent(), dialog);
  EXPECT_TRUE(row->WheelNeedsFocus());

  row->Enable(false);
  EXPECT_FALSE(label.IsEnabled());
  // An inactive row refuses Enable(true), and its label stays disabled with it. The row must be
  // active again before the later Enable(true) takes effect.
  row->SetActive(false);
  row->Enable(true);
  EXPECT_FALSE(row->IsEnabled());
  EXPECT_FALSE(label.IsEnabled());
  row->SetActive(true);
  row->Enable(true);
  EXPECT_TRUE(label.IsEnabled());

  row->Show(false);
  EXPECT_FALSE(label.IsVisible());
  // While redraw is off, Show(true) leaves both the row and its label hidden; the call is repeated
  // once redraw is back on.
  row->SetRedraw(false);
  row->Show(true);
  EXPECT_FALSE(row->IsVisible());
  EXPECT_FALSE(label.IsVisible());
  row->SetRedraw(true);
  row->Show(true);
  EXPECT_TRUE(label.IsVisible());

  // The dialog's hit test finds the label, and the pointer over it counts for the row.
  EXPECT_EQ(dialog->HitTest({static_cast<int>(kDialogRect.left) + 50, static_cast<int>(kDialogRect.top) + 20}),
            &label);
  // The label's handlers are called directly, and each call must arrive at the row's counters
  // exactly once.
  label.OnMouseEnter();
  label.OnMouseMove({5, 5});
  label.OnMouseLeave();
  EXPECT_EQ(row->enters, 1);
  EXPECT_EQ(row->moves, 1);
  EXPECT_EQ(row->leaves, 1);
}

}  // namespace
}  // namespace qv::ui_test
