// Copyright Quorvane. All rights reserved.
// The grain run's parameter block: taken from the record, prepared in place before any step
// reads it, and read by the colour LUT as its colour parameters.
#pragma once

#include "runner/grain/grain_color_params.h"
#include "runner/grain/grain_record.h"
#include "runner/grain/grain_settings.h"
#include "runner/grain/lut_key.h"

namespace filter::hx {

// The record's first fields, which the run works on.
GrainBlock blockOf(const ::hx::GrainRecord& record);
// A record holding the block, the rest at the record's initial values, for the settings
// that read record fields.
::hx::GrainRecord recordOf(const GrainBlock& block);

// The colour preparation, in place: both halves of the luma/colour balance raised by 256,
// or both 0 in monochrome grading.
void prepareColorParams(GrainBlock& p);

// The whole preparation, in place: the grain fields, then the colour fields.
void prepareParams(GrainBlock& p);

// The colour parameters of a prepared block: each graded pair as the style's value (A)
// beside the user's (B).
GrainColorParams colorParamsOf(const GrainBlock& p);

// The colour LUT key of a prepared block.
HXLUTKey lutKeyOf(const GrainBlock& p);

}  // namespace filter::hx
