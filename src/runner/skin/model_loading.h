// Copyright Quorvane. All rights reserved.
// Loading the skin effect's models: the plug-in's stored model resources, checked against
// their built-in digests, restored and made into the model runner's five models.
//
// The resources are MODEL 801 (face detector), 601 (face features) and 501 (person, made
// three times: 512 x 288, 288 x 512 and 512 x 512). The digests are the FNV-1a 64 hashes
// of the stored bytes; each deliverable passes the ones of the models it embeds. Nothing
// here throws or shows a message; a failed loading is a null runner, and when the caller
// asks for it, the reason in a short text for the plug-in's log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runner/skin/model_runner.h"
#include "util/files.h"

namespace model {

struct ModelDigests {
  std::uint64_t face;      // MODEL 801 "Model5.onnx"
  std::uint64_t features;  // MODEL 601 "Model2.onnx"
  std::uint64_t person;    // MODEL 501 "Model3.onnx"
};

// The stored resources, as read from the module (an absent one is empty).
struct StoredModels {
  qv::util::Bytes face;
  qv::util::Bytes features;
  qv::util::Bytes person;
};

// The three resources of the plug-in's own module.
StoredModels readStoredModels();

// A runner with its models made from the module's resources; null when the runtime is
// missing, resource 501 is absent, a digest differs, a restore fails or a person variant
// cannot be made. A face detector or face-features model that cannot be made leaves its
// slot empty. With `failure`, a null runner leaves there why.
std::shared_ptr<ModelRunner> loadModels(const ModelDigests& digests,
                                        std::string* failure = nullptr);

// The same over resources already read.
std::shared_ptr<ModelRunner> loadModels(StoredModels stored, const ModelDigests& digests,
                                        std::string* failure = nullptr);

}  // namespace model
