// Copyright Quorvane. All rights reserved.
// Plug-in factories and the binary's two entry points.
//
// A binary lists its factories in OFX::Plugin::getPluginIDs, which the binary itself
// defines; the support layer calls it once, on the host's first enumeration, and offers one
// OfxPlugin per factory through OfxGetNumberOfPlugins and OfxGetPlugin. Each factory's
// main entry hands the host's actions to the dispatcher (dispatch.h), found by the
// factory's unique id. The entry points are the only symbols a plug-in exports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ofx/api/core.h"
#include "ofx/enums.h"

#define QV_OFX_EXPORT __attribute__((visibility("default")))

extern "C" {
QV_OFX_EXPORT int OfxGetNumberOfPlugins(void);
QV_OFX_EXPORT OfxPlugin* OfxGetPlugin(int nth);
}

namespace OFX {

class ImageEffect;
class ImageEffectDescriptor;

class PluginFactory {
 public:
  virtual ~PluginFactory() = default;

  virtual void load() {}
  virtual void unload() {}
  virtual void describe(ImageEffectDescriptor& desc) = 0;
  virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
  virtual std::unique_ptr<ImageEffect> createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;

  virtual const std::string& getID() const = 0;
  virtual const std::string& getUID() const = 0;
  virtual unsigned int getMajorVersion() const = 0;
  virtual unsigned int getMinorVersion() const = 0;
  virtual OfxPluginEntryPoint* getMainEntry() const = 0;
};

using PluginFactoryArray = std::vector<PluginFactory*>;

namespace Private {
// Runs one action of the factory whose unique id is `uid`; never throws.
OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, const std::string& uid) noexcept;
}  // namespace Private

// The identity of one factory class, and its main entry. One object per FACTORY class:
// the entry is a static function and finds its factory by the unique id, which is the
// identifier followed by the major and the minor version.
template <class FACTORY>
class PluginFactoryHelper : public PluginFactory {
 public:
  PluginFactoryHelper(const std::string& id, unsigned int majorVersion, unsigned int minorVersion)
      : _id(id), _majorVersion(majorVersion), _minorVersion(minorVersion) {
    _uid = id + std::to_string(majorVersion) + std::to_string(minorVersion);
  }

  const std::string& getID() const override { return _id; }
  const std::string& getUID() const override { return _uid; }
  unsigned int getMajorVersion() const override { return _majorVersion; }
  unsigned int getMinorVersion() const override { return _minorVersion; }
  OfxPluginEntryPoint* getMainEntry() const override { return &mainEntry; }

 private:
  static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                             OfxPropertySetHandle outArgs) {
    return Private::mainEntryStr(action, handle, inArgs, outArgs, _uid);
  }

  std::string _id;
  unsigned int _majorVersion;
  unsigned int _minorVersion;
  static inline std::string _uid;
};

namespace Plugin {
// Defined by each plug-in binary: appends its factories to `ids`.
void getPluginIDs(PluginFactoryArray& ids);
}  // namespace Plugin

}  // namespace OFX
