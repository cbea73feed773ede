// Copyright Quorvane. All rights reserved.
#include "ofx/fake_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace qv::test::ofx {
namespace {

// Plays the host's side of OpenFX in memory so that tests can run a plug-in without a real
// application. Opaque handles are the addresses of FakeProps, FakeEffect, FakeParam and FakeClip
// objects, and the suite functions cast them back to read or change their maps. Suite calls carry
// no host argument, so those that record images, threads or messages reach the current FakeHost
// through this pointer, which its constructor sets and its destructor clears. A test loads the
// plug-in, has it fill a descriptor, and copies that into an instance. The host's mutex guards
// what render threads may record at the same time.
FakeHost* gHost = nullptr;

// The casts check nothing: a handle must be null or come from an object of the matching fake type.
FakeProps* props(OfxPropertySetHandle handle) { return reinterpret_cast<FakeProps*>(handle); }
FakeEffect* effect(OfxImageEffectHandle handle) { return reinterpret_cast<FakeEffect*>(handle); }
// An effect and its parameter set share one address, so both handle types lead to the same
// FakeEffect.
FakeEffect* effect(OfxParamSetHandle handle) { return reinterpret_cast<FakeEffect*>(handle); }
FakeParam* param(OfxParamHandle handle) { return reinterpret_cast<FakeParam*>(handle); }
FakeClip* clip(OfxImageClipHandle handle) { return reinterpret_cast<FakeClip*>(handle); }

// ---- property suite ----

template <class T>
OfxStatus setOne(OfxPropertySetHandle h, const char* name, int index, T value) {
  FakeProps* p = props(h);
  if (!p || !name) return kOfxStatErrBadHandle;
  // Names in refused let a test play a host that does not know a property.
  if (p->refused.count(name)) return kOfxStatErrUnknown;
  if (index < 0) return kOfxStatErrBadIndex;
  // Setting an unknown name creates the property. The checks above come first so that a rejected
  // call leaves no empty entry behind.
  auto& values = p->values[name];
  // Writing past the end fills the gap with default values: index 2 on an empty property leaves
  // three values, the first two being T{}.
  if (static_cast<int>(values.size()) <= index) values.resize(index + 1, Value{T{}});
  values[index] = Value{value};
  return kOfxStatOK;
}

template <class T, class Out>
OfxStatus getOne(OfxPropertySetHandle h, const char* name, int index, Out* value) {
  FakeProps* p = props(h);
  if (!p || !name || !value) return kOfxStatErrBadHandle;
  // Looks up with find because the index operator would create the property, and a later read
  // would then report a bad index instead of an unknown name.
  auto found = p->values.find(name);
  if (found == p->values.end()) return kOfxStatErrUnknown;
  if (index < 0 || index >= static_cast<int>(found->second.size())) return kOfxStatErrBadIndex;
  // Values are not converted. Asking for an int where a double or string is stored gives
  // kOfxStatErrValue.
  const T* held = std::get_if<T>(&found->second[index]);
  if (!held) return kOfxStatErrValue;
  // A string is returned as a pointer into the stored value, so it holds only until that property
  // is changed or destroyed. The cast is there because the suite's signature wants a non-const
  // pointer.
  if constexpr (std::is_same_v<T, std::string>) {
    *value = const_cast<char*>(held->c_str());
  } else {
    *value = *held;
  }
  return kOfxStatOK;
}

OfxStatus propSetPointer(OfxPropertySetHandle h, const char* n, int i, void* v) { return setOne<void*>(h, n, i, v); }
OfxStatus propSetString(OfxPropertySetHandle h, const char* n, int i, const char* v) {
  // A std::string cannot be built from a null pointer, so null is stored as an empty string.
  return setOne<std::string>(h, n, i, v ? v : "");
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char* n, int i, double v) { return setOne<double>(h, n, i, v); }
OfxStatus propSetInt(OfxPropertySetHandle h, const char* n, int i, int v) { return setOne<int>(h, n, i, v); }
OfxStatus propGetPointer(OfxPropertySetHandle h, const char* n, int i, void** v) { return getOne<void*>(h, n, i, v); }
OfxStatus propGetString(OfxPropertySetHandle h, const char* n, int i, char** v) { return getOne<std::string>(h, n, i, v); }
OfxStatus propGetDouble(OfxPropertySetHandle h, const char* n, int i, double* v) { return getOne<double>(h, n, i, v); }
OfxStatus propGetInt(OfxPropertySetHandle h, const char* n, int i, int* v) { return getOne<int>(h, n, i, v); }

OfxStatus propReset(OfxPropertySetHandle h, const char* name) {
  FakeProps* p = props(h);
  if (!p || !name) return kOfxStatErrBadHandle;
  auto found = p->values.find(name);
  if (found == p->values.end()) return kOfxStatErrUnknown;
  // The name stays known with no values. Its dimension is then 0, and reading index 0 gives
  // kOfxStatErrBadIndex, not kOfxStatErrUnknown.
  found->second.clear();
  return kOfxStatOK;
}

OfxStatus propGetDimension(OfxPropertySetHandle h, const char* name, int* count) {
  FakeProps* p = props(h);
  if (!p || !name || !count) return kOfxStatErrBadHandle;
  // dimension() returns 0 for a missing name as well as for an empty property, so existence needs
  // its own test.
  if (!p->has(name)) return kOfxStatErrUnknown;
  *count = p->dimension(name);
  return kOfxStatOK;
}

// The N forms are not used by the support layer; a host must still offer them.
template <class... Args>
OfxStatus unused(Args...) {
  return kOfxStatErrUnsupported;
}

// The table is filled by position and must follow the member order of the suite struct. Spelling
// out the argument types makes each unused function match the exact pointer type of its slot.
const OfxPropertySuiteV1 propertySuite = {
    propSetPointer, propSetString, propSetDouble, propSetInt,
    unused<OfxPropertySetHandle, const char*, int, void* const*>,
    unused<OfxPropertySetHandle, const char*, int, const char* const*>,
    unused<OfxPropertySetHandle, const char*, int, const double*>,
    unused<OfxPropertySetHandle, const char*, int, const int*>,
    propGetPointer, propGetString, propGetDouble, propGetInt,
    unused<OfxPropertySetHandle, const char*, int, void**>,
    unused<OfxPropertySetHandle, const char*, int, char**>,
    unused<OfxPropertySetHandle, const char*, int, double*>,
    unused<OfxPropertySetHandle, const char*, int, int*>,
    propReset, propGetDimension,
};

// ---- image-effect suite ----

OfxStatus getPropertySet(OfxImageEffectHandle h, OfxPropertySetHandle* out) {
  if (!h || !out) return kOfxStatErrBadHandle;
  *out = effect(h)->props.handle();
  return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle h, OfxParamSetHandle* out) {
  if (!h || !out) return kOfxStatErrBadHandle;
  *out = reinterpret_cast<OfxParamSetHandle>(h);
  return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle h, const char* name, OfxPropertySetHandle* out) {
  if (!h || !name) return kOfxStatErrBadHandle;
  // The index operator leaves an empty slot for a new name, so a filled one means the clip was
  // already defined.
  auto& slot = effect(h)->clips[name];
  if (slot) return kOfxStatErrExists;
  slot = std::make_unique<FakeClip>();
  slot->props.set(kOfxPropName, {std::string(name)});
  // The empty list makes the property exist with dimension 0 before the plug-in has set any
  // component.
  slot->props.set(kOfxImageEffectPropSupportedComponents, {});
  if (out) *out = slot->props.handle();
  return kOfxStatOK;
}

OfxStatus clipGetHandle(OfxImageEffectHandle h, const char* name, OfxImageClipHandle* out, OfxPropertySetHandle* outProps) {
  if (!h || !name || !out) return kOfxStatErrBadHandle;
  auto found = effect(h)->clips.find(name);
  if (found == effect(h)->clips.end()) return kOfxStatErrUnknown;
  *out = reinterpret_cast<OfxImageClipHandle>(found->second.get());
  if (outProps) *outProps = found->second->props.handle();
  return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle h, OfxPropertySetHandle* out) {
  if (!h || !out) return kOfxStatErrBadHandle;
  *out = clip(h)->props.handle();
  return kOfxStatOK;
}

// The requested region is ignored, and the clip's source function supplies the whole image.
OfxStatus clipGetImage(OfxImageClipHandle h, OfxTime time, const OfxRectD*, OfxPropertySetHandle* out) {
  if (!h || !out) return kOfxStatErrBadHandle;
  FakeClip* c = clip(h);
  std::unique_ptr<FakeImage> image;
  {
    // The lock covers just the recording. The source function below runs without it, so render
    // threads do not wait for each other while images are built. The time is recorded even when no
    // image results.
    const std::lock_guard lock(gHost->mutex);
    c->fetchedTimes.push_back(time);
  }
  if (c->source) image = c->source(time);
  if (!image) return c->missingStatus;
  *out = image->handle();
  const std::lock_guard lock(gHost->mutex);
  // The image becomes the host's until it is released. The key is a plain copy of the address, and
  // the pointer is moved from inside emplace, so the order in which the arguments are evaluated
  // does not matter.
  gHost->liveImages.emplace(image.get(), std::move(image));
  return kOfxStatOK;
}

OfxStatus clipReleaseImage(OfxPropertySetHandle h) {
  const std::lock_guard lock(gHost->mutex);
  // Releasing the same image twice, or a handle that is no image, finds nothing here and gives
  // kOfxStatErrBadHandle.
  auto found = gHost->liveImages.find(props(h));
  if (found == gHost->liveImages.end()) return kOfxStatErrBadHandle;
  // The image is kept after its release so that a test can still compare the pixels once the
  // render has returned.
  gHost->releasedImages.push_back(std::move(found->second));
  gHost->liveImages.erase(found);
  return kOfxStatOK;
}

// Filled by position. The null slots have no function behind them, so code under test must not
// call them.
const OfxImageEffectSuiteV1 imageEffectSuite = {
    getPropertySet, getParamSet, clipDefine, clipGetHandle, clipGetPropertySet, clipGetImage, clipReleaseImage,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// ---- parameter suite ----

bool isDouble(const FakeParam& p) { return p.type() == kOfxParamTypeDouble; }
// Groups, pages and push buttons fall outside this list. Reading or writing their value gives
// kOfxStatErrBadHandle.
bool isValued(const FakeParam& p) {
  const std::string t = p.type();
  return t == kOfxParamTypeInteger || t == kOfxParamTypeDouble || t == kOfxParamTypeBoolean || t == kOfxParamTypeChoice;
}

OfxStatus paramDefine(OfxParamSetHandle h, const char* type, const char* name, OfxPropertySetHandle* out) {
  if (!h || !type || !name) return kOfxStatErrBadHandle;
  FakeEffect* e = effect(h);
  auto& slot = e->params[name];
  if (slot) return kOfxStatErrExists;
  slot = std::make_unique<FakeParam>();
  slot->props.set(kOfxParamPropType, {std::string(type)});
  slot->props.set(kOfxPropName, {std::string(name)});
  // Options and page children start as empty lists, so their dimension can be read as 0 before the
  // first one is added.
  if (std::strcmp(type, kOfxParamTypeChoice) == 0) slot->props.set(kOfxParamPropChoiceOption, {});
  if (std::strcmp(type, kOfxParamTypePage) == 0) slot->props.set(kOfxParamPropPageChild, {});
  // The map is keyed by name, so the order of definition is kept separately here.
  e->paramOrder.push_back(name);
  if (out) *out = slot->props.handle();
  return kOfxStatOK;
}

OfxStatus paramGetHandle(OfxParamSetHandle h, const char* name, OfxParamHandle* out, OfxPropertySetHandle* outProps) {
  if (!h || !name || !out) return kOfxStatErrBadHandle;
  auto found = effect(h)->params.find(name);
  if (found == effect(h)->params.end()) return kOfxStatErrUnknown;
  *out = reinterpret_cast<OfxParamHandle>(found->second.get());
  if (outProps) *outProps = found->second->props.handle();
  return kOfxStatOK;
}

// The variadic argument has no type of its own, so the parameter's declared type decides how it is
// read: a double pointer for a double parameter, an int pointer for integers, booleans and
// choices. The stored value must be of the same kind, since std::get throws otherwise. A test
// should therefore store 1.0 and not 1 in a double parameter.
OfxStatus readInto(FakeParam& p, va_list args) {
  if (!isValued(p)) return kOfxStatErrBadHandle;
  if (isDouble(p)) {
    *va_arg(args, double*) = std::get<double>(p.value);
  } else {
    *va_arg(args, int*) = std::get<int>(p.value);
  }
  return kOfxStatOK;
}

OfxStatus paramGetValue(OfxParamHandle h, ...) {
  if (!h) return kOfxStatErrBadHandle;
  va_list args;
  va_start(args, h);
  const OfxStatus status = readInto(*param(h), args);
  va_end(args);
  return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
  if (!h) return kOfxStatErrBadHandle;
  {
    // Only the list of read times is locked. The time does not affect the value, because the fake
    // has no animation.
    const std::lock_guard lock(gHost->mutex);
    param(h)->readTimes.push_back(time);
  }
  va_list args;
  va_start(args, time);
  const OfxStatus status = readInto(*param(h), args);
  va_end(args);
  return status;
}

OfxStatus paramSetValue(OfxParamHandle h, ...) {
  if (!h) return kOfxStatErrBadHandle;
  FakeParam& p = *param(h);
  if (!isValued(p)) return kOfxStatErrBadHandle;
  va_list args;
  va_start(args, h);
  if (isDouble(p)) {
    // A float passed through variadic arguments arrives as a double, and a bool as an int, so
    // these two reads cover all valued types.
    p.value = va_arg(args, double);
  } else {
    p.value = va_arg(args, int);
  }
  va_end(args);
  return kOfxStatOK;
}

// Filled by position: paramSetValue has to be the ninth entry. As in the image-effect table, the
// null slots must not be called.
const OfxParameterSuiteV1 parameterSuite = {
    paramDefine, paramGetHandle, nullptr, nullptr, paramGetValue, paramGetValueAtTime, nullptr, nullptr,
    paramSetValue, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// ---- multi-thread and message suites ----

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* arg) {
  std::vector<std::thread> threads;
  for (unsigned int i = 0; i < nThreads; ++i) {
    // Captures by copy so that each thread keeps its own index while the loop counts on. func must
    // not throw, because an exception that leaves a std::thread ends the process.
    threads.emplace_back([=] {
      {
        const std::lock_guard lock(gHost->mutex);
        gHost->threadCalls.insert(i);
      }
      func(i, nThreads, arg);
    });
  }
  // Waits for all threads before returning, since arg may point to data on the caller's stack.
  // With nThreads at 0 nothing runs and the call still succeeds.
  for (auto& t : threads) t.join();
  return kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned int* n) {
  *n = gHost->cpus;
  return kOfxStatOK;
}

const OfxMultiThreadSuiteV1 multiThreadSuite = {multiThread, multiThreadNumCPUs, nullptr, nullptr, nullptr,
                                                nullptr,     nullptr,            nullptr, nullptr};

OfxStatus message(void*, const char* type, const char*, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 1023 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const std::lock_guard lock(gHost->mutex);
  gHost->messages.push_back(std::string(type) + ": " + text);
  return kOfxStatOK;
}

const OfxMessageSuiteV1 messageSuite = {message};

const void* fetchSuite(OfxPropertySetHandle, const char* name, int version) {
  // A null result is how a host says it lacks a suite. Versions other than 1 and names a test has
  // put in missingSuites end up here too.
  if (!gHost || version != 1 || gHost->missingSuites.count(name)) return nullptr;
  const std::string suite = name;
  if (suite == kOfxPropertySuite) return &propertySuite;
  if (suite == kOfxImageEffectSuite) return &imageEffectSuite;
  if (suite == kOfxParameterSuite) return &parameterSuite;
  if (suite == kOfxMultiThreadSuite) return &multiThreadSuite;
  if (suite == kOfxMessageSuite) return &messageSuite;
  return nullptr;
}

}  // namespace

int FakeProps::dimension(const std::string& name) const {
  auto found = values.find(name);
  return found == values.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<std::string> FakeProps::strings(const std::string& name) const {
  std::vector<std::string> result;
  // at() throws for a missing property and std::get for a value that is not a string, so a wrong
  // expectation ends the test instead of giving an empty list.
  for (const Value& v : values.at(name)) result.push_back(std::get<std::string>(v));
  return result;
}

std::unique_ptr<FakeImage> makeImage(bool floatDepth, int width, int height,
                                     const std::function<double(int, int, int)>& fill) {
  auto image = std::make_unique<FakeImage>();
  const int channelBytes = floatDepth ? 4 : 1;
  // Rows are packed without padding: a width of 5 gives 20 bytes for byte pixels and 80 for
  // floats.
  const int rowBytes = width * 4 * channelBytes;
  image->pixels.resize(static_cast<std::size_t>(rowBytes) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) {
        // For width 5, pixel (2, 1) and channel 3, the byte offset is 20 + 11 = 31, and for floats
        // it is 80 + 11 * 4 = 124.
        const std::size_t at = static_cast<std::size_t>(y) * rowBytes + (x * 4 + c) * channelBytes;
        if (floatDepth) {
          const float v = static_cast<float>(fill(x, y, c));
          // pixels is a byte buffer, so the float is copied in bytewise and not written through a
          // cast pointer.
          std::memcpy(&image->pixels[at], &v, sizeof v);
        } else {
          // Adding 0.5 before the cut rounds to nearest: 0.4 gives 102.5 and is stored as 102.
          // fill must stay within 0 to 1, or the result does not fit a byte.
          image->pixels[at] = static_cast<unsigned char>(fill(x, y, c) * 255 + 0.5);
        }
      }
    }
  }
  image->set(kOfxPropType, {std::string(kOfxTypeImage)});
  // The property keeps the raw address, so pixels must not be resized from here on.
  image->set(kOfxImagePropData, {static_cast<void*>(image->pixels.data())});
  image->set(kOfxImagePropBounds, {0, 0, width, height});
  image->set(kOfxImagePropRowBytes, {rowBytes});
  image->set(kOfxImageEffectPropPixelDepth, {std::string(floatDepth ? kOfxBitDepthFloat : kOfxBitDepthByte)});
  image->set(kOfxImageEffectPropComponents, {std::string(kOfxImageComponentRGBA)});
  return image;
}

FakeHost::FakeHost() : _host{hostProps.handle(), fetchSuite} {
  // The check comes before the assignment. A second host throws while the first one's pointer is
  // still in place, and the destructor does not run for an object whose constructor threw.
  if (gHost) throw std::logic_error("one FakeHost at a time");
  gHost = this;
  hostProps.set(kOfxPropType, {std::string(kOfxTypeImageEffectHost)});
  hostProps.set(kOfxPropName, {std::string("com.quorvane.fakehost")});
  hostProps.set(kOfxPropLabel, {std::string("Fake Host")});
  hostProps.set(kOfxPropVersion, {3, 1, 4});
}

FakeHost::~FakeHost() { gHost = nullptr; }

OfxStatus FakeHost::load(OfxPlugin* plugin) {
  // The plug-in needs the host pointer first, because it fetches its suites while handling the
  // load action.
  plugin->setHost(&_host);
  return call(plugin, kOfxActionLoad, nullptr);
}

OfxStatus FakeHost::call(OfxPlugin* plugin, const char* action, void* handle, FakeProps* in, FakeProps* out) {
  return plugin->mainEntry(action, handle, in ? in->handle() : nullptr, out ? out->handle() : nullptr);
}

std::unique_ptr<FakeEffect> FakeHost::makeDescriptor() {
  auto d = std::make_unique<FakeEffect>();
  d->props.set(kOfxPropType, {std::string(kOfxTypeImageEffect)});
  d->props.set(kOfxImageEffectPropSupportedContexts, {});
  d->props.set(kOfxImageEffectPropSupportedPixelDepths, {});
  return d;
}

std::unique_ptr<FakeEffect> FakeHost::makeInstance(const FakeEffect& descriptor, const char* context, const char* depth,
                                                   double lastFrame) {
  auto e = std::make_unique<FakeEffect>();
  e->props.set(kOfxPropType, {std::string(kOfxTypeImageEffectInstance)});
  e->props.set(kOfxImageEffectPropContext, {std::string(context)});
  // The null value marks an instance the plug-in has not created yet. The create action is
  // expected to replace it.
  e->props.set(kOfxPropInstanceData, {static_cast<void*>(nullptr)});
  for (const std::string& name : descriptor.paramOrder) {
    const FakeParam& from = *descriptor.params.at(name);
    auto p = std::make_unique<FakeParam>();
    // Properties are copied, so enabling, disabling or relabelling on the instance leaves the
    // descriptor as it was described.
    p->props = from.props;
    const std::string type = from.type();
    // Without a described default the value starts at zero. Kinds that have no value, such as
    // groups and buttons, simply hold an int 0 that nothing reads through the suite.
    const bool hasDefault = from.props.has(kOfxParamPropDefault);
    if (type == kOfxParamTypeDouble) {
      p->value = hasDefault ? from.props.get<double>(kOfxParamPropDefault) : 0.0;
    } else {
      p->value = hasDefault ? from.props.get<int>(kOfxParamPropDefault) : 0;
    }
    e->params.emplace(name, std::move(p));
    e->paramOrder.push_back(name);
  }
  for (const auto& [name, from] : descriptor.clips) {
    auto c = std::make_unique<FakeClip>();
    // The described properties are copied first and the instance's own values set over them. The
    // source function is not copied, so a test sets it on the instance's clip.
    c->props = from->props;
    c->props.set(kOfxImageClipPropConnected, {1});
    c->props.set(kOfxImageEffectPropPixelDepth, {std::string(depth)});
    c->props.set(kOfxImageEffectPropComponents, {std::string(kOfxImageComponentRGBA)});
    c->props.set(kOfxImageEffectPropFrameRange, {0.0, lastFrame});
    e->clips.emplace(name, std::move(c));
  }
  return e;
}

}  // namespace qv::test::ofx
