// Copyright Quorvane. All rights reserved.
// Clips and the images fetched from them: the objects behind OfxImageClipHandle and the
// property sets handed out as image handles.
//
// An instance clip draws its pixels from a feed the host attaches (the source frames,
// or the output image of the render under way). Every image handed out is a new
// property set over shared pixels, so an image the plug-in keeps past a render stays
// valid. Images live in one process-wide register until the plug-in releases them or
// their instance goes; releasing an unknown handle is kOfxStatErrBadHandle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ofx/api/image_effect.h"
#include "tools/ofxhost/frame_buffer.h"
#include "tools/ofxhost/handle.h"
#include "tools/ofxhost/property_set.h"

namespace qv::ofxhost {

class Effect;

// Where an instance clip's pixels come from.
class ClipFeed {
 public:
  virtual ~ClipFeed() = default;
  // The pixels shown at `time` and the frame they are; kOfxStatFailed (after reporting
  // why on stderr) when there are none.
  virtual OfxStatus frame(double time, std::shared_ptr<const FrameBuffer>& pixels, int& frame) = 0;
};

class Clip : public Tagged<HandleKind::Clip> {
 public:
  Clip(Effect& owner, std::string name, PropertySet props);

  const std::string& name() const { return _name; }
  PropertySet& props() { return _props; }
  const PropertySet& props() const { return _props; }
  void setFeed(ClipFeed* feed) { _feed = feed; }
  // The times the clip gives images at, each range with both ends; none: every time.
  // Set by the host between actions only.
  void serveOnly(std::optional<std::vector<OfxRangeD>> times) { _served = std::move(times); }

  // clipGetImage: kOfxStatFailed, with a null image, on a descriptor, an unconnected clip,
  // a time the clip does not serve or a feed without the frame; every fetch is traced.
  OfxStatus getImage(double time, OfxPropertySetHandle* image);
  OfxStatus regionOfDefinition(double time, OfxRectD* bounds);

  OfxImageClipHandle handle() { return handleAs<OfxImageClipHandle>(); }
  static Clip* fromHandle(OfxImageClipHandle handle) { return Tagged::fromHandle<Clip>(handle); }

 private:
  bool serves(double time) const;

  Effect* _owner;
  std::string _name;
  PropertySet _props;
  ClipFeed* _feed = nullptr;
  std::optional<std::vector<OfxRangeD>> _served;
};

// The register of images handed out.
OfxStatus releaseImage(OfxPropertySetHandle image);
int imagesHeldBy(const Effect& effect);
void releaseImagesOf(const Effect& effect);

}  // namespace qv::ofxhost
