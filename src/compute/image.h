// Copyright Quorvane. All rights reserved.
// An image: a descriptor joined with the buffer that holds its pixels and the means to
// allocate that buffer.
//
// Images are either allocated through their allocator (a device, or a function from byte
// size to buffer) or bound to memory someone else owns with setStorage. They are created
// as exclusively owned objects; the first shared owner links the weak self-reference that
// kernel arguments use. Copies (clone, keep, view, copyTo) carry the descriptor and the
// allocated rows but never the allocator. Failures are false or empty pointers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "compute/buffer.h"
#include "compute/image_desc.h"

namespace parallelsdk {

class xDevice;

// Bytes of storage a descriptor needs for `rows` rows: planes x pitch x rows, formed at
// 64-bit width; 0 when the product is not positive.
std::uint64_t storageBytes(const xImageDesc& desc, std::int32_t rows);

class xImage : public std::enable_shared_from_this<xImage> {
 public:
  using BufferFunction = std::function<std::unique_ptr<xBuffer>(std::uint64_t)>;
  using Allocator = std::variant<BufferFunction, std::weak_ptr<xDevice>>;

  explicit xImage(const xImageDesc& desc);
  // Takes the buffer as storage, sized for the descriptor's height, when it is non-empty.
  xImage(const xImageDesc& desc, std::unique_ptr<xBuffer> buffer);
  xImage(xImage&&) noexcept = default;
  xImage& operator=(xImage&&) noexcept = default;
  // Releases the storage before the allocator.
  ~xImage();

  const xImageDesc& desc() const { return _desc; }
  xImageDesc& desc() { return _desc; }
  std::int32_t allocatedRows() const { return _allocatedRows; }
  const std::shared_ptr<xBuffer>& storage() const { return _storage; }

  void releaseStorage();
  // A buffer of that size from the allocator; empty when it has none to give.
  std::unique_ptr<xBuffer> allocateBuffer(std::uint64_t bytes);
  // Sizes the storage for the descriptor's height, replacing any storage; false when the
  // allocator gave nothing. A height of 0 allocates nothing and succeeds.
  bool allocate();
  bool setAllocator(Allocator allocator);
  // Binds the image to the buffer; false when it is empty (the image is then left without
  // storage and keeps its allocator).
  bool setStorage(std::unique_ptr<xBuffer> buffer);

  void zero();
  void write(const void* source, std::uint64_t length);

  std::unique_ptr<xImage> clone() const;
  std::unique_ptr<xImage> keep() const;
  // Always an image; it has no storage when this one has none.
  std::unique_ptr<xImage> view() const;
  std::unique_ptr<xImage> copyTo(const std::weak_ptr<xDevice>& device) const;

 private:
  // A copy of this image's descriptor and rows over other storage, without allocator.
  std::unique_ptr<xImage> withStorage(std::unique_ptr<xBuffer> storage) const;
  // The same, or empty when the storage is empty (a copy that failed).
  std::unique_ptr<xImage> withStorageOrEmpty(std::unique_ptr<xBuffer> storage) const;

  std::shared_ptr<xBuffer> _storage;
  std::int32_t _allocatedRows = 0;
  xImageDesc _desc;
  Allocator _allocator;
};

}  // namespace parallelsdk
