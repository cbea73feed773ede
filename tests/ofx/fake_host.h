// Copyright Quorvane. All rights reserved.
// A minimal OpenFX host inside the tests: property sets as maps, parameters, clips with
// generated images, the multi-thread suite on real threads and a recording message suite.
//
// Handles are the addresses of the objects below. Like a real host it is strict where a
// plug-in could go wrong: reading an absent property answers kOfxStatErrUnknown, a wrong
// type kOfxStatErrValue, an index past the end kOfxStatErrBadIndex; the lists a plug-in
// appends to (contexts, depths, components, options, page children) exist empty from the
// start. Setting creates the property unless its name is in `refused`. One FakeHost at a
// time; it is the one the suites' C functions reach.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ofx/api/ofx.h"

namespace qv::test::ofx {

using Value = std::variant<int, double, std::string, void*>;

struct FakeProps {
  std::map<std::string, std::vector<Value>> values;
  std::set<std::string> refused;

  OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
  bool has(const std::string& name) const { return values.count(name) != 0; }
  int dimension(const std::string& name) const;
  template <class T>
  T get(const std::string& name, int index = 0) const {
    return std::get<T>(values.at(name).at(index));
  }
  std::vector<std::string> strings(const std::string& name) const;
  void set(const std::string& name, std::vector<Value> value) { values[name] = std::move(value); }
};

struct FakeParam {
  FakeProps props;
  Value value;
  std::vector<double> readTimes;  // times of paramGetValueAtTime calls
  std::string type() const { return props.get<std::string>(kOfxParamPropType); }
};

struct FakeImage : FakeProps {
  std::vector<unsigned char> pixels;
};

// Makes the image at a time; null means the clip has no image there.
using ImageSource = std::function<std::unique_ptr<FakeImage>(double time)>;

struct FakeClip {
  FakeProps props;
  ImageSource source;
  // What a fetch answers where the source gives no image.
  OfxStatus missingStatus = kOfxStatFailed;
  std::vector<double> fetchedTimes;
};

struct FakeEffect {
  FakeProps props;
  FakeProps paramSetProps;
  std::map<std::string, std::unique_ptr<FakeParam>> params;
  std::vector<std::string> paramOrder;
  std::map<std::string, std::unique_ptr<FakeClip>> clips;

  OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
  FakeParam& param(const std::string& name) { return *params.at(name); }
  FakeClip& clip(const std::string& name) { return *clips.at(name); }
};

// An RGBA image of `width` x `height` at the origin, 8-bit or float, rows bottom-up and
// packed; pixel (x, y) channel c holds fill(x, y, c) (0..1, scaled to 255 for 8-bit).
std::unique_ptr<FakeImage> makeImage(bool floatDepth, int width, int height,
                                     const std::function<double(int x, int y, int c)>& fill);

class FakeHost {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  OfxHost* ofxHost() { return &_host; }

  // Hands this host to `plugin` and runs its load action.
  OfxStatus load(OfxPlugin* plugin);
  OfxStatus call(OfxPlugin* plugin, const char* action, void* handle, FakeProps* in = nullptr,
                 FakeProps* out = nullptr);

  // A descriptor for the describe actions.
  std::unique_ptr<FakeEffect> makeDescriptor();
  // An instance in `context` with the descriptor's parameters at their defaults and its
  // clips connected, `depth` and RGBA, frames 0..`lastFrame`.
  std::unique_ptr<FakeEffect> makeInstance(const FakeEffect& descriptor, const char* context = kOfxImageEffectContextFilter,
                                           const char* depth = kOfxBitDepthByte, double lastFrame = 10);

  FakeProps hostProps;
  std::set<std::string> missingSuites;
  unsigned int cpus = 4;
  std::vector<std::string> messages;        // "type: text"
  std::set<unsigned int> threadCalls;        // thread indices the multi-thread suite ran
  std::map<FakeProps*, std::unique_ptr<FakeImage>> liveImages;  // fetched, not yet released
  std::vector<std::unique_ptr<FakeImage>> releasedImages;       // kept for reading back
  std::mutex mutex;

 private:
  OfxHost _host;
};

}  // namespace qv::test::ofx
