// Copyright Quorvane. All rights reserved.
#include "runner/context.h"

#include "compute/image.h"
#include "runner/images.h"
#include "base/assertion.h"

namespace filter {
namespace {

// Shared by tempImage and tempView so that both spell a key alike: number 3 is stored and looked
// up as "temp_3".
std::string tempImageKey(std::int32_t number) { return "temp_" + std::to_string(number); }

}  // namespace

using namespace parallelsdk;

bool vContext::allocate(const std::shared_ptr<xDevice>& /*device*/,
                        const xImageDesc& /*sourceDesc*/, const xImageDesc& /*outputDesc*/) {
  return true;
}

std::shared_ptr<xImage> vContext::tempImage(const std::shared_ptr<xDevice>& device,
                                            std::int32_t number, const xImageDesc& desc) {
  const std::string key = tempImageKey(number);
  if (const auto found = _images.find(key); found != _images.end()) return found->second;
  std::shared_ptr<xImage> image = makeImageOnDevice(device, desc);
  // A null must stay out of the map: the lookups test only whether the key is present, so a stored
  // null would come back from each later tempImage call and pass tempView's check.
  if (image) _images.emplace(key, image);
  return image;
}

xImageArg vContext::tempView(std::int32_t number, const xImageDesc& desc) const {
  const std::string key = tempImageKey(number);
  // Tested before the at() below, which throws std::out_of_range for a missing key.
  if (!QV_ASSERT_AT(_images.count(key), "_images.count(key)", "FilterRunner", 249)) {
    return xImageArg{{}, desc};
  }
  return xImageArg{_images.at(key), desc};
}

}  // namespace filter
