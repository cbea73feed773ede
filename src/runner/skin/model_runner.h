// Copyright Quorvane. All rights reserved.
// The model runtime: the ONNX Runtime library, one session per model, the models by type
// and the run of a model on one input tensor.
//
// One runner per process. It loads ONNX Runtime (and DirectML, when installed) from the
// suite's common folder by absolute path and uses only the function table of API version
// 21 that it takes from that library. Sessions are made on the GPU first, through the
// DirectML provider, and on the CPU when that fails; this platform has no Direct3D 12, so
// the GPU attempt always ends in its failure path and every session runs on the CPU.
//
// Common principles: nothing here throws; every failure is a null result, and its text
// goes to the model diagnostics (runner/skin/model_diagnostics.h). Sessions are created
// on one thread; runs of different models may overlap, runs of one model are serialised
// by that model's mutex. The model map is filled before the runner is shared and only
// read afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "onnx/ort_runtime.h"
#include "runner/skin/qv_model.h"

namespace model {

// The raw outputs of one run, concatenated in the order of the model's output names.
struct RunResult {
  std::unique_ptr<float[]> values;  // null when the run failed
  std::size_t count = 0;            // float values in `values`
  std::int32_t milliseconds = 0;    // the session run alone, truncated
};

class ModelRunner : public std::enable_shared_from_this<ModelRunner> {
 public:
  // A runner over the runtime in the suite's common folder; null when the library is
  // missing or does not export OrtGetApiBase. A runtime without API version 21 still
  // gives a runner, on which every model creation fails.
  static std::shared_ptr<ModelRunner> create();

  ~ModelRunner();
  ModelRunner(const ModelRunner&) = delete;
  ModelRunner& operator=(const ModelRunner&) = delete;

  const std::string& runtimeVersion() const { return _runtime.version; }
  bool hasFunctionTable() const { return _runtime.calls.has_value(); }

  // A session over the model bytes (which need not outlive the call); null without a
  // function table, for null or no bytes, and for any runtime error.
  std::shared_ptr<SessionInfo> createSession(const void* bytes, std::size_t count, bool useGpu);

  // A model of class T over a new session; with useGpu, the CPU is tried when the GPU
  // session fails. Null when neither can be made.
  template <class T>
  std::unique_ptr<T> makeModel(const void* bytes, std::size_t count, bool useGpu) {
    if (!hasFunctionTable() || bytes == nullptr || count == 0) return nullptr;
    std::shared_ptr<SessionInfo> session = createSession(bytes, count, useGpu);
    if (session == nullptr && useGpu) session = createSession(bytes, count, false);
    if (session == nullptr) return nullptr;
    return std::make_unique<T>(std::move(session));
  }

  // Releases the runtime objects of the model's session; nothing for a null model.
  void releaseModelSession(QvModel* model);

  // The model slot of a model class, made empty when there is none.
  std::unique_ptr<QvModel>& slot(std::type_index type) { return _models[type]; }
  // The model of a class; null for a missing or empty slot.
  QvModel* find(std::type_index type) const;
  template <class T>
  T* find() const {
    return static_cast<T*>(find(typeid(T)));
  }

  // Runs the model on `input`, a float tensor of the model's inputBytes in its
  // inputShape, which the runtime reads in place. Null for a null model or input, a model
  // without a session, and for any output that is not a float tensor of exactly its
  // described shape.
  RunResult run(QvModel* model, const float* input);

  // Threads each new session uses inside one operator (1 unless a measurement asks for
  // more).
  void setIntraOpThreads(int threads) { _intraOpThreads = threads; }

 private:
  ModelRunner(qv::onnx::OrtRuntime runtime, std::optional<qv::onnx::SharedLibrary> directMl)
      : _runtime(std::move(runtime)), _directMl(std::move(directMl)) {}

  bool succeeded(qv::onnx::OrtStatus* status) const;
  bool appendDirectMl() const;
  RunResult runSession(QvModel& model, const float* input) const;

  // Declared first, destroyed last: every session is released before the library that
  // made it is unloaded, and DirectML goes before ONNX Runtime.
  qv::onnx::OrtRuntime _runtime;
  std::optional<qv::onnx::SharedLibrary> _directMl;
  std::map<std::type_index, std::unique_ptr<QvModel>> _models;
  int _intraOpThreads = 1;
};

}  // namespace model
