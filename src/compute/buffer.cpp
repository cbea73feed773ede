// Copyright Quorvane. All rights reserved.
#include "compute/buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "compute/device.h"

namespace parallelsdk {
namespace {

// Uninitialised bytes, or none when size is 0 or memory is exhausted.
std::shared_ptr<std::uint8_t[]> allocateBytes(std::uint64_t size) {
  if (size == 0) return {};
  return std::shared_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

}  // namespace

std::unique_ptr<xBuffer> xBuffer::clone() const {
  const std::unique_ptr<xBuffer> source = view();
  const void* bytes = source ? source->data() : nullptr;
  auto copy = std::make_unique<xDataBuffer>(bytes, size());
  // Source bytes without copied bytes mean that memory ran out, which gives null. A null source or
  // a size of 0 is no failure and gives an empty buffer.
  if (bytes != nullptr && size() != 0 && copy->data() == nullptr) return {};
  return copy;
}

std::unique_ptr<xBuffer> xBuffer::copyTo(const std::weak_ptr<xDevice>& device) const {
  const std::shared_ptr<xDevice> target = device.lock();
  // A device that is already gone gives null.
  if (!target) return {};
  return target->createBuffer(static_cast<const void*>(data()), size());
}

void xHostBuffer::zero() {
  if (data() != nullptr && size() != 0) std::memset(data(), 0, size());
}

void xHostBuffer::write(const void* source, std::uint64_t length) {
  if (data() == nullptr || size() == 0 || source == nullptr || length == 0) return;
  // Clamped to this buffer: 100 bytes into 64 copy 64, while 10 bytes leave the last 54 unchanged.
  std::memcpy(data(), source, std::min(length, size()));
}

xDataBuffer::xDataBuffer(std::uint64_t size) {
  _bytes = allocateBytes(size);
  // The size stays 0 when allocation fails, so it never promises bytes that are not there.
  if (_bytes) _size = size;
}

xDataBuffer::xDataBuffer(const void* source, std::uint64_t size) {
  // A null source leaves the buffer empty whatever size was asked for.
  if (source == nullptr) return;
  _bytes = allocateBytes(size);
  if (!_bytes) return;
  _size = size;
  std::memcpy(_bytes.get(), source, size);
}

std::unique_ptr<xBuffer> xSharedHostBuffer::keep() const {
  return std::make_unique<xKeeperBuffer>(_bytes, _size);
}

// The view gets only the raw pointer and must not outlive this buffer's bytes; keep() passes on
// _bytes itself.
std::unique_ptr<xBuffer> xDataBuffer::view() const {
  return std::make_unique<xWrapperBuffer>(_bytes.get(), _size);
}

// A wrapper owns nothing, so there is nothing for its views or keepers to keep alive.
std::unique_ptr<xBuffer> xWrapperBuffer::view() const {
  return std::make_unique<xWrapperBuffer>(_bytes, _size);
}

std::unique_ptr<xBuffer> xWrapperBuffer::keep() const { return view(); }

}  // namespace parallelsdk
