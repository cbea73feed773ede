// Copyright Quorvane. All rights reserved.
#include "runner/images.h"

#include "compute/cpu_device.h"
#include "compute/image.h"

namespace filter {

using namespace parallelsdk;

std::unique_ptr<xImage> makeImageOnDevice(const std::shared_ptr<xDevice>& device,
                                          const xImageDesc& desc) {
  if (!device) return {};
  return device->createImage(desc);
}

void resetImage(std::shared_ptr<xImage>& slot, std::unique_ptr<xImage> image) {
  slot = std::move(image);
}

std::shared_ptr<xCPUDevice> makeCpuDevice(std::int32_t mode) {
  return std::make_shared<xCPUDevice>(mode);
}

}  // namespace filter
