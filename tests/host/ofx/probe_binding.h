// Copyright Quorvane. All rights reserved.
// The probe binding: an effect binding for the OpenFX adapter's tests that records what it
// receives. Built into the bundle QvProbe.ofx.bundle (identifier
// "com.quorvane.probe1plugin.ofx", version 1.0, product name "Probe") and into the
// adapter's in-process tests.
//
// Its parameter list uses every kind of entry (after the adapter's BTN_1 "Settings"):
//   CODE_2  integer  "Frames"    0..9, default 1: the frames a render asks for
//   CODE_3  double   "Amount"    0..1, default 0 (reaches the record in hundredths)
//   CODE_4  double   "Strength"  0..100, default 50
//   CODE_5  percent  "Offset"    -100..100, default 0
//   CODE_6  boolean  "Active"    default on
//   CODE_7  boolean, not animating, "Fail": renders refuse to process while it is on
//   CODE_8  choice   "Mode"      "Plain|Hide|Disable": Hide hides GRP_9, Disable disables
//                                CODE_10; Plain shows and enables both again
//   GRP_9   group    "Detail", holding
//     CODE_10 integer  "Level"   -5..5, default 0
//     CODE_11 choice   "Style"   "A||B" (three options, the middle one empty), default -1
//     BTN_12  button   "Bump"    pushes Level + 1 and Amount 0.5 through the setter
//     CODE_13 integer  "Hidden"  0..10, default 3, secret
//   BTN_14  button   "Grow"      from then on the options of List are "One|Two|Three"
//   CODE_15 choice   "List"      "One|Two", default 1
// Its record is an array of int32 indexed by parameter id.
//
// Every event is one line, appended to the file the environment variable QV_PROBE_RECORD
// names (when it is set) and kept in memory for in-process tests:
//   start <host strings joined by ","> made=<1 when this start made the global part>
//   finish
//   setupCaches memoryCache=<0|1>
//   controlChanged id=<id> data=<0|1> record=<record>
//   render frames=<time>@<hex bytes of the first pixel>,... pool=<key> usePool=<0|1>
//          memory=<kind> deviceMemory=<0|1> aux=<n> instance=<0|1: set> device=<cpu:N|cuda:N|other|none>
//          flags=<renderEngineHost><previewOffOnExport><memoryCache><collectStatistics>
//          extents=<render>,<source> source=<10 descriptor fields> output=<10 fields>
//          record=<record> result=<processed|failed|unstarted|unusable>
// (one line) where <record> is "id:value" for every value and choice, in id order. A render
// that processes writes the current frame into the output with red, green and blue
// inverted (8-bit or float by the output's bytes per pixel).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compute/catalogue.h"
#include "host/binding.h"
#include "host/ofx/registration.h"

namespace qv::test::probe {

inline constexpr const char* kRecordVariable = "QV_PROBE_RECORD";

enum ProbeId : std::int32_t {
  kFrames = 2,
  kAmount = 3,
  kStrength = 4,
  kOffset = 5,
  kActive = 6,
  kFail = 7,
  kMode = 8,
  kDetail = 9,
  kLevel = 10,
  kStyle = 11,
  kBump = 12,
  kHidden = 13,
  kGrow = 14,
  kList = 15,
  kIdLimit = 16,
};

using ProbeRecord = std::array<std::int32_t, kIdLimit>;

// The probe plug-in's build: its identity, the noise product (any product serves the
// probe), the probe binding's maker and `catalogue`, the kernels of the module it is built
// into. Each such module registers it from its composition root.
OfxPluginBuild probeBuild(std::span<const parallelsdk::xCatalogueEntry> catalogue);

// Every event of this process so far, in order.
std::vector<std::string> events();
// Forgets the events and the Grow press.
void reset();

class ProbeBinding : public pluginroot::vBase {
 public:
  explicit ProbeBinding(std::weak_ptr<pluginroot::vHost> host);

  void start(const std::vector<std::string>& hostStrings) override;
  void finish(const std::function<void()>& underLock) override;
  std::unique_ptr<pluginroot::InternalData> makeInternalData() override;
  bool releaseRecord(void* record) override;
  pluginroot::Params allParams() const override;
  bool isEnabled(std::int32_t id, const void* record) const override;
  std::optional<bool> isHidden(std::int32_t id, const void* record) const override;
  std::optional<std::int32_t> optionalId() const override;
  bool ProcessData(const pluginroot::ProcessJob& job, const pluginroot::RenderExtents& extents,
                   const void* record) override;
  void setupCaches() override;
  std::int32_t temporalFrameCount(const void* record) const override;
  std::string productCode() const override;
  bool controlChanged(std::int32_t id, pluginroot::InternalData* data, pluginroot::ValueSetter setter) override;
  std::int32_t paramIdLimit() const override;

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override;
};

}  // namespace qv::test::probe
