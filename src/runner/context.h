// Copyright Quorvane. All rights reserved.
// The per-frame working context of a run and its pool of named temporary images.
//
// A binding keeps one context per frame of its window and hands it to every run of that
// geometry, so a context is allocated once and its images are reused frame after frame.
// Effects derive their own contexts and create their images, pyramids and buffers in
// allocate. Temporary images are pooled by number under the keys "temp_<number>" and are
// never resized: a key keeps the image it was first made with, and steps that need
// another geometry look at the same storage through a view. A context is used by one run
// at a time; nothing here locks or throws.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "compute/image_desc.h"
#include "compute/kernel.h"

namespace parallelsdk {
class xDevice;
class xImage;
}  // namespace parallelsdk

namespace filter {

class vContext {
 public:
  virtual ~vContext() = default;

  // Makes what the context needs for frames of `sourceDesc` rendered into `outputDesc`;
  // false on the first thing that cannot be made. The base context needs nothing.
  virtual bool allocate(const std::shared_ptr<parallelsdk::xDevice>& device,
                        const parallelsdk::xImageDesc& sourceDesc,
                        const parallelsdk::xImageDesc& outputDesc);

  // The pooled image `number`, made on `device` with `desc` when the pool has none yet;
  // an image already pooled comes back unchanged whatever `desc` says. Null, with nothing
  // pooled, when the image cannot be made, so a later call tries again.
  std::shared_ptr<parallelsdk::xImage> tempImage(
      const std::shared_ptr<parallelsdk::xDevice>& device, std::int32_t number,
      const parallelsdk::xImageDesc& desc);

  // The pooled image `number` seen through `desc`. The caller keeps the view inside the
  // pooled storage. Asking for a number the pool does not hold is a programming error:
  // it is reported and the view refers to no image.
  parallelsdk::xImageArg tempView(std::int32_t number, const parallelsdk::xImageDesc& desc) const;

 protected:
  std::map<std::string, std::shared_ptr<parallelsdk::xImage>> _images;
};

}  // namespace filter
