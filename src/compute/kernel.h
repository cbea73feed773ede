// Copyright Quorvane. All rights reserved.
// Kernel queues: calls by public name, their arguments and launch size.
//
// A pipeline asks its device for a queue, appends calls by public name ("process_..."),
// attaches each call's arguments in the body's parameter order, sets rows and columns,
// and executes the whole queue at once. The queue resolves public names to internal
// names ("func_N") through the declared-names table of the registry (registry.h).
//
// Arguments hold images and buffers weakly: whoever queues a call keeps them alive until
// the queue has executed, or hands them to the queue, which keeps its named images and its
// kept buffers for as long as it lives. A queue is used by one thread at a time. A call by a name that
// is not declared, or that this device cannot run, is refused: an assertion reports it,
// the call is not queued, the caller still gets a call object to chain on (it is dropped),
// and the next execution reports failure.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "compute/image_desc.h"

namespace parallelsdk {

class xBuffer;
class xDevice;
class xImage;
class xKernel;

// An image argument: the image and the descriptor the kernel will see, usually the image's
// own at the time it was added, or any window over the same storage.
struct xImageArg {
  std::weak_ptr<xImage> image;
  xImageDesc desc;
};

// Alternatives in the order the launchers dispatch on them.
enum xKernelArgKind : std::size_t {
  kArgNone = 0,
  kArgBuffer = 1,
  kArgImage = 2,
  kArgBytes = 3,
  kArgInt32 = 4,
  kArgFloat = 5,
};

struct xKernelArg {
  using Value = std::variant<std::monostate, std::weak_ptr<xBuffer>, xImageArg,
                             std::vector<std::uint8_t>, std::int32_t, float>;

  std::uint8_t input = 0;  // 1 when the kernel only reads the argument
  Value value;
};

struct xKernelCall {
  std::vector<xKernelArg> args;  // in the order the body takes its parameters
  std::string internalName;      // registry key, "func_N"
  std::string publicName;        // as the caller gave it
  std::int32_t rows = 0;         // launch height, set by the caller
  std::int32_t columns = 0;      // launch width, set by the caller
  xKernel* owner = nullptr;

  // The image with a copy of its current descriptor; a null image gives an empty
  // reference and a default descriptor.
  xKernelCall& argImage(const std::shared_ptr<xImage>& image, bool input);
  xKernelCall& argView(const xImageArg& view, bool input);
  xKernelCall& argBuffer(const std::weak_ptr<xBuffer>& buffer, bool input);
  // A settings block, copied now.
  xKernelCall& argBytes(std::span<const std::uint8_t> bytes);
  template <class T>
    requires(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>)
  xKernelCall& argBytes(const T& record) {
    return argBytes(std::span(reinterpret_cast<const std::uint8_t*>(&record), sizeof(T)));
  }
  xKernelCall& argInt32(std::int32_t value);
  xKernelCall& argFloat(float value);

 private:
  xKernelCall& append(std::uint8_t input, xKernelArg::Value value);
};

class xKernel {
 public:
  using Calls = std::map<std::uint64_t, xKernelCall>;

  explicit xKernel(std::weak_ptr<xDevice> device) : _device(std::move(device)) {}
  virtual ~xKernel() = default;
  xKernel(const xKernel&) = delete;
  xKernel& operator=(const xKernel&) = delete;

  // True when this device can run the kernel of that internal name.
  virtual bool verify(std::string_view internalName) const = 0;
  // Runs every queued call; false when the run was cancelled or failed.
  virtual bool execute() = 0;

  // Queues a call under the next index and returns it for its arguments.
  xKernelCall& call(std::string_view publicName);

  const Calls& calls() const { return _calls; }
  const std::weak_ptr<xDevice>& device() const { return _device; }

  // The queue's own images, kept by key for as long as the queue lives: the stored image,
  // or a new one on the queue's device (zero-filled when asked); null when the key is new
  // and the device is gone or cannot make the image.
  std::shared_ptr<xImage> namedImage(bool zeroFill, const std::string& key,
                                     const xImageDesc& desc);
  // Keeps `image` under `key` unless the key holds one already; the image the key holds
  // (null when both are null).
  std::shared_ptr<xImage> keepNamedImage(const std::string& key, std::shared_ptr<xImage> image);
  std::size_t namedImageCount() const { return _images.size(); }
  // The queue's scratch image "temp_<number>", not zero-filled.
  std::shared_ptr<xImage> tempImageAt(std::int32_t number, const xImageDesc& desc);

  // Keeps the buffer for as long as the queue lives and returns it; a null buffer is not
  // kept.
  std::shared_ptr<xBuffer> keepBuffer(std::shared_ptr<xBuffer> buffer);
  const std::vector<std::shared_ptr<xBuffer>>& keptBuffers() const { return _buffers; }

 protected:
  // Hands the queued calls to an execution, leaving the queue empty.
  Calls takeCalls();
  // True when a call was refused since the last execution began; clears the mark.
  bool takeRefusal();

 private:
  xKernelCall& refuse(std::string_view publicName, std::string_view internalName);

  Calls _calls;
  std::weak_ptr<xDevice> _device;
  std::map<std::string, std::shared_ptr<xImage>> _images;
  std::vector<std::shared_ptr<xBuffer>> _buffers;
  xKernelCall _refused;  // what a refused call's arguments go to; never run
  bool _refusedSinceExecute = false;
};

// A table for the queued calls: a buffer on the queue's device holding a copy of `size`
// host bytes, kept by the queue; null when the device is gone or cannot make it.
std::shared_ptr<xBuffer> uploadKernelTable(xKernel& kernel, const void* source,
                                           std::uint64_t size);
// A scratch buffer of `size` bytes on the queue's device, contents unset, kept by the
// queue; null when the device is gone or cannot make it.
std::shared_ptr<xBuffer> allocateKernelTempBuffer(xKernel& kernel, std::uint64_t size);

}  // namespace parallelsdk
