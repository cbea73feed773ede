// Copyright Quorvane. All rights reserved.
#include "grain_run_setup.h"

#include <cstring>
#include <string>
#include <utility>
#include <variant>

#include "effects/grain/grain_params.h"
#include "runner/grain/hx_params.h"

namespace filter::hx {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;
using qv::util::CubeLut;
using qv::util::CubeLutList;

// Every parameter's default through the effect's conversion into the record.
void applyDefaults(const pluginroot::Params& params, ::hx::GrainRecord& record) {
  // Groups are walked recursively into the same record, so nested parameters get their defaults
  // too; an entry that is neither value, choice nor group changes nothing.
  for (const pluginroot::Param& entry : params.entries) {
    if (const auto* v = std::get_if<pluginroot::ParamValue>(&entry)) {
      pluginroot::mapGrainParam(v->id, &record, v->defaultValue);
    } else if (const auto* c = std::get_if<pluginroot::ParamChoice>(&entry)) {
      // A negative choice default is written as 0, so -1 and 0 give the same record.
      pluginroot::mapGrainParam(c->id, &record, c->defaultValue < 0 ? 0 : c->defaultValue);
    } else if (const auto* g = std::get_if<pluginroot::ParamGroup>(&entry)) {
      applyDefaults(g->children, record);
    }
  }
}

GrainBlock runParams(Variant variant) {
  ::hx::GrainRecord record;
  // Each variant starts from the full defaults, so it differs from the others only in the fields
  // its case sets.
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
      // Only the index goes into the record; the cube itself travels in the input's LUT list.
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
  // Red varies fastest and blue slowest: the entry for (r, g, b) lies at r + 65 * (g + 65 * b),
  // 274625 entries in all.
  for (int b = 0; b < n; ++b) {
    for (int g = 0; g < n; ++g) {
      for (int r = 0; r < n; ++r) {
        const float s = 1.0f / (n - 1);
        // With s = 1/64, red 0 .. 1 becomes 0.05 .. 1 and blue 0 .. 0.9, so no entry leaves 0 ..
        // 1.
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
  // Rows are packed without padding: 1920 float pixels of 16 bytes give a pitch of 30720.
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
        // Any pixel size but 4 is written as four floats, so it has to be 16.
        if (d.pixelSize == 4) {
          // The cast truncates: 0.5 becomes 127, and the last of 1920 columns gives red 254.
          p[k] = static_cast<std::uint8_t>(c[k] * 255.0f);
        } else {
          std::memcpy(p + 4 * k, &c[k], 4);
        }
      }
    }
  }
  return bytes;
}

}  // namespace

GrainRunRig::GrainRunRig(std::int32_t cpuMode, std::int32_t width, std::int32_t height,
                         std::int32_t channelBytes, Variant variant) {
  xCPUDevice::buildKernelMap();
  _device = std::make_shared<xCPUDevice>(cpuMode);
  const xImageDesc desc = rgbaDesc(width, height, channelBytes);
  _source = rampFrame(desc);
  _target.assign(_source.size(), 0);
  const auto context = std::make_shared<HXContext>();
  // A failed allocation doesn't stop construction; callers learn of it from ready().
  _ready = context->allocate(_device, desc, desc);
  _frame.desc = desc;
  // The frames keep raw pointers into _source and _target, so neither vector may be resized from
  // here on.
  _frame.pixels = _source.data();
  _frame.deviceMemory = 1;
  _frame.valid = 1;
  _frame.auxValue = 1;
  _frame.context = context;
  _output.desc = desc;
  _output.pixels = _target.data();
  _output.deviceMemory = 1;
  _input.params = runParams(variant);
  // Every variant carries the cube, but only inputLut sets the index.
  _input.lutList = warmingLut();
}

bool GrainRunRig::renderNext() {
  // The time advances even when the run fails; the source pixels stay the same for every frame.
  _frame.index.time = _time++;
  HXFilterRunner runner;
  runner.run(runner.result, _device, _input, _previous, {_frame}, _output, nullptr);
  // A failed run leaves _previous at the last processed result, which the next run then receives.
  if (runner.outcome() != RunOutcome::processed) return false;
  _previous = runner.result;
  return true;
}

}  // namespace filter::hx
