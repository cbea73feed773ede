// Copyright Quorvane. All rights reserved.
// The model runtime: sessions on the GPU or the CPU, and runs with their output checks.
#include "runner/skin/model_runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "runner/skin/model_diagnostics.h"
#include "util/files.h"

namespace model {
namespace {

using namespace qv::onnx;

// Owns the life of ONNX Runtime sessions and turns a model run into one flat float array.
// ModelRunner::create loads the runtime, createSession builds an environment, options and session
// from model bytes, and run feeds an input through that session under the model's lock. Statuses
// pass through succeeded, which sends error texts to the diagnostic sink, while callers get null
// or an empty result. The release helper frees the session before its environment and clears each
// pointer, so releasing the same objects twice does no harm.
void releaseSessionObjects(const OrtCalls& api, SessionInfo& info) {
  if (info.options != nullptr) api.ReleaseSessionOptions(info.options);
  info.options = nullptr;
  if (info.session != nullptr) api.ReleaseSession(info.session);
  info.session = nullptr;
  if (info.env != nullptr) api.ReleaseEnv(info.env);
  info.env = nullptr;
}

// The values and shape descriptions of one run, released however the run ends.
class RunObjects {
 public:
  // Keeps only a reference to the call table, which has to outlive this object.
  explicit RunObjects(const OrtCalls& api) : _api(api) {}
  ~RunObjects() {
    if (input != nullptr) _api.ReleaseValue(input);
    // Entries the run never filled are still null and are skipped, so a return at any stage frees
    // exactly what exists.
    for (OrtValue* value : outputs) {
      if (value != nullptr) _api.ReleaseValue(value);
    }
    for (OrtTensorTypeAndShapeInfo* shape : shapes) {
      if (shape != nullptr) _api.ReleaseTensorTypeAndShapeInfo(shape);
    }
  }
  // A copy would release the same values a second time.
  RunObjects(const RunObjects&) = delete;
  RunObjects& operator=(const RunObjects&) = delete;

  OrtValue* input = nullptr;
  std::array<OrtValue*, kMaxModelOutputs> outputs{};
  std::array<OrtTensorTypeAndShapeInfo*, kMaxModelOutputs> shapes{};

 private:
  const OrtCalls& _api;
};

// The product of the dimensions: {1, 3, 480, 640} holds 921600 values, and an empty shape, a
// scalar, holds 1.
std::size_t elementCount(const std::vector<std::int64_t>& shape) {
  std::size_t count = 1;
  for (const std::int64_t d : shape) count *= static_cast<std::size_t>(d);
  return count;
}

// A logical processor count the runtime accepts; 0 lets it choose.
int logicalProcessors() { return static_cast<int>(std::thread::hardware_concurrency()); }

}  // namespace

// Gives null instead of throwing when the runtime library cannot be loaded; loadModels turns that
// into its failure text.
std::shared_ptr<ModelRunner> ModelRunner::create() {
  try {
    const qv::util::OnnxRuntimePaths paths = qv::util::GetOnnxRuntimePaths();
    std::optional<OrtRuntime> runtime = loadOrtRuntime(paths.runtime);
    if (!runtime) {
      reportModelDiagnostic(fmt::format("Failed to load {}", paths.runtime.string()));
      return nullptr;
    }
    // Optional: without DirectML every session is made on the CPU.
    std::optional<SharedLibrary> directMl = SharedLibrary::open(paths.directMl);
    return std::shared_ptr<ModelRunner>(new ModelRunner(std::move(*runtime), std::move(directMl)));
  } catch (const std::exception& e) {
    reportModelDiagnostic(e.what());
    return nullptr;
  }
}

ModelRunner::~ModelRunner() {
  // The sessions are released through the runtime's calls, so this has to happen in the
  // destructor's body, before the members holding the runtime are destroyed.
  for (auto& [type, model] : _models) releaseModelSession(model.get());
  _models.clear();
}

// A status without a message counts as success; otherwise the message is reported here, so callers
// need only test the result.
bool ModelRunner::succeeded(OrtStatus* status) const {
  const std::optional<std::string> message = takeStatus(*_runtime.calls, status);
  if (message) reportModelDiagnostic(*message);
  return !message;
}

// The DirectML provider needs a DirectML device over a Direct3D 12 device and command
// queue. This platform has no Direct3D 12, so even a DirectML library that exports its
// device entry cannot be given one: the attempt fails here and the caller takes the CPU.
bool ModelRunner::appendDirectMl() const {
  if (!_directMl || _directMl->symbol("DMLCreateDevice") == nullptr) {
    reportModelDiagnostic("Failed to find DMLCreateDevice in DirectML.dll");
    return false;
  }
  reportModelDiagnostic("Failed to create D3D12 device");
  return false;
}

// Makes a session from model bytes, or null with the objects made so far released after a refused
// call. A GPU request ends at appendDirectMl, so only a call with useGpu false can reach the
// session itself.
std::shared_ptr<SessionInfo> ModelRunner::createSession(const void* bytes, std::size_t count,
                                                        bool useGpu) {
  if (!_runtime.calls || bytes == nullptr || count == 0) return nullptr;
  const OrtCalls& api = *_runtime.calls;
  try {
    auto info = std::make_shared<SessionInfo>();
    const auto fail = [&] {
      releaseSessionObjects(api, *info);
      return nullptr;
    };
    if (!succeeded(api.CreateEnv(kOrtLoggingLevelWarning, "QvModelID", &info->env))) return fail();
    if (!succeeded(api.CreateSessionOptions(&info->options))) return fail();
    // A refusal of the thread counts or the optimization level is only noted, so the remaining
    // settings are still tried and report their own texts before the attempt is given up.
    bool accepted = succeeded(api.SetIntraOpNumThreads(info->options, _intraOpThreads));
    if (useGpu && !appendDirectMl()) return fail();
    // The call stands left of && so that it runs even when accepted is already false.
    accepted = succeeded(api.SetInterOpNumThreads(info->options, logicalProcessors())) && accepted;
    accepted = succeeded(api.SetSessionGraphOptimizationLevel(info->options,
                                                              kOrtEnableAllOptimizations)) &&
               accepted;
    if (!succeeded(api.SetSessionExecutionMode(info->options, kOrtSequentialExecution))) {
      return fail();
    }
    if (!accepted) return fail();
    if (!succeeded(api.CreateSessionFromArray(info->env, bytes, count, info->options,
                                              &info->session))) {
      return fail();
    }
    return info;
  } catch (const std::exception& e) {
    reportModelDiagnostic(e.what());
    return nullptr;
  }
}

// Empties the session record but leaves it attached to the model, so a later run finds a null
// session and returns an empty result. It does not take the run lock: no run of this model may be
// in progress.
void ModelRunner::releaseModelSession(QvModel* model) {
  if (model == nullptr || !_runtime.calls || model->session() == nullptr) return;
  releaseSessionObjects(*_runtime.calls, *model->session());
}

// Null when no model is stored under the type.
QvModel* ModelRunner::find(std::type_index type) const {
  const auto found = _models.find(type);
  return found == _models.end() ? nullptr : found->second.get();
}

// The lock belongs to the model, so runs of one model follow each other while different models do
// not wait here. The input must hold inputBytes bytes, 3686400 for a 640 x 480 model, and stay
// alive until the call returns, because the tensor wraps it without a copy.
RunResult ModelRunner::run(QvModel* model, const float* input) {
  if (model == nullptr || input == nullptr) return {};
  const std::lock_guard lock(model->runMutex());
  try {
    return runSession(*model, input);
  } catch (const std::exception& e) {
    reportModelDiagnostic(e.what());
    return {};
  }
}

RunResult ModelRunner::runSession(QvModel& model, const float* input) const {
  // A local copy: the name pointers handed to the runtime below point into its strings, so it has
  // to live until the run is over.
  const ModelInfo info = model.modelInfo();
  const SessionInfo* session = model.session().get();
  if (session == nullptr || session->session == nullptr || !_runtime.calls) return {};
  const OrtCalls& api = *_runtime.calls;

  OrtMemoryInfo* memory = nullptr;
  if (!succeeded(api.CreateCpuMemoryInfo(kOrtArenaAllocator, kOrtMemTypeDefault, &memory))) {
    return {};
  }
  // Declared before the first value is created, so each return below releases what the run has
  // produced.
  RunObjects objects(api);
  // The runtime only reads an input tensor; its C API takes the data pointer non-const
  // because the same call wraps output buffers too.
  OrtStatus* status = api.CreateTensorWithDataAsOrtValue(
      memory, const_cast<float*>(input), static_cast<std::size_t>(info.inputBytes),
      info.inputShape.data(), info.inputShape.size(), kOrtTensorElementFloat, &objects.input);
  // Released before the status is looked at, so a failed tensor creation does not leak it.
  api.ReleaseMemoryInfo(memory);
  if (!succeeded(status) || objects.input == nullptr) return {};
  int isTensor = 0;
  if (!succeeded(api.IsTensor(objects.input, &isTensor)) || isTensor == 0) return {};

  std::vector<const char*> names;
  // Unused entries have empty names and are left out. Position i in names matches outputShapes[i]
  // only while the named entries come first without gaps, as describeModel fills them.
  for (const std::string& name : info.outputNames) {
    if (!name.empty()) names.push_back(name.c_str());
  }
  if (names.empty()) return {};
  const char* inputName = info.inputName.c_str();
  const OrtValue* inputs[] = {objects.input};

  const auto start = std::chrono::steady_clock::now();
  // The output slots are null on entry, which makes the runtime allocate the tensors; they then
  // belong to objects.
  if (!succeeded(api.Run(session->session, nullptr, &inputName, inputs, 1, names.data(),
                         names.size(), objects.outputs.data()))) {
    return {};
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  reportModelDiagnostic(fmt::format(
      "\n\n {:3f} [sec] (QvFaceFeaturesDetector: time only for session run!++++++++++++)\n",
      elapsed.count()));

  // Every output must be a float tensor of exactly its described shape before anything
  // is copied: the copy reads as many values as the described shape holds.
  std::size_t total = 0;
  std::array<const float*, kMaxModelOutputs> data{};
  // Checks tensor kind, element type, number of dimensions and then each dimension; a single
  // mismatch discards the whole run, not just that output.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::int64_t>& expected = info.outputShapes[i];
    OrtValue* value = objects.outputs[i];
    if (value == nullptr) return {};
    if (!succeeded(api.IsTensor(value, &isTensor)) || isTensor == 0) return {};
    if (!succeeded(api.GetTensorTypeAndShape(value, &objects.shapes[i]))) return {};
    int elementType = 0;
    if (!succeeded(api.GetTensorElementType(objects.shapes[i], &elementType)) ||
        elementType != kOrtTensorElementFloat) {
      return {};
    }
    std::size_t dimensionCount = 0;
    // The count is compared first, so the vector below is sized from a number already known to
    // match the description.
    if (!succeeded(api.GetDimensionsCount(objects.shapes[i], &dimensionCount)) ||
        dimensionCount != expected.size()) {
      return {};
    }
    std::vector<std::int64_t> dimensions(dimensionCount);
    if (!succeeded(api.GetDimensions(objects.shapes[i], dimensions.data(), dimensionCount)) ||
        dimensions != expected) {
      return {};
    }
    void* values = nullptr;
    if (!succeeded(api.GetTensorMutableData(value, &values)) || values == nullptr) return {};
    // Points into the output tensor, so it is valid only while objects holds that value.
    data[i] = static_cast<const float*>(values);
    total += elementCount(expected);
  }

  RunResult result;
  // One block for all outputs, end to end in request order: shapes {1, 2, 3} and {1, 4} give 10
  // values, the second output starting at 6. A reader finds each part from the described shapes.
  result.values = std::make_unique<float[]>(total);
  result.count = total;
  // Whole milliseconds, cut off: 12.9 becomes 12.
  result.milliseconds = static_cast<std::int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  float* out = result.values.get();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t n = elementCount(info.outputShapes[i]);
    // The values are copied out because the tensors are released when this method returns.
    std::copy(data[i], data[i] + n, out);
    out += n;
  }
  return result;
}

}  // namespace model
