// Copyright Quorvane. All rights reserved.
// One plug-in driven through its life, action by action, as a host does:
//
//   load, describe, describeInContext (Filter), createInstance,
//   changeParam (a user edit of a value or a press of a push button, bracketed by
//   begin/end instance changed),
//   beginSequenceRender, render per frame, endSequenceRender,
//   purgeCaches, destroyInstance, unload.
//
// A strict host (host.h) asks for the frames needed before each render of an effect with
// temporal clip access, and serves the Source clip only at the render's time and the
// declared frames during that render; an answer that is not pairs of first and last frame
// is a breach. An action in which the plug-in breaks the standard fails.
//
// Each call sends one action (or one bracketed change) and returns the plug-in's status;
// kOfxStatOK and kOfxStatReplyDefault both count as success. When the host itself
// refuses to go on (a context, depth or component the plug-in does not offer, a clip it
// did not define, an unknown parameter or unusable value, a missing frame), the call
// says why on stderr and returns a failure status without sending anything. An
// exception that escapes the plug-in is caught, traced as status=exception and returned
// as kOfxStatErrFatal.
//
// Values a plug-in sets during an action are reported back to it once that action has
// returned, as kOfxChangePluginEdited changes, in the order it set them (never from
// inside the action, so the plug-in is not re-entered).
//
// Calls follow the order above; a call out of it (a render without an instance) is a
// programming error of the caller: it asserts and returns kOfxStatErrBadHandle.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ofx/api/core.h"
#include "tools/ofxhost/effect.h"
#include "tools/ofxhost/feeds.h"
#include "tools/ofxhost/host.h"

namespace qv::ofxhost {

bool succeeded(OfxStatus status);

class Session {
 public:
  Session(Host& host, OfxPlugin& plugin, std::string binaryPath);
  // Destroys a live instance and unloads a loaded plug-in.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  OfxStatus load();
  OfxStatus describe();
  OfxStatus describeInContext();
  OfxStatus createInstance(SourceFrames source, Depth depth);
  // A user edit at `time`: `value` as text (see Param::setFromText); none presses a push
  // button.
  OfxStatus changeParam(std::string_view name, std::optional<std::string_view> value, double time);
  OfxStatus beginSequenceRender(FrameRange frames);
  // The effect's answer to the frames-needed action at `frame`, for the Source clip: its
  // ranges of frames, both ends included (the render's frame alone when it leaves the
  // answer to the host).
  OfxStatus framesNeeded(int frame, std::vector<OfxRangeD>& ranges);
  OfxStatus render(int frame, png::RgbaImage& output);
  OfxStatus endSequenceRender(FrameRange frames);
  OfxStatus purgeCaches();
  OfxStatus destroyInstance();
  OfxStatus unload();

  // The descriptor of the Filter context, once described.
  Effect* descriptor() { return _contextDescriptor.get(); }
  // The instance, while it lives.
  Effect* instance() { return _instance.get(); }

 private:
  OfxStatus send(const char* action, const void* handle, PropertySet* args, const std::string& detail,
                 bool countHeld = false, PropertySet* outArgs = nullptr);
  // The times a strict host serves the Source clip at during the render of `frame`.
  OfxStatus servedFrames(int frame, std::vector<OfxRangeD>& served);
  OfxStatus sendChanges(const std::vector<std::string>& names, const char* reason);
  OfxStatus deliverPluginEdits();
  OfxStatus refuse(OfxStatus status, const std::string& why);
  bool hasInstance() const;

  Host& _host;
  OfxPlugin& _plugin;
  std::string _binaryPath;
  bool _loaded = false;
  std::unique_ptr<Effect> _descriptor;
  std::unique_ptr<Effect> _contextDescriptor;
  Project _project;
  std::unique_ptr<SourceFeed> _sourceFeed;
  std::unique_ptr<OutputFeed> _outputFeed;
  std::unique_ptr<Effect> _instance;  // after the feeds its clips read
  double _time = 0.0;
  std::mutex _editsMutex;
  std::vector<std::string> _pluginEdits;
};

}  // namespace qv::ofxhost
