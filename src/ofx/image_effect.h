// Copyright Quorvane. All rights reserved.
// Image effects: the descriptor a factory fills while the host describes the plug-in, and
// the instance base class every effect derives from.
//
// The dispatcher (dispatch.h) turns each host action into one virtual call of the
// instance; the defaults below answer as if the effect did not handle the action. An
// instance owns the Clip and Param objects it fetched; fetching the same name again
// returns the same object. Fetches may come from render threads while the host thread
// edits: they are serialised by the instance's own mutex.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofx/api/core.h"
#include "ofx/clip.h"
#include "ofx/enums.h"
#include "ofx/params.h"
#include "ofx/properties.h"

namespace OFX {

// The render action's arguments; GPU flags and queues a host does not set are false and null.
struct RenderArguments {
  double time = 0;
  OfxRectI renderWindow{};
  bool isEnabledOpenCLRender = false;
  bool isEnabledCudaRender = false;
  bool isEnabledMetalRender = false;
  void* pOpenCLCmdQ = nullptr;
  void* pCudaStream = nullptr;
  void* pMetalCmdQ = nullptr;
};

struct IsIdentityArguments {
  double time = 0;
};

struct FramesNeededArguments {
  double time = 0;
};

// The frames a render needs of each input clip, by clip name: ranges of frame times, both
// ends included. A clip without an entry needs the current frame only.
using FramesNeeded = std::map<std::string, std::vector<OfxRangeD>>;

struct InstanceChangedArgs {
  InstanceChangeReason reason = InstanceChangeReason::eChangeUserEdit;
  double time = 0;
};

class ImageEffectDescriptor {
 public:
  explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
  ImageEffectDescriptor(const ImageEffectDescriptor&) = delete;
  ImageEffectDescriptor& operator=(const ImageEffectDescriptor&) = delete;

  OfxImageEffectHandle getHandle() const { return _handle; }
  PropertySet& getPropertySet() { return _props; }

  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void setPluginGrouping(const std::string& grouping);
  void setPluginDescription(const std::string& description);
  void addSupportedContext(ContextEnum context);
  void addSupportedBitDepth(BitDepthEnum depth);
  void setSingleInstance(bool single);
  void setHostFrameThreading(bool hostThreading);
  void setSupportsMultiResolution(bool multiResolution);
  void setSupportsTiles(bool tiles);
  void setTemporalClipAccess(bool temporal);
  void setRenderTwiceAlways(bool twice);
  void setSupportsMultipleClipPARs(bool multiplePARs);

  // GPU rendering offers; the host reads them as the texts "true" and "false".
  void setSupportsOpenCLRender(bool supported);
  void setSupportsCudaRender(bool supported);
  void setSupportsCudaStream(bool supported);
  void setNoSpatialAwareness(bool none);

  ClipDescriptor* defineClip(const std::string& name);
  IntParamDescriptor* defineIntParam(const std::string& name);
  DoubleParamDescriptor* defineDoubleParam(const std::string& name);
  BooleanParamDescriptor* defineBooleanParam(const std::string& name);
  ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
  GroupParamDescriptor* defineGroupParam(const std::string& name);
  PageParamDescriptor* definePageParam(const std::string& name);
  PushButtonParamDescriptor* definePushButtonParam(const std::string& name);

 private:
  template <class Descriptor>
  Descriptor* defineParam(const std::string& name, ParamTypeEnum type);
  void appendString(const char* property, const char* value);

  OfxImageEffectHandle _handle;
  PropertySet _props;
  OfxParamSetHandle _paramSet = nullptr;
  std::vector<std::unique_ptr<ClipDescriptor>> _clips;
  std::vector<std::unique_ptr<ParamDescriptor>> _params;
};

class ImageEffect {
 public:
  explicit ImageEffect(OfxImageEffectHandle handle);
  virtual ~ImageEffect();
  ImageEffect(const ImageEffect&) = delete;
  ImageEffect& operator=(const ImageEffect&) = delete;

  OfxImageEffectHandle getHandle() const { return _handle; }
  PropertySet& getPropertySet() { return _props; }
  ContextEnum getContext() const { return _context; }

  // Throws Exception::Suite (kOfxStatErrUnknown from the host) for a clip it does not have.
  Clip* fetchClip(const std::string& name);

  bool paramExists(const std::string& name) const;
  // The host's type of the parameter; throws Exception::Suite when there is none.
  ParamTypeEnum getParamType(const std::string& name) const;

  // Each throws Exception::Suite for a name the host does not have and
  // Exception::TypeRequest for a parameter of another type.
  IntParam* fetchIntParam(const std::string& name);
  DoubleParam* fetchDoubleParam(const std::string& name);
  BooleanParam* fetchBooleanParam(const std::string& name);
  ChoiceParam* fetchChoiceParam(const std::string& name);
  GroupParam* fetchGroupParam(const std::string& name);
  PushButtonParam* fetchPushButtonParam(const std::string& name);

  // The actions the dispatcher calls; the defaults leave the answer to the host.
  virtual void purgeCaches() {}
  virtual void render(const RenderArguments& args) = 0;
  // True when the output at args.time is `identityClip` at `identityTime` unchanged.
  virtual bool isIdentity(const IsIdentityArguments& args, Clip*& identityClip, double& identityTime);
  // The frames a render at args.time will fetch; asked only of effects that declare
  // temporal clip access. Leaving `frames` empty leaves the answer to the host.
  virtual void getFramesNeeded(const FramesNeededArguments& args, FramesNeeded& frames);
  virtual void beginEdit() {}
  virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);
  virtual void changedClip(const InstanceChangedArgs& args, const std::string& clipName);

 private:
  template <class P>
  P* fetchParam(const std::string& name, ParamTypeEnum type);

  OfxImageEffectHandle _handle;
  PropertySet _props;
  OfxParamSetHandle _paramSet = nullptr;
  ContextEnum _context;
  mutable std::mutex _fetchMutex;
  std::map<std::string, std::unique_ptr<Clip>> _clips;
  std::map<std::string, std::unique_ptr<Param>> _params;
};

}  // namespace OFX
