// Copyright Quorvane. All rights reserved.
#include "runner/grain/hx_lut.h"

namespace filter::hx {

// Sizes each table to six segments of 65536, 393216 entries in all, which segment needs before it
// can cut a span.
void HXLUT::reset() {
  tableA.assign(kLutTableEntries, 0);
  tableB.assign(kLutTableEntries, 0);
}

void HXLUT::build(const HXLUTKey& newKey) {
  if (tableA.empty() || tableB.empty() || lutKeyEqual(newKey, key)) return;
  for (const LutTable t : {LutTable::A, LutTable::B}) {
    const LutHalf half = lutHalf(newKey, t);
    buildToneSegment(half, newKey.toneKnotShifts, segment(t, ::hx::kToneCurvePlane));
    buildHueSegment(hueShiftControls(half), false, segment(t, ::hx::kHueShiftPlane));
    buildHueSegment(saturationControls(half), true, segment(t, ::hx::kSaturationPlane));
    buildHueSegment(luminanceControls(half, newKey.monochrome == 1), false,
                    segment(t, ::hx::kLightnessPlane));
    buildToningSegments(half, segment(t, ::hx::kRedToningPlane), segment(t, ::hx::kBlueToningPlane));
  }
  // Set only once both tables are filled, because the early return above takes a matching key as
  // proof that they are current.
  key = newKey;
}

}  // namespace filter::hx
