// Copyright Quorvane. All rights reserved.
// Run-length coding of class-label maps, so the detection caches keep a person or feature
// map in a fraction of its bytes.
//
// Each coded byte is one run: its upper four bits the run length less one (1 to 16), its
// lower four bits the label. Labels are 4-bit values; runs still break wherever whole
// bytes differ, so a byte above 15 keeps its own run but only its lower four bits.
#pragma once

#include "runner/skin/detection_results.h"

namespace filter {

// The output with its `labels` coded: `byteSize` the map's length, `codedSize` the coded
// length, no `values`, `runMilliseconds` 0. An output without labels codes as an empty map.
model::ModelOutput encodeMaskRuns(const model::ModelOutput& output);

// The coded output expanded back to its `byteSize` bytes of labels, with `codedSize` 0, no
// `values` and `runMilliseconds` 0. When the runs do not end exactly at `byteSize` the map
// is corrupt and the result has no labels and `byteSize` 0.
model::ModelOutput decodeMaskRuns(const model::ModelOutput& coded);

}  // namespace filter
