// Copyright Quorvane. All rights reserved.
// Buffers: blocks of bytes that belong to one device.
//
// xBuffer is the interface; the host implementations differ only in who owns the bytes:
// xDataBuffer owns them, xKeeperBuffer shares another buffer's ownership, xWrapperBuffer
// points at bytes someone else owns and frees nothing. Copies and views come back as
// exclusively owned pointers, empty on failure; whoever keeps one turns it into a shared
// pointer, which links the buffer's weak self-reference. Buffers have no locks: kernel
// bodies write disjoint rows of the bytes from several threads, everything else is used by
// one thread at a time. Nothing here throws on a failed allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace parallelsdk {

class xDevice;

class xBuffer : public std::enable_shared_from_this<xBuffer> {
 public:
  virtual ~xBuffer() = default;

  // An owned xDataBuffer with a copy of the bytes; a buffer without bytes clones into an
  // empty xDataBuffer, a failed allocation gives an empty pointer.
  virtual std::unique_ptr<xBuffer> clone() const;
  // An owned host buffer over the same bytes that does not keep them alive.
  virtual std::unique_ptr<xBuffer> view() const = 0;
  // An owned host buffer over the same bytes that keeps them alive when they are owned.
  virtual std::unique_ptr<xBuffer> keep() const = 0;
  // The first byte as a host pointer; null when the bytes are not host-addressable.
  virtual void* data() const = 0;
  virtual std::uint64_t size() const = 0;
  virtual void zero() = 0;
  // Copies min(length, size) host bytes to the start of the buffer.
  virtual void write(const void* source, std::uint64_t length) = 0;
  // An owned buffer on `device` holding a copy; empty when the device is gone.
  virtual std::unique_ptr<xBuffer> copyTo(const std::weak_ptr<xDevice>& device) const;
};

// Host memory: zero and write act on the bytes directly, and do nothing when the buffer
// has no bytes.
class xHostBuffer : public xBuffer {
 public:
  void zero() override;
  void write(const void* source, std::uint64_t length) override;
};

// Host bytes held through a shared array: every keeper made from it is another sharer,
// so the bytes live as long as any of them.
class xSharedHostBuffer : public xHostBuffer {
 public:
  std::unique_ptr<xBuffer> keep() const override;
  void* data() const override { return _bytes.get(); }
  std::uint64_t size() const override { return _size; }

 protected:
  xSharedHostBuffer() = default;
  xSharedHostBuffer(std::shared_ptr<std::uint8_t[]> bytes, std::uint64_t size)
      : _bytes(std::move(bytes)), _size(size) {}

  std::shared_ptr<std::uint8_t[]> _bytes;
  std::uint64_t _size = 0;
};

// Owns its bytes; its views do not keep them alive.
class xDataBuffer final : public xSharedHostBuffer {
 public:
  // Allocates `size` uninitialised bytes; holds none (size 0) when size is 0 or the
  // allocation fails.
  explicit xDataBuffer(std::uint64_t size);
  // A copy of `size` bytes from `source`; holds none (size 0) when the source is null, the
  // size is 0 or the allocation fails.
  xDataBuffer(const void* source, std::uint64_t size);

  std::unique_ptr<xBuffer> view() const override;
};

// Shares another buffer's bytes; even its views keep them alive.
class xKeeperBuffer final : public xSharedHostBuffer {
 public:
  xKeeperBuffer(std::shared_ptr<std::uint8_t[]> bytes, std::uint64_t size)
      : xSharedHostBuffer(std::move(bytes), size) {}

  std::unique_ptr<xBuffer> view() const override { return keep(); }
};

// Points at bytes someone else owns and frees nothing.
class xWrapperBuffer final : public xHostBuffer {
 public:
  xWrapperBuffer(void* bytes, std::uint64_t size) : _bytes(bytes), _size(size) {}

  std::unique_ptr<xBuffer> view() const override;
  std::unique_ptr<xBuffer> keep() const override;
  void* data() const override { return _bytes; }
  std::uint64_t size() const override { return _size; }

 private:
  void* _bytes = nullptr;
  std::uint64_t _size = 0;
};

}  // namespace parallelsdk
