// Copyright Quorvane. All rights reserved.
// Clips and images: the clip descriptors an effect defines, the clips an instance fetches,
// and the images a clip gives for one time.
//
// A Clip is owned by its ImageEffect (fetchClip); an Image is owned by whoever fetched it
// and hands the image back to the host when it is destroyed. Pixel rows of an image run
// bottom-up from bounds.y1, getRowBytes() apart (the distance may be negative).
#pragma once

#include <memory>
#include <string>

#include "ofx/api/core.h"
#include "ofx/enums.h"
#include "ofx/properties.h"

namespace OFX {

class ClipDescriptor {
 public:
  ClipDescriptor(std::string name, OfxPropertySetHandle props);
  ClipDescriptor(const ClipDescriptor&) = delete;
  ClipDescriptor& operator=(const ClipDescriptor&) = delete;

  const std::string& getName() const { return _name; }
  PropertySet& getPropertySet() { return _props; }

  void addSupportedComponent(PixelComponentEnum components);
  void setTemporalClipAccess(bool temporal);
  void setSupportsTiles(bool tiles);
  void setIsMask(bool mask);

 private:
  std::string _name;
  PropertySet _props;
};

class Image {
 public:
  explicit Image(OfxPropertySetHandle handle) : _props(handle) {}
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  PropertySet& getPropertySet() { return _props; }
  void* getPixelData() const;
  OfxRectI getBounds() const;
  int getRowBytes() const;
  BitDepthEnum getPixelDepth() const;
  PixelComponentEnum getPixelComponents() const;
  // 4 for RGBA, 3 for RGB, 1 for alpha, 0 otherwise.
  int getPixelComponentCount() const;

 private:
  PropertySet _props;
};

class Clip {
 public:
  Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle props);
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const std::string& getName() const { return _name; }
  OfxImageClipHandle getHandle() const { return _handle; }
  PropertySet& getPropertySet() { return _props; }

  BitDepthEnum getPixelDepth() const;
  PixelComponentEnum getPixelComponents() const;
  // First and last frame the clip can give.
  OfxRangeD getFrameRange() const;
  bool isConnected() const;

  // The image at `time`, or null when the host has none there; other host failures throw.
  std::unique_ptr<Image> fetchImage(double time);

 private:
  std::string _name;
  OfxImageClipHandle _handle;
  PropertySet _props;
};

// Components per pixel of a component layout, as getPixelComponentCount counts them.
int componentCount(PixelComponentEnum components);

}  // namespace OFX
