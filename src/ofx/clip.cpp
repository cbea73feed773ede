// Copyright Quorvane. All rights reserved.
#include "ofx/clip.h"

#include <utility>

#include "ofx/api/image_effect.h"
#include "ofx/exceptions.h"
#include "ofx/host.h"

namespace OFX {

// Zero marks a layout without a known pixel size, so callers that divide by the count or size a
// buffer from it must handle 0 first.
int componentCount(PixelComponentEnum components) {
  switch (components) {
    case PixelComponentEnum::ePixelComponentRGBA: return 4;
    case PixelComponentEnum::ePixelComponentRGB: return 3;
    case PixelComponentEnum::ePixelComponentAlpha: return 1;
    default: return 0;
  }
}

ClipDescriptor::ClipDescriptor(std::string name, OfxPropertySetHandle props)
    : _name(std::move(name)), _props(props) {}

// Appends by writing at the index equal to the present dimension: with one layout already stored,
// the next goes to index 1. Nothing filters duplicates, so adding a layout twice lists it twice.
void ClipDescriptor::addSupportedComponent(PixelComponentEnum components) {
  _props.setString(kOfxImageEffectPropSupportedComponents, toString(components),
                   _props.getDimension(kOfxImageEffectPropSupportedComponents));
}

void ClipDescriptor::setTemporalClipAccess(bool temporal) {
  _props.setBool(kOfxImageEffectPropTemporalClipAccess, temporal);
}
void ClipDescriptor::setSupportsTiles(bool tiles) { _props.setBool(kOfxImageEffectPropSupportsTiles, tiles); }
void ClipDescriptor::setIsMask(bool mask) { _props.setBool(kOfxImageClipPropIsMask, mask); }

Image::~Image() {
  // A destructor is noexcept by default, so an exception leaving it would end the process.
  // imageEffectSuite() can throw, hence the catch; the status of the release itself is ignored.
  try {
    Private::imageEffectSuite().clipReleaseImage(_props.handle());
  } catch (...) {
    // Without the suite there is no host left to hand the image back to.
  }
}

void* Image::getPixelData() const { return _props.getPointer(kOfxImagePropData); }

// The braces fill OfxRectI by position, so the indices must stay in the order x1, y1, x2, y2.
OfxRectI Image::getBounds() const {
  return {_props.getInt(kOfxImagePropBounds, 0), _props.getInt(kOfxImagePropBounds, 1),
          _props.getInt(kOfxImagePropBounds, 2), _props.getInt(kOfxImagePropBounds, 3)};
}

int Image::getRowBytes() const { return _props.getInt(kOfxImagePropRowBytes); }

BitDepthEnum Image::getPixelDepth() const {
  return bitDepthFromString(_props.getString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Image::getPixelComponents() const {
  return pixelComponentsFromString(_props.getString(kOfxImageEffectPropComponents));
}

int Image::getPixelComponentCount() const { return componentCount(getPixelComponents()); }

Clip::Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle props)
    : _name(std::move(name)), _handle(handle), _props(props) {}

BitDepthEnum Clip::getPixelDepth() const { return bitDepthFromString(_props.getString(kOfxImageEffectPropPixelDepth)); }

PixelComponentEnum Clip::getPixelComponents() const {
  return pixelComponentsFromString(_props.getString(kOfxImageEffectPropComponents));
}

OfxRangeD Clip::getFrameRange() const {
  return {_props.getDouble(kOfxImageEffectPropFrameRange, 0), _props.getDouble(kOfxImageEffectPropFrameRange, 1)};
}

bool Clip::isConnected() const { return _props.getBool(kOfxImageClipPropConnected); }

// Each successful call gives a new Image that owns one host image, so fetching the same time twice
// means two releases. Drop the result before the render action returns.
std::unique_ptr<Image> Clip::fetchImage(double time) {
  OfxPropertySetHandle image = nullptr;
  // The null region asks for no particular area and lets the host choose it.
  const OfxStatus status = Private::imageEffectSuite().clipGetImage(_handle, time, nullptr, &image);
  // kOfxStatFailed is the standard's answer for "no image at that time".
  if (status == kOfxStatFailed) return nullptr;
  // The clip's name goes into the error so that a failure can be traced to one input.
  throwIfFailed(status, "clipGetImage", _name);
  // Covers a host that reports success but gives no handle. Wrapping the null would make ~Image
  // release an image that was never given.
  if (!image) return nullptr;
  return std::make_unique<Image>(image);
}

}  // namespace OFX
