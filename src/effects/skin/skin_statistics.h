// Copyright Quorvane. All rights reserved.
// The skin effect's share of the frame statistics (host/frame_statistics.h): the detection
// values a frame's run result adds, and the two log entries a batch makes of them.
//
// Per frame, from a run result: "1.face" the face model's milliseconds, "2.feat" the
// feature model's milliseconds of each face, "3.human" the person model's milliseconds,
// "4.rects" each face box's width. Per batch line: "mt" the average of each model time in
// name order, "ms" [min, max, average] of the face widths.
#pragma once

#include <optional>
#include <vector>

#include "host/frame_statistics.h"
#include "runner/skin/vl_run_data.h"
#include "util/logger.h"

namespace pluginroot {

// The detection values of one run's result; none for an empty result.
DetectionValues buildDetectionEntries(const std::optional<vl::ResultData>& result);

// "mt": per name other than "4.rects", in name order, the integer average of its values (0
// for none). "ms": [min, max, average] of the "4.rects" values, [0, 0, 0] when the name is
// there without values, an empty text without the name.
std::vector<helper::LogEntry> formatDetectionEntries(const DetectionValues& detections);

}  // namespace pluginroot
