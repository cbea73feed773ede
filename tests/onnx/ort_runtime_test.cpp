// Copyright Quorvane. All rights reserved.
// Our slot positions against the real ONNX Runtime library: a session over the synthetic
// person model runs one input, and its output is checked against the model's formula. A
// call bound from a wrong slot fails the session, the run or the values.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "onnx/ort_runtime.h"

namespace qv::onnx {
namespace {

const std::filesystem::path kLibrary = QV_ONNXRUNTIME_LIBRARY;

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OrtRuntime, LoadsOnlyAnAbsolutePathToALibraryWithTheApiBase) {
  EXPECT_FALSE(loadOrtRuntime(kLibrary.filename()));  // a bare name: never searched
  EXPECT_FALSE(loadOrtRuntime(std::filesystem::relative(kLibrary)));
  EXPECT_FALSE(loadOrtRuntime(kLibrary.parent_path() / "missing.so"));
  // A loadable library that is not the runtime.
  EXPECT_FALSE(loadOrtRuntime(kLibrary.parent_path() / "libonnxruntime_providers_shared.so"));

  const std::optional<OrtRuntime> runtime = loadOrtRuntime(kLibrary);
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->version, "1.21.0");
  EXPECT_TRUE(runtime->calls);
}

// Owns what one test creates, released in the runtime's order.
struct Objects {
  const OrtCalls& api;
  OrtEnv* env = nullptr;
  OrtSessionOptions* options = nullptr;
  OrtSession* session = nullptr;
  OrtValue* input = nullptr;
  OrtValue* output = nullptr;
  OrtTensorTypeAndShapeInfo* shape = nullptr;
  ~Objects() {
    if (shape) api.ReleaseTensorTypeAndShapeInfo(shape);
    if (output) api.ReleaseValue(output);
    if (input) api.ReleaseValue(input);
    if (options) api.ReleaseSessionOptions(options);
    if (session) api.ReleaseSession(session);
    if (env) api.ReleaseEnv(env);
  }
};

TEST(OrtRuntime, RunsTheSyntheticPersonModelThroughEveryBoundCall) {
  const std::optional<OrtRuntime> runtime = loadOrtRuntime(kLibrary);
  ASSERT_TRUE(runtime && runtime->calls);
  const OrtCalls& api = *runtime->calls;
  Objects o{api};
  const auto ok = [&](OrtStatus* status) {
    const std::optional<std::string> message = takeStatus(api, status);
    EXPECT_FALSE(message) << *message;
    return !message;
  };

  ASSERT_TRUE(ok(api.CreateEnv(kOrtLoggingLevelWarning, "QvOnnxTest", &o.env)));
  ASSERT_TRUE(ok(api.CreateSessionOptions(&o.options)));
  // A failing call's status carries its message.
  const std::optional<std::string> refused =
      takeStatus(api, api.CreateSessionFromArray(o.env, "not a model", 11, o.options, &o.session));
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("protobuf"), std::string::npos) << *refused;
  ASSERT_EQ(o.session, nullptr);
  ASSERT_TRUE(ok(api.SetIntraOpNumThreads(o.options, 1)));
  ASSERT_TRUE(ok(api.SetInterOpNumThreads(o.options, 2)));
  ASSERT_TRUE(ok(api.SetSessionGraphOptimizationLevel(o.options, kOrtEnableAllOptimizations)));
  ASSERT_TRUE(ok(api.SetSessionExecutionMode(o.options, kOrtSequentialExecution)));
  const std::vector<std::uint8_t> model =
      readAll(std::filesystem::path(QV_SKIN_FIXTURE_DIR) / "person.onnx");
  ASSERT_FALSE(model.empty());
  ASSERT_TRUE(ok(api.CreateSessionFromArray(o.env, model.data(), model.size(), o.options,
                                            &o.session)));

  // Input: planar r, g, b at 512 x 512, each pixel's channels from its position.
  constexpr int n = 512;
  std::vector<float> input(3 * n * n);
  const auto channel = [](int c, int y, int x) { return float((x * 7 + y * 3 + c * 5) % 11) / 40; };
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) input[(c * n + y) * n + x] = channel(c, y, x);
  OrtMemoryInfo* memory = nullptr;
  ASSERT_TRUE(ok(api.CreateCpuMemoryInfo(kOrtArenaAllocator, kOrtMemTypeDefault, &memory)));
  const std::array<std::int64_t, 4> shape{1, 3, n, n};
  const bool made = ok(api.CreateTensorWithDataAsOrtValue(memory, input.data(),
                                                          input.size() * sizeof(float),
                                                          shape.data(), 4, kOrtTensorElementFloat,
                                                          &o.input));
  api.ReleaseMemoryInfo(memory);
  ASSERT_TRUE(made);
  int isTensor = 0;
  ASSERT_TRUE(ok(api.IsTensor(o.input, &isTensor)));
  EXPECT_EQ(isTensor, 1);

  const char* inputName = "input";
  const char* outputName = "output";
  const OrtValue* inputs[] = {o.input};
  ASSERT_TRUE(ok(api.Run(o.session, nullptr, &inputName, inputs, 1, &outputName, 1, &o.output)));
  ASSERT_TRUE(ok(api.GetTensorTypeAndShape(o.output, &o.shape)));
  int elementType = 0;
  ASSERT_TRUE(ok(api.GetTensorElementType(o.shape, &elementType)));
  EXPECT_EQ(elementType, kOrtTensorElementFloat);
  std::size_t dimensionCount = 0;
  ASSERT_TRUE(ok(api.GetDimensionsCount(o.shape, &dimensionCount)));
  ASSERT_EQ(dimensionCount, 4u);
  std::array<std::int64_t, 4> dims{};
  ASSERT_TRUE(ok(api.GetDimensions(o.shape, dims.data(), 4)));
  EXPECT_EQ(dims, (std::array<std::int64_t, 4>{1, 16, 256, 256}));
  void* data = nullptr;
  ASSERT_TRUE(ok(api.GetTensorMutableData(o.output, &data)));
  ASSERT_NE(data, nullptr);

  // The model's evidence (1 - r - g - b, r, g, b) of input pixel (2y + dy, 2x + dx) lies
  // at channel 4 (2 dy + dx) + e of output position (y, x).
  const auto* out = static_cast<const float*>(data);
  for (const auto [y, x] : {std::array{0, 0}, {17, 200}, {255, 255}, {128, 3}}) {
    for (int q = 0; q < 4; ++q) {
      const int iy = 2 * y + q / 2, ix = 2 * x + q % 2;
      const float r = channel(0, iy, ix), g = channel(1, iy, ix), b = channel(2, iy, ix);
      const std::array<float, 4> evidence{1 - r - g - b, r, g, b};
      for (int e = 0; e < 4; ++e) {
        EXPECT_NEAR(out[((4 * q + e) * 256 + y) * 256 + x], evidence[e], 1e-5)
            << "y " << y << " x " << x << " q " << q << " e " << e;
      }
    }
  }
}

}  // namespace
}  // namespace qv::onnx
