// Copyright Quorvane. All rights reserved.
#include "host/ofx/probe_binding.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <utility>

#include "compute/cpu_device.h"
#include "compute/cuda/cuda_device.h"
#include "host/binding_globals.h"

namespace qv::test::probe {

namespace {

using namespace pluginroot;

// Guards the event list and also keeps lines appended to the file by several threads from mixing
// within this process.
std::mutex gEventsMutex;
std::vector<std::string> gEvents;
// Atomic because controlChanged sets it and allParams reads it without taking the mutex.
std::atomic<bool> gGrown{false};

// Made at first use and shared by every ProbeBinding in the module, so start, finish and
// ProcessData of different instances meet in the same global part.
BindingGlobals& globals() {
  static BindingGlobals instance;
  return instance;
}

// Takes the mutex itself, so it must not be called with the mutex held.
void record(std::string event) {
  std::lock_guard lock(gEventsMutex);
  // The variable is looked up for each event, and an empty value counts as unset. Opening in
  // append mode and closing at once puts the line in the file before the call returns.
  if (const char* path = std::getenv(kRecordVariable); path != nullptr && *path != '\0') {
    std::ofstream(path, std::ios::app) << event << '\n';
  }
  // The move comes last, because the file write above still needs the text.
  gEvents.push_back(std::move(event));
}

class ProbeData : public InternalData {
 public:
  // The braces set every slot to 0, including the ids that belong to no value, such as the group
  // and the buttons.
  ProbeData() { record = new ProbeRecord{}; }
  // The cast restores the real type; deleting through an untyped pointer would be undefined.
  ~ProbeData() override { delete static_cast<ProbeRecord*>(record); }
};

// Does not check for null, so callers test the record first.
const ProbeRecord& fields(const void* record) { return *static_cast<const ProbeRecord*>(record); }

ParamValue value(const char* name, ParamType type, std::int32_t id, std::int32_t min, std::int32_t max,
                 std::int32_t defaultValue) {
  ParamValue entry;
  entry.name = name;
  entry.type = type;
  entry.id = id;
  entry.min = min;
  entry.max = max;
  entry.defaultValue = defaultValue;
  return entry;
}

// The count is passed separately and has to agree with the text: "A||B" needs 3, as the empty
// middle option counts.
ParamChoice choice(const char* name, std::int32_t id, std::string options, std::int32_t count,
                   std::int32_t defaultValue) {
  ParamChoice entry;
  entry.name = name;
  entry.id = id;
  entry.options = std::move(options);
  entry.optionCount = count;
  entry.defaultValue = defaultValue;
  return entry;
}

// The action does nothing to the binding; what Bump and Grow cause happens in controlChanged.
ParamButton button(const char* name, std::int32_t id) {
  ParamButton entry;
  entry.name = name;
  entry.buttonText = name;
  entry.id = id;
  entry.action = [](vBase&) { return true; };
  return entry;
}

// "id:value" of every value and choice, in id order.
std::string recordText(const void* record) {
  if (record == nullptr) return "none";
  std::string text;
  // Listed by hand in ascending order, without the group and the buttons, which hold no value. A
  // new value or choice has to be added here to show up in the events, for example as "2:1,3:25".
  for (const std::int32_t id : {kFrames, kAmount, kStrength, kOffset, kActive, kFail, kMode, kLevel, kStyle,
                                kHidden, kList}) {
    text += fmt::format("{}{}:{}", text.empty() ? "" : ",", id, fields(record)[id]);
  }
  return text;
}

// The fields are written without names, so their order is part of the event format.
std::string descText(const parallelsdk::xImageDesc& d) {
  return fmt::format("{},{},{},{},{},{},{},{},{},{}", d.x, d.y, d.bottomUp, d.width, d.height, d.pitch,
                     d.pixelSize, d.planes, d.storageRows, d.format);
}

std::string framesText(const ProcessJob& job) {
  std::string text;
  // A negative size is raised to 0 before it becomes unsigned, where it would turn huge. The cap
  // of 16 bytes is one pixel of four floats; a 4-byte pixel gives 8 hex digits.
  const std::size_t bytes = std::min<std::size_t>(std::max(job.sourceDesc.pixelSize, 0), 16);
  for (const JobFrame& frame : job.frames) {
    if (!text.empty()) text += ',';
    text += fmt::format("{}@", frame.time);
    // A frame without pixels keeps its place and time in the list, as in "2@null".
    if (frame.pixels == nullptr) {
      text += "null";
      continue;
    }
    const auto* bytesOf = static_cast<const std::uint8_t*>(frame.pixels);
    for (std::size_t i = 0; i < bytes; ++i) text += fmt::format("{:02x}", bytesOf[i]);
  }
  return text;
}

// The device is known only by its base type, so the casts find the kind; a device of neither type
// reads as "other".
std::string deviceText(const ProcessJob& job) {
  if (!job.device) return "none";
  if (const auto* cpu = dynamic_cast<const parallelsdk::xCPUDevice*>(job.device.get())) {
    return fmt::format("cpu:{}", cpu->threads());
  }
  if (const auto* cuda = dynamic_cast<const parallelsdk::xCUDADevice*>(job.device.get())) {
    return fmt::format("cuda:{}", cuda->ordinal());
  }
  return "other";
}

// The current frame into the output, red, green and blue inverted; false when the job
// does not describe two equal images it can reach.
bool invertInto(const ProcessJob& job) {
  const parallelsdk::xImageDesc& in = job.sourceDesc;
  const parallelsdk::xImageDesc& out = job.outputDesc;
  // Only the first frame is used for the output; further frames appear in the event alone.
  if (job.frames.empty() || job.frames[0].pixels == nullptr || job.outputPixels == nullptr) return false;
  if (in.width != out.width || in.height != out.height || in.pixelSize != out.pixelSize) return false;
  // Four channels of 8 bits make 4 bytes and four floats make 16, and the loops below handle no
  // other layout.
  if (in.pixelSize != 4 && in.pixelSize != 16) return false;
  const auto* source = static_cast<const std::uint8_t*>(job.frames[0].pixels);
  auto* output = static_cast<std::uint8_t*>(job.outputPixels);
  for (std::int32_t row = 0; row < in.height; ++row) {
    // The row is widened before the multiplication so that large offsets do not overflow. Each
    // image steps by its own pitch, as the two may be padded differently.
    const std::uint8_t* from = source + std::ptrdiff_t(row) * in.pitch;
    std::uint8_t* to = output + std::ptrdiff_t(row) * out.pitch;
    for (std::int32_t x = 0; x < in.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        if (in.pixelSize == 4) {
          const std::uint8_t v = from[x * 4 + c];
          // A channel of 200 becomes 55, while the fourth channel is copied as it is.
          to[x * 4 + c] = c < 3 ? std::uint8_t(255 - v) : v;
        } else {
          float v;
          // memcpy reads the float without needing the byte pointer to be aligned for it.
          std::memcpy(&v, from + x * 16 + c * 4, 4);
          // Nothing is clamped, so values above 1 turn negative: 1.5 becomes -0.5.
          if (c < 3) v = 1.0f - v;
          std::memcpy(to + x * 16 + c * 4, &v, 4);
        }
      }
    }
  }
  return true;
}

}  // namespace

// Returns a copy made under the lock, so the caller can read it while other threads go on
// recording.
std::vector<std::string> events() {
  std::lock_guard lock(gEventsMutex);
  return gEvents;
}

// Clears the memory of this process only; lines already appended to the file stay.
void reset() {
  std::lock_guard lock(gEventsMutex);
  gEvents.clear();
  gGrown = false;
}

ProbeBinding::ProbeBinding(std::weak_ptr<vHost> host) : vBase(std::move(host)) {}

void ProbeBinding::start(const std::vector<std::string>& hostStrings) {
  // The maker runs inside the shared global part, and the result tells whether this call made it,
  // so a later binding may record made=0.
  const bool made = globals().start(*this, hostStrings, [] { return std::make_shared<vGlobalManager>(); });
  record(fmt::format("start {} made={}", fmt::join(hostStrings, ","), made ? 1 : 0));
}

void ProbeBinding::finish(const std::function<void()>& underLock) {
  globals().finish(underLock);
  // Recorded after the global part has finished, so events from that work come before this line.
  record("finish");
}

std::unique_ptr<InternalData> ProbeBinding::makeInternalData() {
  auto data = std::make_unique<ProbeData>();
  // The zeros from ProbeData are overlaid with the defaults of the current list, for example
  // Frames 1 and Hidden 3.
  applyParams(data->record, allParams());
  return data;
}

bool ProbeBinding::releaseRecord(void* record) {
  delete static_cast<ProbeRecord*>(record);
  return record != nullptr;
}

// Built anew on each call, because the options of List depend on whether Grow was pressed. The
// order of entries is also the order of registration and of the state walks.
Params ProbeBinding::allParams() const {
  ParamValue hidden = value("Hidden", kParamInt, kHidden, 0, 10, 3);
  hidden.secret = true;
  ParamGroup detail;
  detail.name = "Detail";
  detail.id = kDetail;
  // One past the last child: Hidden is 13, so the end is 14, the id of Grow, which lies outside
  // the group.
  detail.endId = kHidden + 1;
  detail.children.entries = {value("Level", kParamInt, kLevel, -5, 5, 0), choice("Style", kStyle, "A||B", 3, -1),
                             button("Bump", kBump), hidden};
  return Params{{
      value("Frames", kParamInt, kFrames, 0, 9, 1),
      value("Amount", kParamDouble, kAmount, 0, 1, 0),
      value("Strength", kParamDouble, kStrength, 0, 100, 50),
      value("Offset", kParamPercent, kOffset, -100, 100, 0),
      value("Active", kParamBool, kActive, 0, 1, 1),
      value("Fail", kParamBoolStatic, kFail, 0, 1, 0),
      choice("Mode", kMode, "Plain|Hide|Disable", 3, 0),
      detail,
      button("Grow", kGrow),
      gGrown ? choice("List", kList, "One|Two|Three", 3, 1) : choice("List", kList, "One|Two", 2, 1),
  }};
}

// Level is disabled only when Mode is 2; with no record everything counts as enabled.
bool ProbeBinding::isEnabled(std::int32_t id, const void* record) const {
  return !(id == kLevel && record != nullptr && fields(record)[kMode] == 2);
}

std::optional<bool> ProbeBinding::isHidden(std::int32_t id, const void* record) const {
  // No value means no opinion, so the walk makes no hidden call for that id. Only the group gets a
  // true or false.
  if (id != kDetail || record == nullptr) return std::nullopt;
  return fields(record)[kMode] == 1;
}

std::optional<std::int32_t> ProbeBinding::optionalId() const { return std::nullopt; }

bool ProbeBinding::ProcessData(const ProcessJob& job, const RenderExtents& extents, const void* record) {
  // Held until the function returns, so it spans both the inversion and the recording.
  const BindingGlobals::SharedHold hold = globals().holdShared();
  const char* result = "processed";
  // The first condition that applies names the result, and invertInto runs only when the earlier
  // ones pass. An unstarted or failing render therefore leaves the output untouched.
  if (!hold.manager) {
    result = "unstarted";
  } else if (record == nullptr || fields(record)[kFail] != 0) {
    result = "failed";
  } else if (!invertInto(job)) {
    result = "unusable";
  }
  // Written for every outcome, refused renders included. The qualified name is needed because the
  // parameter called record hides the function.
  probe::record(fmt::format(
      "render frames={} pool={} usePool={} memory={} deviceMemory={} aux={} instance={} device={} "
      "flags={}{}{}{} extents={},{} source={} output={} record={} result={}",
      framesText(job), job.poolKey, job.usePool ? 1 : 0, job.memoryKind, job.deviceMemory ? 1 : 0, job.auxValue,
      job.instanceId != 0 ? 1 : 0, deviceText(job), renderEngineHost ? 1 : 0, previewOffOnExport ? 1 : 0,
      memoryCache ? 1 : 0, collectStatistics ? 1 : 0, extents.renderExtent, extents.sourceExtent,
      descText(job.sourceDesc), descText(job.outputDesc), recordText(record), result));
  // The string_view compares the characters; comparing the plain pointers would not.
  return std::string_view(result) == "processed";
}

void ProbeBinding::setupCaches() { record(fmt::format("setupCaches memoryCache={}", memoryCache ? 1 : 0)); }

std::int32_t ProbeBinding::temporalFrameCount(const void* record) const {
  // One frame is asked for when there is no record to read the count from.
  return record == nullptr ? 1 : fields(record)[kFrames];
}

std::string ProbeBinding::productCode() const { return "PRB"; }

bool ProbeBinding::controlChanged(std::int32_t id, InternalData* data, ValueSetter setter) {
  // Both the data and the record inside it may be null, and the event tells the two cases apart.
  const void* values = data != nullptr ? data->record : nullptr;
  record(fmt::format("controlChanged id={} data={} record={}", id, data != nullptr ? 1 : 0, recordText(values)));
  // Changes the list for every binding in the process until reset, and then goes on to the base
  // class like other ids.
  if (id == kGrow) gGrown = true;
  if (id == kBump && values != nullptr && setter) {
    // The amount is pushed in the host's units, so 0.5 reads back as 50 in the record. The record
    // passed in is not changed here.
    setter({{kLevel, fields(values)[kLevel] + 1}, {kAmount, pluginroot::float_t{0.5f}}});
    return true;
  }
  // The setter is moved only here, after its last use above. A Bump without a record or setter
  // also ends up here.
  return vBase::controlChanged(id, data, std::move(setter));
}

std::int32_t ProbeBinding::paramIdLimit() const { return kIdLimit; }

bool ProbeBinding::_mapParam(std::int32_t id, void* record, std::int32_t value) {
  // The array does not check its index, so the range is checked first. Any id from 0 to 15 is
  // accepted, even one that belongs to no value.
  if (record == nullptr || id < 0 || id >= kIdLimit) return false;
  (*static_cast<ProbeRecord*>(record))[id] = value;
  return true;
}

}  // namespace qv::test::probe

namespace qv::test::probe {

// The maker creates a separate ProbeBinding on each call and hands it the host as a weak pointer,
// so the binding does not keep the host alive.
OfxPluginBuild probeBuild(std::span<const parallelsdk::xCatalogueEntry> catalogue) {
  return {OfxPluginIdentity{"com.quorvane.probe1plugin.ofx", 1, "Probe", "Probe plugin for DaVinci Resolve"},
          app::kNoiseProduct, catalogue,
          [](std::weak_ptr<pluginroot::vHost> host) -> std::unique_ptr<pluginroot::vBase> {
            return std::make_unique<ProbeBinding>(std::move(host));
          }};
}

}  // namespace qv::test::probe
