// Copyright Quorvane. All rights reserved.
// Making the devices and images a run works with.
//
// Factories return empty pointers on failure and never throw. Images and devices become
// shared the moment they are kept, which links their weak self-references: kernel
// arguments and allocators refer to them through those.
#pragma once

#include <cstdint>
#include <memory>

#include "compute/image_desc.h"

namespace parallelsdk {
class xCPUDevice;
class xDevice;
class xImage;
}  // namespace parallelsdk

namespace filter {

// A top-down image of one plane whose rows follow each other without padding (pitch =
// width x pixelBytes): how the runs describe their working images and their views of
// pooled temporaries.
parallelsdk::xImageDesc contiguousDesc(std::int32_t width, std::int32_t height,
                                       std::int32_t pixelBytes, std::int32_t format);

// A new image of `desc` whose storage `device` allocates at once; empty without a device
// or when the allocation fails.
std::unique_ptr<parallelsdk::xImage> makeImageOnDevice(
    const std::shared_ptr<parallelsdk::xDevice>& device, const parallelsdk::xImageDesc& desc);

// Puts `image` in `slot` under a new shared owner, releasing what the slot held.
void resetImage(std::shared_ptr<parallelsdk::xImage>& slot,
                std::unique_ptr<parallelsdk::xImage> image);

// A new CPU device of that thread mode (see xCPUDevice).
std::shared_ptr<parallelsdk::xCPUDevice> makeCpuDevice(std::int32_t mode);

}  // namespace filter
