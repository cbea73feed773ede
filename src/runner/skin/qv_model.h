// Copyright Quorvane. All rights reserved.
// The base of every detection model: one ONNX Runtime session and the lock of its runs.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "onnx/ort_api.h"
#include "runner/skin/model_info.h"

namespace model {

// The runtime objects of one model's session. Plain: it releases nothing itself; the
// model runner releases them through its function table (options, session, environment)
// and nulls each pointer.
struct SessionInfo {
  qv::onnx::OrtEnv* env = nullptr;
  qv::onnx::OrtSessionOptions* options = nullptr;
  qv::onnx::OrtSession* session = nullptr;
};

class QvModel {
 public:
  explicit QvModel(std::shared_ptr<SessionInfo> session) : _session(std::move(session)) {}
  virtual ~QvModel() = default;
  QvModel(const QvModel&) = delete;
  QvModel& operator=(const QvModel&) = delete;

  virtual ModelInfo modelInfo() const = 0;

  const std::shared_ptr<SessionInfo>& session() const { return _session; }
  // Held for a whole run, the output copy included: one session runs one input at a time.
  std::mutex& runMutex() { return _runMutex; }

 private:
  std::shared_ptr<SessionInfo> _session;
  std::mutex _runMutex;
};

}  // namespace model
