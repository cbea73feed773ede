// Copyright Quorvane. All rights reserved.
// Reading what a noise step queued: a queue that only collects calls, the declaration of
// names a test queues, host frame descriptors, the arguments of a queued call, and a trace that
// names every image and table of the window's contexts, so a test compares the queued
// calls with a table of expected lines.
//
// A traced call reads "<public name> <arguments> <rows>x<columns>"; an argument is an
// image ("f1.edge3": frame 1's edge-strength map of level 3; a written one is marked
// ">"), a view of the scratch named by the map of the same call whose geometry it has
// ("f0.temp1@edge3"; by the first such map of the frame when the call has none),
// a table ("f0.edgeTable") or a settings block as its 32-bit words ("{3,1,1,1}"). A
// context repeated in the window keeps the index of its first place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "compute/registry.h"
#include "runner/noise/noise_context.h"
#include "runner/noise/noise_steps.h"
#include "util/fnv1a.h"

namespace mz::test {

// A queue that takes every call by a name the test module's catalogue declares and never
// runs one, so a test can read what was queued; it notes how many calls were queued at
// each execution it was asked for.
class QueueOnlyKernel final : public parallelsdk::xKernel {
 public:
  explicit QueueOnlyKernel(std::weak_ptr<parallelsdk::xDevice> device)
      : xKernel(std::move(device)) {
    parallelsdk::xCPUDevice::buildKernelMap();
  }
  bool verify(std::string_view /*internalName*/) const override { return true; }
  bool execute() override {
    queuedAtExecutions.push_back(calls().size());
    return false;
  }

  std::vector<std::size_t> queuedAtExecutions;
};

// Declares the public names the tests queue for as long as it lives; names the module
// already declares are left as they are. The module's own names are declared first, so a
// later CPU device finds them and never declares one of them a second time.
class DeclaredNames {
 public:
  explicit DeclaredNames(std::initializer_list<std::string_view> names) {
    parallelsdk::xCPUDevice::buildKernelMap();
    for (const std::string_view name : names) {
      const std::uint64_t hash = qv::util::fnv1a64(name);
      if (parallelsdk::_names.count(hash) != 0) continue;
      parallelsdk::declareFunction(hash, "func_" + std::to_string(9000 + _declared.size()));
      _declared.push_back(hash);
    }
  }
  ~DeclaredNames() {
    for (const std::uint64_t hash : _declared) parallelsdk::_names.erase(hash);
  }
  DeclaredNames(const DeclaredNames&) = delete;
  DeclaredNames& operator=(const DeclaredNames&) = delete;

 private:
  std::vector<std::uint64_t> _declared;
};

inline parallelsdk::xImageDesc hostDesc(std::int32_t width, std::int32_t height,
                                        std::int32_t pixelSize, std::int32_t format) {
  parallelsdk::xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * pixelSize;
  desc.pixelSize = pixelSize;
  desc.storageRows = height;
  desc.format = format;
  return desc;
}

// The image argument `index` of `call`, checking that it is one and its input flag.
inline parallelsdk::xImageArg viewArg(const parallelsdk::xKernelCall& call, std::size_t index,
                                      std::uint8_t input) {
  EXPECT_LT(index, call.args.size()) << call.publicName;
  if (index >= call.args.size()) return {};
  const parallelsdk::xKernelArg& arg = call.args[index];
  EXPECT_EQ(arg.input, input) << call.publicName << " argument " << index;
  const auto* view = std::get_if<parallelsdk::kArgImage>(&arg.value);
  EXPECT_NE(view, nullptr) << call.publicName << " argument " << index << " is no image";
  return view ? *view : parallelsdk::xImageArg{};
}

inline std::shared_ptr<parallelsdk::xImage> imageArg(const parallelsdk::xKernelCall& call,
                                                     std::size_t index, std::uint8_t input) {
  return viewArg(call, index, input).image.lock();
}

inline std::shared_ptr<parallelsdk::xBuffer> bufferArg(const parallelsdk::xKernelCall& call,
                                                       std::size_t index, std::uint8_t input) {
  EXPECT_LT(index, call.args.size()) << call.publicName;
  if (index >= call.args.size()) return {};
  const parallelsdk::xKernelArg& arg = call.args[index];
  EXPECT_EQ(arg.input, input) << call.publicName << " argument " << index;
  const auto* buffer = std::get_if<parallelsdk::kArgBuffer>(&arg.value);
  EXPECT_NE(buffer, nullptr) << call.publicName << " argument " << index << " is no buffer";
  return buffer ? buffer->lock() : nullptr;
}

// The settings block `index` of `call` read as a T; all zeros when it is no block of
// T's size.
template <class T>
T settingsArg(const parallelsdk::xKernelCall& call, std::size_t index) {
  T out;
  std::memset(&out, 0, sizeof out);
  EXPECT_LT(index, call.args.size()) << call.publicName;
  if (index >= call.args.size()) return out;
  const auto* bytes = std::get_if<parallelsdk::kArgBytes>(&call.args[index].value);
  EXPECT_NE(bytes, nullptr) << call.publicName << " argument " << index << " is no block";
  if (bytes == nullptr) return out;
  EXPECT_EQ(bytes->size(), sizeof(T)) << call.publicName << " argument " << index;
  if (bytes->size() == sizeof(T)) std::memcpy(&out, bytes->data(), sizeof out);
  return out;
}


class CallTrace {
 public:
  // Names the images and tables of every context; temporary 1 is found in each context's
  // pool through `device`.
  CallTrace(const NoiseContexts& contexts, const std::shared_ptr<parallelsdk::xDevice>& device) {
    for (std::size_t i = 0; i < contexts.size(); ++i) {
      MZFilterRunner::Context* context = contexts[i].get();
      if (context == nullptr) continue;
      const std::string frame = "f" + std::to_string(i) + ".";
      nameLevels(frame, context->inputPyramid.get(), "in");
      nameLevels(frame, context->edgePyramid.get(), "edge");
      nameLevels(frame, context->orientationPyramid.get(), "orient");
      nameImage(frame, context->tempImage(device, 1, parallelsdk::xImageDesc{}), "temp1");
      if (context->edgeTable) _buffers.emplace(context->edgeTable.get(), frame + "edgeTable");
    }
  }

  std::string describe(const parallelsdk::xKernelCall& call) const {
    std::string line(call.publicName);
    for (const parallelsdk::xKernelArg& arg : call.args) line += " " + describe(arg, call);
    return line + " " + std::to_string(call.rows) + "x" + std::to_string(call.columns);
  }

  std::vector<std::string> lines(const parallelsdk::xKernel& kernel) const {
    std::vector<std::string> out;
    for (const auto& [index, call] : kernel.calls()) out.push_back(describe(call));
    return out;
  }

 private:
  struct Named {
    std::string frame;  // "f1."
    std::string name;   // "edge3"
  };

  void nameImage(const std::string& frame, const std::shared_ptr<parallelsdk::xImage>& image,
                 const std::string& name) {
    if (!image || _images.count(image.get()) != 0) return;
    _images.emplace(image.get(), Named{frame, name});
    _geometries.push_back({frame, name, image->desc()});
  }

  void nameLevels(const std::string& frame, const parallelsdk::xPyramid* pyramid,
                  const std::string& prefix) {
    if (pyramid == nullptr) return;
    for (std::size_t l = 0; l < pyramid->levels().size(); ++l) {
      nameImage(frame, pyramid->levels()[l], prefix + std::to_string(l));
    }
  }

  // The name of an image of `call` (a whole image, not a view) with that geometry.
  std::string sameGeometryIn(const parallelsdk::xKernelCall& call,
                             const parallelsdk::xImageDesc& desc) const {
    for (const parallelsdk::xKernelArg& arg : call.args) {
      const auto* other = std::get_if<parallelsdk::kArgImage>(&arg.value);
      const std::shared_ptr<parallelsdk::xImage> image = other ? other->image.lock() : nullptr;
      const auto found = image ? _images.find(image.get()) : _images.end();
      if (found != _images.end() && other->desc == image->desc() && other->desc == desc) {
        return found->second.name;
      }
    }
    return {};
  }

  std::string describe(const parallelsdk::xImageArg& arg,
                       const parallelsdk::xKernelCall& call) const {
    const std::shared_ptr<parallelsdk::xImage> image = arg.image.lock();
    if (!image) return "null";
    const auto found = _images.find(image.get());
    if (found == _images.end()) return "?";
    std::string text = found->second.frame + found->second.name;
    if (arg.desc == image->desc()) return text;
    if (const std::string same = sameGeometryIn(call, arg.desc); !same.empty()) {
      return text + "@" + same;
    }
    for (const Geometry& g : _geometries) {
      if (g.frame == found->second.frame && g.desc == arg.desc) return text + "@" + g.name;
    }
    return text + "@?";
  }

  std::string describe(const parallelsdk::xKernelArg& arg,
                       const parallelsdk::xKernelCall& call) const {
    const std::string written = arg.input == 0 ? ">" : "";
    if (const auto* view = std::get_if<parallelsdk::kArgImage>(&arg.value)) {
      return written + describe(*view, call);
    }
    if (const auto* weak = std::get_if<parallelsdk::kArgBuffer>(&arg.value)) {
      const auto found = _buffers.find(weak->lock().get());
      return written + (found == _buffers.end() ? std::string("?") : found->second);
    }
    if (const auto* bytes = std::get_if<parallelsdk::kArgBytes>(&arg.value)) {
      std::string text = "{";
      for (std::size_t at = 0; at + 4 <= bytes->size(); at += 4) {
        std::int32_t word = 0;
        std::memcpy(&word, bytes->data() + at, 4);
        text += (at == 0 ? "" : ",") + std::to_string(word);
      }
      return text + "}";
    }
    return "?";
  }

  struct Geometry {
    std::string frame;
    std::string name;
    parallelsdk::xImageDesc desc;
  };

  std::map<const parallelsdk::xImage*, Named> _images;
  std::vector<Geometry> _geometries;  // in naming order: an edge map before its orientation map
  std::map<const parallelsdk::xBuffer*, std::string> _buffers;
};

}  // namespace mz::test
