// Copyright Quorvane. All rights reserved.
// A probe binding: a vBase that records what it receives. Its record is an array of int32
// fields indexed by parameter id; its global state is the BindingGlobals it is given, so
// every test starts from a binding that was never started.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/binding.h"
#include "host/binding_globals.h"

namespace pluginroot::test {

inline constexpr std::int32_t kProbeIdLimit = 16;
using ProbeRecord = std::array<std::int32_t, kProbeIdLimit>;

// What every probe binding of one test saw, in order, from any thread.
class ProbeLog {
 public:
  void add(std::string event) {
    std::lock_guard lock(_mutex);
    _events.push_back(std::move(event));
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(_mutex);
    return _events;
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::string> _events;
};

class ProbeManager : public vGlobalManager {
 public:
  explicit ProbeManager(ProbeLog& log, bool startFails = false) : _log(log), _startFails(startFails) {
    _log.add("make manager");
  }
  bool start(const std::string& hostName) override {
    _log.add("start manager " + hostName);
    return !_startFails;
  }
  void stop() override { _log.add("stop manager"); }

 private:
  ProbeLog& _log;
  bool _startFails;
};

class ProbeHost : public vHost {
 public:
  HostDescriptor descriptor() const override { return {"OFX", "Probe Host"}; }
};

class ProbeData : public InternalData {
 public:
  ProbeData() { record = new ProbeRecord{}; }
  ~ProbeData() override { delete static_cast<ProbeRecord*>(record); }
};

class ProbeBinding : public vBase {
 public:
  ProbeBinding(BindingGlobals& globals, ProbeLog& log, std::weak_ptr<vHost> host = {})
      : vBase(std::move(host)), _globals(globals), _log(log) {}

  void start(const std::vector<std::string>& hostStrings) override {
    _globals.start(*this, hostStrings, [this] { return std::make_shared<ProbeManager>(_log); });
  }
  void finish(const std::function<void()>& underLock) override { _globals.finish(underLock); }

  std::unique_ptr<InternalData> makeInternalData() override {
    return std::make_unique<ProbeData>();
  }
  bool releaseRecord(void* record) override {
    delete static_cast<ProbeRecord*>(record);
    return record != nullptr;
  }
  Params allParams() const override { return params; }
  bool isEnabled(std::int32_t id, const void* /*record*/) const override {
    return !disabled.count(id);
  }
  std::optional<bool> isHidden(std::int32_t id, const void* /*record*/) const override {
    if (const auto found = hidden.find(id); found != hidden.end()) return found->second;
    return std::nullopt;
  }
  std::optional<std::int32_t> optionalId() const override { return std::nullopt; }

  // Holds the shared lock like every binding; `whileHeld` runs inside the hold, then the
  // job's first frame time is recorded.
  bool ProcessData(const ProcessJob& job, const RenderExtents& /*extents*/,
                   const void* /*record*/) override {
    const BindingGlobals::SharedHold hold = _globals.holdShared();
    if (!hold.manager) return false;
    if (whileHeld) whileHeld();
    _log.add("processed " + std::to_string(job.frames.empty() ? -1 : job.frames[0].time));
    return true;
  }
  void setupCaches() override {}
  std::int32_t temporalFrameCount(const void* /*record*/) const override { return 1; }
  std::string productCode() const override { return "PRB"; }
  std::int32_t paramIdLimit() const override { return kProbeIdLimit; }

  // Every (id, value) _mapParam received, in order.
  std::vector<std::pair<std::int32_t, std::int32_t>> mapped;

  Params params;
  std::set<std::int32_t> disabled;
  std::map<std::int32_t, bool> hidden;
  std::function<void()> whileHeld;

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override {
    mapped.emplace_back(id, value);
    if (record == nullptr || id < 0 || id >= kProbeIdLimit) return false;
    (*static_cast<ProbeRecord*>(record))[id] = value;
    return true;
  }

 private:
  BindingGlobals& _globals;
  ProbeLog& _log;
};

}  // namespace pluginroot::test
