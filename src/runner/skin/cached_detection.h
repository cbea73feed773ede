// Copyright Quorvane. All rights reserved.
// The detect steps of a skin run: each asks its detection cache first and runs its model
// only for a frame (or a face) the cache does not know, then offers the new result to the
// cache. The person and feature caches hold label maps run-length coded; these steps
// return them decoded. A face result carries the colour signature of the picture it was
// found in, which the face tracking compares across the frame window.
//
// Common principles: a missing cache or key runs the model without caching; an empty
// input, a model set that is gone or a missing model gives an empty result; an empty
// result is never offered to a cache, so the frame is detected again next time. Each
// step prints its hit or miss line to the process's standard output. Nothing here throws:
// the steps run on the run's detection threads, where an exception would end the host, so
// running out of memory gives an empty result too. Safe on any thread: the caches and the
// models lock themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "runner/skin/detection_caches.h"
#include "runner/skin/detection_results.h"

namespace parallelsdk {
class xImage;
}

namespace model {
class ModelRunner;
}

namespace filter {

// A model input image's pixels: its host-addressable storage read as floats (three planes
// of its height rows of its width values); empty without an image, storage or host bytes.
std::span<const float> tensorPixels(const parallelsdk::xImage* input);

// The face model's result on the 640 x 480 input, with the signature of `picture`, the
// area of the letterboxed input the frame fills.
FaceCacheEntry cachedFaceDetect(const std::weak_ptr<model::ModelRunner>& models,
                                const parallelsdk::xImage* input,
                                const std::optional<FrameKey>& key,
                                const std::shared_ptr<FaceCache>& cache,
                                const model::Rect& picture);

// The feature model's label map of one face's 384 x 384 input.
model::ModelOutput cachedFeatureDetect(const std::weak_ptr<model::ModelRunner>& models,
                                       const parallelsdk::xImage* input,
                                       const std::optional<FeatKey>& key,
                                       const std::shared_ptr<FeatCache>& cache);

// The person label map of the model of `variant` (1: 512 x 288, 2: 288 x 512, any other
// value: 512 x 512) on an input of that size.
model::ModelOutput cachedHumanDetect(const std::weak_ptr<model::ModelRunner>& models,
                                     const parallelsdk::xImage* input,
                                     const std::optional<FrameKey>& key,
                                     const std::shared_ptr<BodyCache>& cache, int variant);

}  // namespace filter
