// Copyright Quorvane. All rights reserved.
#include "compute/image.h"

#include <algorithm>

#include "compute/device.h"

namespace parallelsdk {

// Widening the first factor makes the whole product 64-bit: 3 planes x pitch 40000 x 30000 rows is
// 3,600,000,000, beyond a 32-bit int. A zero or negative product gives 0.
std::uint64_t storageBytes(const xImageDesc& desc, std::int32_t rows) {
  const std::int64_t bytes = static_cast<std::int64_t>(desc.planes) * desc.pitch * rows;
  return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

xImage::xImage(const xImageDesc& desc) : _desc(desc) {}

// The buffer must already hold desc.height rows; its size is not compared with the descriptor.
xImage::xImage(const xImageDesc& desc, std::unique_ptr<xBuffer> buffer) : _desc(desc) {
  if (!buffer) return;
  _storage = std::move(buffer);
  _allocatedRows = desc.height;
}

xImage::~xImage() { _storage.reset(); }

void xImage::releaseStorage() {
  _storage.reset();
  _allocatedRows = 0;
}

// Null when the function is empty, as setStorage leaves it, or when the device has expired.
std::unique_ptr<xBuffer> xImage::allocateBuffer(std::uint64_t bytes) {
  if (const auto* function = std::get_if<BufferFunction>(&_allocator)) {
    return *function ? (*function)(bytes) : nullptr;
  }
  const std::shared_ptr<xDevice> device = std::get<std::weak_ptr<xDevice>>(_allocator).lock();
  return device ? device->createBuffer(bytes) : nullptr;
}

// After a failure _allocatedRows still equals the height, so the storage pointer, not the row
// count, tells whether memory exists.
bool xImage::allocate() {
  _allocatedRows = _desc.height;
  if (_desc.height <= 0) return true;
  _storage = allocateBuffer(storageBytes(_desc, _desc.height));
  return _storage != nullptr;
}

// The old storage goes before the new is requested, so its contents are lost even when allocation
// fails.
bool xImage::setAllocator(Allocator allocator) {
  releaseStorage();
  _allocator = std::move(allocator);
  return allocate();
}

// A null buffer still drops the old storage, but keeps the allocator.
bool xImage::setStorage(std::unique_ptr<xBuffer> buffer) {
  releaseStorage();
  if (!buffer) return false;
  _allocator = BufferFunction{};
  _allocatedRows = _desc.height;
  _storage = std::move(buffer);
  return true;
}

void xImage::zero() {
  if (_storage) _storage->zero();
}

// Clamped to the buffer: 100 bytes offered to a 64-byte buffer write 64.
void xImage::write(const void* source, std::uint64_t length) {
  if (_storage) _storage->write(source, std::min(length, _storage->size()));
}

// Copies _allocatedRows rather than taking the descriptor's height, as the two can differ. Null
// storage is accepted.
std::unique_ptr<xImage> xImage::withStorage(std::unique_ptr<xBuffer> storage) const {
  auto image = std::make_unique<xImage>(_desc);
  image->_allocatedRows = _allocatedRows;
  image->_storage = std::move(storage);
  return image;
}

std::unique_ptr<xImage> xImage::withStorageOrEmpty(std::unique_ptr<xBuffer> storage) const {
  if (!storage) return {};
  return withStorage(std::move(storage));
}

std::unique_ptr<xImage> xImage::clone() const {
  return withStorageOrEmpty(_storage ? _storage->clone() : nullptr);
}

std::unique_ptr<xImage> xImage::keep() const {
  return withStorageOrEmpty(_storage ? _storage->keep() : nullptr);
}

// Unlike clone, keep and copyTo, this returns an image even without storage, carrying just the
// descriptor and row count.
std::unique_ptr<xImage> xImage::view() const {
  return withStorage(_storage ? _storage->view() : nullptr);
}

std::unique_ptr<xImage> xImage::copyTo(const std::weak_ptr<xDevice>& device) const {
  return withStorageOrEmpty(_storage ? _storage->copyTo(device) : nullptr);
}

}  // namespace parallelsdk
