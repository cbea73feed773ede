// Copyright Quorvane. All rights reserved.
// Driving one plug-in through its actions.
#include "tools/ofxhost/session.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <fmt/format.h>

#include "tools/ofxhost/action_args.h"
#include "tools/ofxhost/host_names.h"
#include "base/assertion.h"

namespace qv::ofxhost {
namespace {

// A plug-in that keeps answering its own edits with further edits is stopped here.
constexpr int kMaxEditRounds = 16;

bool lists(const PropertySet& props, const char* name, std::string_view value) {
  const Strings& values = props.strings(name);
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// A plug-in answers kOfxStatReplyDefault to an action it leaves to the host, so that counts as
// success too.
bool succeeded(OfxStatus status) { return status == kOfxStatOK || status == kOfxStatReplyDefault; }

// The steps build on each other: load, describe, describeInContext, createInstance, then edits and
// renders, then destroyInstance and unload.
Session::Session(Host& host, OfxPlugin& plugin, std::string binaryPath)
    : _host(host), _plugin(plugin), _binaryPath(std::move(binaryPath)) {}

// The instance goes first, since its destroy action needs a plug-in that is still loaded. A failed
// load action leaves _loaded false, so no unload follows it.
Session::~Session() {
  if (_instance) destroyInstance();
  if (_loaded) unload();
}

bool Session::hasInstance() const { return QV_ASSERT(_instance != nullptr, "No live instance"); }

OfxStatus Session::refuse(OfxStatus status, const std::string& why) {
  std::cerr << "ofxhost: " << why << '\n';
  return status;
}

// Calls the plug-in's entry point, traces the answer and turns a thrown exception into
// kOfxStatErrFatal, so a caller's own clean-up after the call is still reached. countHeld needs a
// live instance, because the count reads *_instance.
OfxStatus Session::send(const char* action, const void* handle, PropertySet* args, const std::string& detail,
                        bool countHeld, PropertySet* outArgs) {
  OfxStatus status = kOfxStatErrFatal;
  std::string result;
  const int breachesBefore = _host.breaches();
  try {
    status = _plugin.mainEntry(action, handle, args != nullptr ? args->handle() : nullptr,
                               outArgs != nullptr ? outArgs->handle() : nullptr);
    result = statusName(status);
  } catch (...) {
    result = "exception";
  }
  const std::string held = countHeld ? fmt::format(" held={}", imagesHeldBy(*_instance)) : "";
  _host.trace().write(fmt::format("action {}{}{} status={}", action, detail, held, result));
  if (!succeeded(status)) std::cerr << "ofxhost: " << action << " failed: " << result << '\n';
  // A rise in the host's breach count during the call overrides a good answer: with 2 before and 3
  // after, kOfxStatOK becomes kOfxStatFailed, though the trace keeps the plug-in's own status. An
  // action that failed anyway keeps its status.
  if (succeeded(status) && _host.breaches() != breachesBefore) {
    return refuse(kOfxStatFailed, fmt::format("{} broke the standard", action));
  }
  return status;
}

OfxStatus Session::load() {
  if (std::string_view(_plugin.pluginApi) != kOfxImageEffectPluginApi ||
      _plugin.apiVersion != kOfxImageEffectPluginApiVersion || _plugin.setHost == nullptr ||
      _plugin.mainEntry == nullptr) {
    return refuse(kOfxStatErrUnsupported,
                  fmt::format("{} is not an image-effect plug-in of API version 1", _plugin.pluginIdentifier));
  }
  // The plug-in must have its host before the first action, as its load action may already ask for
  // suites.
  _plugin.setHost(_host.ofxHost());
  const OfxStatus status = send(kOfxActionLoad, nullptr, nullptr, "");
  _loaded = succeeded(status);
  return status;
}

OfxStatus Session::describe() {
  _descriptor = std::make_unique<Effect>(_host, effectDescriptorProperties(_binaryPath), false);
  return send(kOfxActionDescribe, _descriptor->handle(), nullptr, "");
}

OfxStatus Session::describeInContext() {
  if (!QV_ASSERT(_descriptor != nullptr, "Describe before describing in a context")) return kOfxStatErrBadHandle;
  if (!lists(_descriptor->props(), kOfxImageEffectPropSupportedContexts, kOfxImageEffectContextFilter)) {
    return refuse(kOfxStatErrUnsupported, "the plug-in does not offer the Filter context");
  }
  _contextDescriptor = _descriptor->contextDescriptor();
  PropertySet args = describeInContextArgs();
  const OfxStatus status = send(kOfxImageEffectActionDescribeInContext, _contextDescriptor->handle(), &args,
                                " context=" kOfxImageEffectContextFilter);
  if (!succeeded(status)) return status;
  // createInstance and render later dereference these two clips without a check, so a descriptor
  // lacking either has to stop here.
  for (const char* clip : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
    if (_contextDescriptor->clip(clip) == nullptr) {
      return refuse(kOfxStatErrFormat, fmt::format("the plug-in defined no clip {}", clip));
    }
  }
  return status;
}

OfxStatus Session::createInstance(SourceFrames source, Depth depth) {
  if (!QV_ASSERT(_contextDescriptor != nullptr, "Describe in the context before creating an instance")) {
    return kOfxStatErrBadHandle;
  }
  // Depth and components are checked before the source is opened or an instance made, so a refusal
  // here leaves the session's feeds and instance as they were.
  if (!lists(_descriptor->props(), kOfxImageEffectPropSupportedPixelDepths, depthName(depth))) {
    return refuse(kOfxStatErrUnsupported, fmt::format("the plug-in does not take {} images", depthName(depth)));
  }
  for (const auto& clip : _contextDescriptor->clips()) {
    if (!lists(clip->props(), kOfxImageEffectPropSupportedComponents, kOfxImageComponentRGBA)) {
      return refuse(kOfxStatErrUnsupported, fmt::format("clip {} does not take RGBA images", clip->name()));
    }
  }
  std::string error;
  _sourceFeed = SourceFeed::open(std::move(source), depth, error);
  if (!_sourceFeed) return refuse(kOfxStatFailed, error);
  _project = _sourceFeed->project();
  _outputFeed = std::make_unique<OutputFeed>();
  _instance = _contextDescriptor->instantiate(_project);
  // The clips get plain pointers to feeds this session owns, so the feeds have to live as long as
  // the instance.
  _instance->clip(kOfxImageEffectSimpleSourceClipName)->setFeed(_sourceFeed.get());
  _instance->clip(kOfxImageEffectOutputClipName)->setFeed(_outputFeed.get());
  // The listener only queues names; deliverPluginEdits sends them once the plug-in's call has
  // returned. It captures this, so the session must not move while the instance lives.
  _instance->params().setEditListener([this](const std::string& name) {
    std::lock_guard lock(_editsMutex);
    _pluginEdits.push_back(name);
  });
  _time = _project.frames.first;
  const OfxStatus status = send(kOfxActionCreateInstance, _instance->handle(), nullptr, "");
  if (!succeeded(status)) {
    // An instance the plug-in did not accept is never destroyed through it.
    _instance.reset();
    return status;
  }
  const OfxStatus edits = deliverPluginEdits();
  return succeeded(edits) ? status : edits;
}

// The value is stored before it is announced, so it stays set even when the plug-in fails the
// change action. After a successful change, the plug-in's own edits in answer are delivered at the
// same time value.
OfxStatus Session::changeParam(std::string_view name, std::optional<std::string_view> value, double time) {
  if (!hasInstance()) return kOfxStatErrBadHandle;
  _time = time;
  Param* param = _instance->params().find(name);
  if (param == nullptr) return refuse(kOfxStatErrUnknown, fmt::format("the plug-in has no parameter {}", name));
  if (!value) {
    if (param->type() != kOfxParamTypePushButton) {
      return refuse(kOfxStatErrValue, fmt::format("{} is a {}, not a push button", name, param->type()));
    }
  } else if (const OfxStatus set = param->setFromText(*value); set != kOfxStatOK) {
    return refuse(set, fmt::format("\"{}\" is not a value of {} ({})", *value, name, param->type()));
  }
  const OfxStatus status = sendChanges({param->name()}, kOfxChangeUserEdited);
  if (!succeeded(status)) return status;
  const OfxStatus edits = deliverPluginEdits();
  return succeeded(edits) ? status : edits;
}

// Sends one batch of changes between a begin and an end action. A failure skips the remaining
// names, but the end action still goes out to close the bracket, and the first failure is
// returned. With names a, b and c and a failure on b, the plug-in gets begin, a, b, end.
OfxStatus Session::sendChanges(const std::vector<std::string>& names, const char* reason) {
  const std::string detail = fmt::format(" reason={}", reason);
  PropertySet bracket = changeBracketArgs(reason);
  OfxStatus status = send(kOfxActionBeginInstanceChanged, _instance->handle(), &bracket, detail);
  for (const std::string& name : names) {
    if (!succeeded(status)) break;
    PropertySet args = paramChangedArgs(name, reason, _time);
    status = send(kOfxActionInstanceChanged, _instance->handle(), &args,
                  fmt::format(" type={} name={} reason={} time={}", kOfxTypeParameter, name, reason, _time));
  }
  const OfxStatus end = send(kOfxActionEndInstanceChanged, _instance->handle(), &bracket, detail);
  return succeeded(status) ? end : status;
}

// Answering a batch may queue new edits, so this repeats until the queue is empty. Rounds 0 to 15
// send their names; any still waiting at round 16 are taken off the queue and refused.
OfxStatus Session::deliverPluginEdits() {
  for (int round = 0;; ++round) {
    std::vector<std::string> names;
    {
      // The swap empties the queue in one step and frees the lock before sending, since the
      // listener needs the same mutex when the plug-in edits during the action.
      std::lock_guard lock(_editsMutex);
      names.swap(_pluginEdits);
    }
    if (names.empty()) return kOfxStatOK;
    if (round == kMaxEditRounds) {
      return refuse(kOfxStatFailed, "the plug-in keeps changing its parameters in answer to its own changes");
    }
    const OfxStatus status = sendChanges(names, kOfxChangePluginEdited);
    if (!succeeded(status)) return status;
  }
}

// Opens a run of renders that endSequenceRender closes with the same frames. render does not check
// for it, so the caller keeps the pairing.
OfxStatus Session::beginSequenceRender(FrameRange frames) {
  if (!hasInstance()) return kOfxStatErrBadHandle;
  PropertySet args = sequenceRenderArgs(frames);
  return send(kOfxImageEffectActionBeginSequenceRender, _instance->handle(), &args,
              fmt::format(" frames={}-{}", frames.first, frames.last));
}

// Leaves ranges untouched if the action itself fails, but has already filled it when the answer is
// then refused as malformed.
OfxStatus Session::framesNeeded(int frame, std::vector<OfxRangeD>& ranges) {
  if (!hasInstance()) return kOfxStatErrBadHandle;
  const std::string property = frameRangeProperty(kOfxImageEffectSimpleSourceClipName);
  PropertySet args = framesNeededArgs(frame);
  PropertySet out = framesNeededOutArgs(frame, {kOfxImageEffectSimpleSourceClipName});
  const OfxStatus status = send(kOfxImageEffectActionGetFramesNeeded, _instance->handle(), &args,
                                fmt::format(" time={}", frame), false, &out);
  if (!succeeded(status)) return status;
  Doubles values;
  if (const auto* answer = std::get_if<Doubles>(&out.properties().at(property).values)) values = *answer;
  ranges.clear();
  // An odd last value is left out: 5, 7, 9 gives only 5-7, and the check below then refuses the
  // answer. No values give no ranges and pass.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) ranges.push_back({values[i], values[i + 1]});
  std::vector<std::string> texts;
  for (const OfxRangeD& range : ranges) texts.push_back(fmt::format("{}-{}", range.min, range.max));
  _host.trace().write(fmt::format("frames {} {}", kOfxImageEffectSimpleSourceClipName, fmt::join(texts, ",")));
  const bool pairs = values.size() % 2 == 0 &&
                     std::all_of(ranges.begin(), ranges.end(), [](const OfxRangeD& r) { return r.min <= r.max; });
  if (!pairs) {
    _host.breach(fmt::format("{}: {} values, not pairs of first and last frame", property, values.size()));
    return refuse(kOfxStatFailed, fmt::format("{} broke the standard", kOfxImageEffectActionGetFramesNeeded));
  }
  return status;
}

// Works out the source frames a strict host lets the plug-in fetch: the rendered frame, plus the
// declared ranges when both the effect and its source clip have temporal access. Without both, the
// plug-in is not asked for ranges here.
OfxStatus Session::servedFrames(int frame, std::vector<OfxRangeD>& served) {
  const double time = frame;
  served = {{time, time}};
  const bool temporal = _instance->props().intValue(kOfxImageEffectPropTemporalClipAccess) != 0 &&
                        _instance->clip(kOfxImageEffectSimpleSourceClipName)
                                ->props()
                                .intValue(kOfxImageEffectPropTemporalClipAccess) != 0;
  if (temporal) {
    std::vector<OfxRangeD> declared;
    const OfxStatus status = framesNeeded(frame, declared);
    if (!succeeded(status)) return status;
    served.insert(served.end(), declared.begin(), declared.end());
  }
  // Nothing before the clip's first frame or after its last.
  const double first = _project.frames.first;
  const double last = _project.frames.last;
  // With a clip of frames 1 to 10, a declared range of 0-2 becomes 1-2, so reaching past an end is
  // trimmed, not refused.
  for (OfxRangeD& range : served) range = {std::fmax(range.min, first), std::fmin(range.max, last)};
  return kOfxStatOK;
}

OfxStatus Session::render(int frame, png::RgbaImage& output) {
  if (!hasInstance()) return kOfxStatErrBadHandle;
  Clip& source = *_instance->clip(kOfxImageEffectSimpleSourceClipName);
  // Asking for the needed frames is an action of its own, so it comes before the output is armed,
  // and a failure returns with nothing to undo.
  if (_host.strict()) {
    std::vector<OfxRangeD> served;
    if (const OfxStatus status = servedFrames(frame, served); !succeeded(status)) return status;
    source.serveOnly(std::move(served));
  }
  auto target = std::make_shared<FrameBuffer>(_project.width, _project.height, _project.depth);
  _outputFeed->arm(frame, target);
  _time = frame;
  PropertySet args = renderArgs(frame, _project.width, _project.height);
  const OfxStatus status =
      send(kOfxImageEffectActionRender, _instance->handle(), &args,
           fmt::format(" time={} window=0,0,{},{}", frame, _project.width, _project.height), true);
  // Reached even after a plug-in exception, as send catches it, so neither the target nor the
  // limit on source frames carries over to the next render. A failed render leaves output as the
  // caller passed it.
  _outputFeed->disarm();
  source.serveOnly(std::nullopt);
  if (succeeded(status)) output = toRgbaImage(*target);
  return status;
}

OfxStatus Session::endSequenceRender(FrameRange frames) {
  if (!hasInstance()) return kOfxStatErrBadHandle;
  PropertySet args = sequenceRenderArgs(frames);
  return send(kOfxImageEffectActionEndSequenceRender, _instance->handle(), &args,
              fmt::format(" frames={}-{}", frames.first, frames.last));
}

OfxStatus Session::purgeCaches() {
  if (!hasInstance()) return kOfxStatErrBadHandle;
  return send(kOfxActionPurgeCaches, _instance->handle(), nullptr, "");
}

OfxStatus Session::destroyInstance() {
  if (!hasInstance()) return kOfxStatErrBadHandle;
  const OfxStatus status = send(kOfxActionDestroyInstance, _instance->handle(), nullptr, "");
  // Dropped whatever the plug-in answered, and before the feeds its clips point to.
  _instance.reset();
  _sourceFeed.reset();
  _outputFeed.reset();
  // Edits queued up to and during the destroy action have no instance left to hear of them, and
  // must not reach the next one.
  std::lock_guard lock(_editsMutex);
  _pluginEdits.clear();
  return status;
}

OfxStatus Session::unload() {
  // Cleared before the action, so the destructor does not send a second unload even if this one
  // fails.
  _loaded = false;
  return send(kOfxActionUnload, nullptr, nullptr, "");
}

}  // namespace qv::ofxhost
