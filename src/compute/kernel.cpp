// Copyright Quorvane. All rights reserved.
#include "compute/kernel.h"

#include <utility>

#include "compute/buffer.h"
#include "compute/device.h"
#include "compute/image.h"
#include "compute/registry.h"
#include "base/assertion.h"
#include "util/fnv1a.h"

namespace parallelsdk {

// Queues kernel calls and keeps what they need alive. A call is looked up by the hash of its
// public name, checked against the device, stored under a running index and returned so its
// arguments can be chained; both failures end in refuse, which hands out a slot outside the queue.
// Arguments hold images and buffers weakly, so the maps and vectors filled here carry the strong
// references.
xKernelCall& xKernelCall::append(std::uint8_t input, xKernelArg::Value value) {
  args.push_back(xKernelArg{input, std::move(value)});
  return *this;
}

xKernelCall& xKernelCall::argImage(const std::shared_ptr<xImage>& image, bool input) {
  return argView(xImageArg{image, image ? image->desc() : xImageDesc{}}, input);
}

xKernelCall& xKernelCall::argView(const xImageArg& view, bool input) {
  return append(input ? 1 : 0, view);
}

xKernelCall& xKernelCall::argBuffer(const std::weak_ptr<xBuffer>& buffer, bool input) {
  return append(input ? 1 : 0, buffer);
}

xKernelCall& xKernelCall::argBytes(std::span<const std::uint8_t> bytes) {
  return append(0, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

xKernelCall& xKernelCall::argInt32(std::int32_t value) {
  // Naming the alternative by index ties the stored value to the kind the launchers dispatch on,
  // with no implicit conversion choosing it.
  return append(0, xKernelArg::Value(std::in_place_index<kArgInt32>, value));
}

xKernelCall& xKernelCall::argFloat(float value) {
  return append(0, xKernelArg::Value(std::in_place_index<kArgFloat>, value));
}

xKernelCall& xKernel::call(std::string_view publicName) {
  // The declared-names table is keyed by the 64-bit FNV-1a hash of the public name, not by its
  // text.
  const std::uint64_t realhash = qv::util::fnv1a64(publicName);
  if (!QV_ASSERT_AT(_names.count(realhash) > 0, "Function is not declared", kRegistrySource,
                    468)) {
    return refuse(publicName, {});
  }
  const std::string& fake = _names.at(realhash);
  if (!QV_ASSERT_AT(verify(fake), "Invalid function name", kRegistrySource, 471)) {
    return refuse(publicName, fake);
  }
  // Calls leave the map only all together through takeCalls, so the size is the next free key:
  // with calls 0 and 1 queued, the next gets 2. Map order is therefore queue order, and earlier
  // returned references survive later insertions.
  const std::uint64_t index = _calls.size();
  xKernelCall& queued = _calls[index];
  queued.internalName = fake;
  queued.publicName = publicName;
  queued.owner = this;
  return queued;
}

xKernelCall& xKernel::refuse(std::string_view publicName, std::string_view internalName) {
  _refusedSinceExecute = true;
  // One slot serves all refusals, so it is reset first; otherwise arguments chained onto an
  // earlier refused call would pile up in it.
  _refused = xKernelCall{};
  _refused.internalName = internalName;
  _refused.publicName = publicName;
  _refused.owner = this;
  return _refused;
}

std::shared_ptr<xImage> xKernel::namedImage(bool zeroFill, const std::string& key,
                                            const xImageDesc& desc) {
  // A hit returns the stored image as it is: desc and zeroFill count only when the key is new.
  if (const auto found = _images.find(key); found != _images.end()) return found->second;
  const std::shared_ptr<xDevice> device = _device.lock();
  if (!device) return nullptr;
  std::shared_ptr<xImage> image = device->createImage(desc);
  if (!image) return nullptr;
  if (zeroFill) image->zero();
  _images.emplace(key, image);
  return image;
}

std::shared_ptr<xImage> xKernel::keepNamedImage(const std::string& key,
                                                std::shared_ptr<xImage> image) {
  if (const auto found = _images.find(key); found != _images.end()) return found->second;
  if (image) _images.emplace(key, image);
  return image;
}

std::shared_ptr<xImage> xKernel::tempImageAt(std::int32_t number, const xImageDesc& desc) {
  // Scratch images share the key space of named images: number 3 is the image under "temp_3".
  return namedImage(false, "temp_" + std::to_string(number), desc);
}

std::shared_ptr<xBuffer> xKernel::keepBuffer(std::shared_ptr<xBuffer> buffer) {
  if (buffer) _buffers.push_back(buffer);
  return buffer;
}

std::shared_ptr<xBuffer> uploadKernelTable(xKernel& kernel, const void* source,
                                           std::uint64_t size) {
  const std::shared_ptr<xDevice> device = kernel.device().lock();
  if (!device) return nullptr;
  // A failed creation passes through keepBuffer as null and is not stored.
  return kernel.keepBuffer(device->createBuffer(source, size));
}

std::shared_ptr<xBuffer> allocateKernelTempBuffer(xKernel& kernel, std::uint64_t size) {
  const std::shared_ptr<xDevice> device = kernel.device().lock();
  if (!device) return nullptr;
  return kernel.keepBuffer(device->createBuffer(size));
}

// Emptying the map also restarts the call index at 0.
xKernel::Calls xKernel::takeCalls() { return std::exchange(_calls, {}); }

bool xKernel::takeRefusal() { return std::exchange(_refusedSinceExecute, false); }

}  // namespace parallelsdk
