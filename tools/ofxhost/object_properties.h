// Copyright Quorvane. All rights reserved.
// Which properties each object of the host carries, with their types, dimensions and
// defaults: the host description, effect descriptors and instances, clips, images and
// parameters. One function per kind of object; everything else builds its sets here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/ofxhost/frame_buffer.h"
#include "tools/ofxhost/frame_names.h"
#include "tools/ofxhost/property_set.h"

namespace qv::ofxhost {

// Who the host says it is (kOfxPropName, kOfxPropLabel, kOfxPropVersion).
struct HostIdentity {
  std::string name = "com.quorvane.ofxhost";
  std::string label = "Kitesuite test host";
  std::vector<int> version = {1, 0, 0};
};

// What an instance renders: the frame size and the frames of its source.
struct Project {
  int width = 0;
  int height = 0;
  FrameRange frames;
  Depth depth = Depth::Byte;
};

// Frames per second the host reports for every clip; no file format carries a rate.
inline constexpr double kFrameRate = 25.0;

PropertySet hostProperties(const HostIdentity& identity);
PropertySet effectDescriptorProperties(const std::string& binaryPath);
// Adds what an instance has beyond its descriptor (a copy of which `props` is).
void makeEffectInstanceProperties(PropertySet& props, const Project& project);
PropertySet clipDescriptorProperties(const std::string& name);
void makeClipInstanceProperties(PropertySet& props, const Project& project, bool connected);
PropertySet imageProperties(const FrameBuffer& pixels, const std::string& uniqueId);
// None for a type the host does not offer.
std::optional<PropertySet> paramDescriptorProperties(const std::string& type, const std::string& name);
PropertySet paramSetProperties();

}  // namespace qv::ofxhost
