// Copyright Quorvane. All rights reserved.
// What crosses into and out of a skin run: the input the binding fills for each render and
// the result it keeps for the next one.
//
// The result carries what a later frame can reuse (the level table with the settings it
// was built from, the tone curve, the colour tables) and the three detection caches, which
// the binding creates and every result hands on unchanged. Copies share the tables and the
// caches, never their data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runner/skin/detection_caches.h"
#include "runner/skin/detection_results.h"
#include "runner/skin/skin_record.h"
#include "runner/skin/skin_tables.h"

namespace model {
class ModelRunner;
}  // namespace model

namespace vl {

struct InputData {
  SkinParameterRecord params;  // as the binding mapped the controls
  std::weak_ptr<model::ModelRunner> modelRunner;
  std::int32_t renderHeight = 0;  // with sourceHeight, marks a reduced-resolution render
  std::int32_t sourceHeight = 0;
  std::uint8_t renderOnlyHost = 0;      // not read by the run
  std::uint8_t previewOffOnExport = 0;  // 1: no mask preview and no before/after view
};

struct ResultData {
  // The level table of the run with the effective settings it was built from.
  std::optional<LevelTableHolder> levelTable;
  std::optional<ToneCurveHolder> toneCurveCache;
  std::optional<ColorTablesHolder> colorTablesCache;
  std::shared_ptr<filter::BodyCache> bodyCache;
  std::shared_ptr<filter::FeatCache> featCache;
  std::shared_ptr<filter::FaceCache> faceCache;
  model::FaceList faces;  // the current frame's tracked faces, boxes in frame pixels
  std::int32_t faceMilliseconds = 0;
  std::int32_t personMilliseconds = 0;  // 0 when the labels were voted over the window
  std::vector<std::int32_t> featureMilliseconds;  // one per tracked face
};

}  // namespace vl
