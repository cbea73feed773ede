// Copyright Quorvane. All rights reserved.
#include "runner/images.h"

#include "compute/cpu_device.h"
#include "compute/image.h"

namespace filter {

using namespace parallelsdk;

// Describes tightly packed images, creates them on a device and puts them under shared ownership.
// At 16 bytes a pixel, a width of 1920 gives a pitch of 30720.
xImageDesc contiguousDesc(std::int32_t width, std::int32_t height, std::int32_t pixelBytes,
                          std::int32_t format) {
  xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * pixelBytes;
  desc.pixelSize = pixelBytes;
  desc.format = format;
  return desc;
}

std::unique_ptr<xImage> makeImageOnDevice(const std::shared_ptr<xDevice>& device,
                                          const xImageDesc& desc) {
  if (!device) return {};
  return device->createImage(desc);
}

void resetImage(std::shared_ptr<xImage>& slot, std::unique_ptr<xImage> image) {
  // An empty image empties the slot; the old image lives on while another owner holds it.
  slot = std::move(image);
}

std::shared_ptr<xCPUDevice> makeCpuDevice(std::int32_t mode) {
  return std::make_shared<xCPUDevice>(mode);
}

}  // namespace filter
