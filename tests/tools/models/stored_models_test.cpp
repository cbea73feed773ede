// Copyright Quorvane. All rights reserved.
// The model tool's stored resources against the plug-ins' digest and restoring routine:
// each stored synthetic model hashes to the digest the tool generated for it and restores
// to the plain model the tool wrote beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "skin_model_digests.h"
#include "util/resources.h"

namespace {

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct StoredModel {
  const char* stored;
  const char* plain;
  std::int32_t type;
  std::uint64_t digest;
};

TEST(StoredModels, DigestsMatchAndRestoringGivesThePlainModel) {
  const StoredModel models[] = {
      {"Model5.onnx", "face.onnx", 5, model::fixtures::kFaceModelDigest},
      {"Model2.onnx", "features.onnx", 2, model::fixtures::kFeaturesModelDigest},
      {"Model3.onnx", "person.onnx", 3, model::fixtures::kPersonModelDigest},
  };
  const std::filesystem::path folder = QV_SKIN_FIXTURE_DIR;
  for (const StoredModel& m : models) {
    SCOPED_TRACE(m.stored);
    std::vector<std::uint8_t> bytes = readAll(folder / m.stored);
    const std::vector<std::uint8_t> plain = readAll(folder / m.plain);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(qv::util::Fnv1a64(bytes), m.digest);
    EXPECT_NE(bytes, plain);
    ASSERT_TRUE(qv::util::RestoreModelResource(bytes, m.type));
    EXPECT_EQ(bytes, plain);
  }
}

}  // namespace
