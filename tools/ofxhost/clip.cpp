// Copyright Quorvane. All rights reserved.
// Clips, the register of images handed out, and their fetch trace.
#include "tools/ofxhost/clip.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "tools/ofxhost/effect.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/host_names.h"
#include "tools/ofxhost/object_properties.h"

namespace qv::ofxhost {
namespace {

// Hands out images of a clip's frames and keeps them until they are released. Clip::getImage asks
// the attached feed for pixels, traces the fetch and puts a new Image into the process-wide
// register, keyed by the handle of the image's own property set. releaseImage drops one entry, and
// releaseImagesOf drops all entries of one effect. Each register operation holds the mutex while
// it touches the map.
struct Image {
  PropertySet props;
  std::shared_ptr<const FrameBuffer> pixels;
  const Effect* owner;
};

// Image handles are process-wide: clipReleaseImage names nothing but the image.
class ImageRegister {
 public:
  OfxPropertySetHandle add(std::unique_ptr<Image> image) {
    std::lock_guard lock(_mutex);
    // Moving the pointer below leaves the image at its heap address, so the handle taken here
    // stays valid.
    const OfxPropertySetHandle handle = image->props.handle();
    _images[handle] = std::move(image);
    return handle;
  }
  bool remove(OfxPropertySetHandle handle) {
    std::lock_guard lock(_mutex);
    // The handle is only looked up and not dereferenced, so an unknown or already released one
    // simply gives false.
    return _images.erase(handle) == 1;
  }
  int heldBy(const Effect& effect) {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const auto& [handle, image] : _images) count += image->owner == &effect ? 1 : 0;
    return count;
  }
  void removeAllOf(const Effect& effect) {
    std::lock_guard lock(_mutex);
    std::erase_if(_images, [&](const auto& entry) { return entry.second->owner == &effect; });
  }

 private:
  std::mutex _mutex;
  std::unordered_map<OfxPropertySetHandle, std::unique_ptr<Image>> _images;
};

ImageRegister& images() {
  static ImageRegister instance;
  return instance;
}

}  // namespace

Clip::Clip(Effect& owner, std::string name, PropertySet props)
    : _owner(&owner), _name(std::move(name)), _props(std::move(props)) {}

bool Clip::serves(double time) const {
  // No list serves every time, but a list that is present and empty serves none.
  if (!_served) return true;
  // With the ranges 1 to 3 and 7 to 7, times 3 and 7 are served while 3.5 and 5 are not.
  return std::any_of(_served->begin(), _served->end(),
                     [time](const OfxRangeD& range) { return range.min <= time && time <= range.max; });
}

OfxStatus Clip::getImage(double time, OfxPropertySetHandle* image) {
  if (!_owner->isInstance()) return kOfxStatErrBadHandle;
  if (image == nullptr) return kOfxStatErrValue;
  *image = nullptr;
  std::shared_ptr<const FrameBuffer> pixels;
  int frame = 0;
  // Starting from failure lets an undeclared time and a clip without a feed share the traced exit
  // below.
  OfxStatus status = kOfxStatFailed;
  if (!serves(time)) {
    std::cerr << "ofxhost: clip " << _name << " gives no image at " << time << ", a time not declared\n";
  } else if (_feed != nullptr) {
    status = _feed->frame(time, pixels, frame);
  }
  if (status != kOfxStatOK) {
    _owner->host().trace().write(fmt::format("fetch {} time={} status={}", _name, time, statusName(status)));
    return status;
  }
  _owner->host().trace().write(fmt::format("fetch {} time={} frame={}", _name, time, frame));
  // The text is clip and frame, such as "Source:12", so two fetches of one frame share it although
  // each has its own property set.
  auto fetched = std::make_unique<Image>(
      Image{imageProperties(*pixels, fmt::format("{}:{}", _name, frame)), pixels, _owner});
  *image = images().add(std::move(fetched));
  return kOfxStatOK;
}

OfxStatus Clip::regionOfDefinition(double, OfxRectD* bounds) {
  if (!_owner->isInstance()) return kOfxStatErrBadHandle;
  if (bounds == nullptr) return kOfxStatErrValue;
  // The region is the same at every time: a project of 1920 by 1080 gives {0, 0, 1920, 1080}.
  const PropertySet& effect = _owner->props();
  *bounds = OfxRectD{0.0, 0.0, effect.doubleValue(kOfxImageEffectPropProjectSize, 0),
                     effect.doubleValue(kOfxImageEffectPropProjectSize, 1)};
  return kOfxStatOK;
}

OfxStatus releaseImage(OfxPropertySetHandle image) {
  return images().remove(image) ? kOfxStatOK : kOfxStatErrBadHandle;
}

int imagesHeldBy(const Effect& effect) { return images().heldBy(effect); }

void releaseImagesOf(const Effect& effect) { images().removeAllOf(effect); }

}  // namespace qv::ofxhost
