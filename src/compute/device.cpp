// Copyright Quorvane. All rights reserved.
#include "compute/device.h"

#include "compute/image.h"

namespace parallelsdk {

std::unique_ptr<xImage> xDevice::createImage(const xImageDesc& desc) {
  auto image = std::make_unique<xImage>(desc);
  if (!image->setAllocator(weak_from_this())) return {};
  return image;
}

}  // namespace parallelsdk
