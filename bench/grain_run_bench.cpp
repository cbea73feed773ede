// Copyright Quorvane. All rights reserved.
// Output frames of the grain effect as the plug-in renders a clip: a whole HXFilterRunner run
// per frame, as the binding makes it, on the plug-in's CPU device (mode 2, half the usable
// cores), over RGBA host frames of 8-bit and float channels at HD and UHD. The parameters are
// the effect's defaults (converted through its own parameter table), then the same with
// halation and bloom added, with Softness 100, and through a 65-point input LUT.
//
// Each iteration renders the next frame time with the previous run's result, so the colour
// tables are kept as in a real render while the grain is new every frame. Reported per
// frame: wall time (Time) and the process's CPU time over all its threads (CPU), with the
// device's thread count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "compute/cpu_device.h"
#include "effects/grain/grain_params.h"
#include "runner/grain/hx_params.h"
#include "runner/grain/hx_run.h"

namespace filter::hx {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;
using qv::util::CubeLut;
using qv::util::CubeLutList;

constexpr std::int32_t kPluginCpuMode = 2;

// Every parameter's default through the effect's conversion into the record.
void applyDefaults(const pluginroot::Params& params, ::hx::GrainRecord& record) {
  for (const pluginroot::Param& entry : params.entries) {
    if (const auto* v = std::get_if<pluginroot::ParamValue>(&entry)) {
      pluginroot::mapGrainParam(v->id, &record, v->defaultValue);
    } else if (const auto* c = std::get_if<pluginroot::ParamChoice>(&entry)) {
      pluginroot::mapGrainParam(c->id, &record, c->defaultValue < 0 ? 0 : c->defaultValue);
    } else if (const auto* g = std::get_if<pluginroot::ParamGroup>(&entry)) {
      applyDefaults(g->children, record);
    }
  }
}

enum class Variant { defaults, lights, softness, inputLut };

GrainBlock benchParams(Variant variant) {
  ::hx::GrainRecord record;
  applyDefaults(pluginroot::grainParams({}), record);
  switch (variant) {
    case Variant::defaults:
      break;
    case Variant::lights:
      pluginroot::mapGrainParam(pluginroot::kGrainAddHalation, &record, 1);
      pluginroot::mapGrainParam(pluginroot::kGrainAddBloom, &record, 1);
      break;
    case Variant::softness:
      pluginroot::mapGrainParam(pluginroot::kGrainSoftness, &record, 100);
      break;
    case Variant::inputLut:
      record[::hx::kFieldInputLutIndex] = 1;
      break;
  }
  return blockOf(record);
}

// A 65-point cube that warms the picture a little.
std::shared_ptr<const CubeLutList> warmingLut() {
  constexpr int n = 65;
  CubeLut lut;
  lut.kind = CubeLut::k3D;
  lut.size = n;
  lut.table.reserve(n * n * n);
  for (int b = 0; b < n; ++b) {
    for (int g = 0; g < n; ++g) {
      for (int r = 0; r < n; ++r) {
        const float s = 1.0f / (n - 1);
        lut.table.push_back({r * s * 0.95f + 0.05f, g * s, b * s * 0.9f});
      }
    }
  }
  auto list = std::make_shared<CubeLutList>();
  list->push_back({"warm", "warm.cube", std::move(lut)});
  return list;
}

xImageDesc rgbaDesc(std::int32_t width, std::int32_t height, std::int32_t channelBytes) {
  xImageDesc d;
  d.width = width;
  d.height = height;
  d.pixelSize = 4 * channelBytes;
  d.pitch = d.pixelSize * width;
  d.storageRows = height;
  d.format = parallelsdk::kFormatRGBA;
  return d;
}

// A colour ramp in the frame's channel type.
std::vector<std::uint8_t> rampFrame(const xImageDesc& d) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(d.pitch) * d.height);
  for (std::int32_t y = 0; y < d.height; ++y) {
    for (std::int32_t x = 0; x < d.width; ++x) {
      const float c[4] = {static_cast<float>(x) / d.width, static_cast<float>(y) / d.height, 0.5f,
                          1.0f};
      std::uint8_t* p = bytes.data() + static_cast<std::size_t>(y) * d.pitch +
                        static_cast<std::size_t>(x) * d.pixelSize;
      for (int k = 0; k < 4; ++k) {
        if (d.pixelSize == 4) {
          p[k] = static_cast<std::uint8_t>(c[k] * 255.0f);
        } else {
          std::memcpy(p + 4 * k, &c[k], 4);
        }
      }
    }
  }
  return bytes;
}

void BM_GrainRun(benchmark::State& state, std::int32_t width, std::int32_t height,
                 std::int32_t channelBytes, Variant variant) {
  xCPUDevice::buildKernelMap();
  const std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(kPluginCpuMode);
  const xImageDesc desc = rgbaDesc(width, height, channelBytes);
  std::vector<std::uint8_t> source = rampFrame(desc);
  std::vector<std::uint8_t> target(source.size());
  const auto context = std::make_shared<HXContext>();
  if (!context->allocate(device, desc, desc)) {
    state.SkipWithError("the context cannot be allocated");
    return;
  }
  FrameSource frame;
  frame.desc = desc;
  frame.pixels = source.data();
  frame.deviceMemory = 1;
  frame.valid = 1;
  frame.auxValue = 1;
  frame.context = context;
  FrameSource output;
  output.desc = desc;
  output.pixels = target.data();
  output.deviceMemory = 1;

  InputData input;
  input.params = benchParams(variant);
  const std::shared_ptr<const CubeLutList> luts = warmingLut();
  input.lutList = luts;

  HXFilterRunner::Result previous;
  std::int64_t time = 0;
  for (auto _ : state) {
    frame.index.time = time++;
    HXFilterRunner runner;
    runner.run(runner.result, device, input, previous, {frame}, output, nullptr);
    if (runner.outcome() != RunOutcome::processed) {
      state.SkipWithError("the run did not process the frame");
      return;
    }
    previous = runner.result;
  }
  state.counters["threads"] = device->threads();
}

void perFrame(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(1.0);
}

// Every variant at HD and UHD, in 8-bit and float channels.
bool registerGrainRuns() {
  struct Named {
    const char* name;
    Variant variant;
  };
  constexpr Named kVariants[] = {{"defaults", Variant::defaults},
                                 {"lights", Variant::lights},
                                 {"softness100", Variant::softness},
                                 {"lut65", Variant::inputLut}};
  for (const auto& [size, width, height] : {std::tuple{"hd", 1920, 1080}, {"uhd", 3840, 2160}}) {
    for (const auto& [channels, bytes] : {std::pair{"rgba8", 1}, {"float", 4}}) {
      for (const Named& v : kVariants) {
        const std::string name = std::string("BM_GrainRun/") + size + "_" + channels + "_" + v.name;
        // Copies: clang does not let a lambda capture structured bindings.
        const std::int32_t w = width;
        const std::int32_t h = height;
        const std::int32_t pixelBytes = bytes;
        const Variant variant = v.variant;
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
          BM_GrainRun(state, w, h, pixelBytes, variant);
        })->Apply(perFrame);
      }
    }
  }
  return true;
}
const bool kRegistered = registerGrainRuns();

}  // namespace
}  // namespace filter::hx
