// Copyright Quorvane. All rights reserved.
// Reading what a noise step queued: the recording queue and argument readers of
// runner/queue_recording.h, and a trace that names every image and table of the window's contexts,
// so a test compares the queued calls with a table of expected lines.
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
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "compute/registry.h"
#include "runner/noise/noise_context.h"
#include "runner/noise/noise_steps.h"
#include "runner/queue_recording.h"

namespace mz::test {

using filter::test::bufferArg;
using filter::test::DeclaredNames;
using filter::test::hostDesc;
using filter::test::imageArg;
using filter::test::QueueOnlyKernel;
using filter::test::settingsArg;
using filter::test::viewArg;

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
