// Copyright Quorvane. All rights reserved.
// A small stand-in for Premiere's side of the GPU filter: the suite set an instance is
// handed, the SP basic suite and the suites the filter acquires (GPU device, memory
// manager, PPix, video segment, App Info), the devices it describes, the frames it hands
// over and the node's parameters and properties. It counts what the filter acquires and
// releases, and every count and table is guarded, so instances may be set up on several
// threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/aex/live_fake.h"
#include "host/aex/sdk/ae_suites.h"
#include "host/aex/sdk/pr_suites.h"

namespace video::test {

class FakePremiere : public qv::test::LiveFake<FakePremiere> {
 public:
  FakePremiere();

  piSuitesPtr suites() { return &_suites; }

  // A frame in device memory `data` (a cl_mem for OpenCL); owned by the fake.
  PPixHand addFrame(PrPixelFormat format, std::int32_t width, std::int32_t height, std::int32_t rowBytes,
                    void* data);

  // Instance data for device `deviceIndex` and node 7.
  PrGPUFilterInstance instance(csSDK_uint32 deviceIndex);

  // Suites acquired and not yet released, by name.
  std::map<std::string, int> outstandingSuites() const;

  // What the host answers; set before the filter asks.
  std::map<csSDK_uint32, PrGPUDeviceInfo> devices;
  std::map<csSDK_int32, PrParam> params;  // by the suite's parameter index
  std::optional<std::string> runtimeInstanceId = "4242";
  std::optional<csSDK_uint32> appCode = kAppHostCode_PremierePro;
  std::set<std::string> missingSuites;

  // What the filter did.
  std::atomic<int> disposedTexts{0};
  std::atomic<int> deviceInfoReads{0};
  std::vector<PrTime> paramTimes() const;

  struct Frame {
    PPixPtr cell = nullptr;  // the handle points at this
    PrPixelFormat format{};
    prRect bounds{};
    std::int32_t rowBytes = 0;
    void* data = nullptr;
  };
  const Frame* frame(PPixHand handle) const;

  mutable std::mutex mutex;
  std::map<std::string, int> acquired;
  std::vector<PrTime> paramTimesSeen;

 private:
  std::vector<std::unique_ptr<Frame>> _frames;
  PlugUtilFuncs _utilFuncs{};
  piSuites _suites{};
};

// A device description for an OpenCL device over the host's objects.
PrGPUDeviceInfo openClDeviceInfo(void* platform, void* device, void* context, void* queue);

}  // namespace video::test
