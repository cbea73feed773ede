// Copyright Quorvane. All rights reserved.
#include "compute/cpu_kernel.h"

#include <algorithm>
#include <atomic>
#include <vector>
#include <utility>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/cpu_workers.h"
#include "compute/image.h"
#include "base/assertion.h"

namespace parallelsdk {
namespace {

constexpr const char* kLauncherSource =
    "plugins\\filter\\PluginBase\\QvFilter2\\parallelsdk2\\cpu\\cpu";

// Tall images are cut into pieces of at most this many rows, so a worker that finishes
// early can take another piece; two rows is the least worth a claim.
constexpr std::int32_t kMinChunkRows = 2;
constexpr std::int32_t kMaxChunkRows = 4096;

// A call is cut into about this many chunks per worker, claimed as workers come free: the
// rows of a call differ in cost and a worker may lose its processor for a while, and with
// small chunks the others take over its share instead of waiting for it.
constexpr std::uint32_t kChunksPerWorker = 8;

// The chunks of one call, with its parameter records converted once before any worker
// starts, so bodies never touch shared pointers or locks.
struct xCallGroup {
  xCPUDevice::RowLoop loop = nullptr;  // null: the kernel map has no such key, skipped
  std::vector<xKernelParam> params;
  std::pair<std::uint32_t, std::uint32_t> size;  // rows, columns
  std::vector<xRowChunk> chunks;
};

// In queue order, so any number of calls keeps it.
using Groups = std::vector<xCallGroup>;

std::uint64_t address(const void* pointer) { return reinterpret_cast<std::uint64_t>(pointer); }

// The image's record, or false when the body could not reach its bytes: the image is gone,
// or it has rows but no host storage (an allocation that failed).
bool appendImage(const xImageArg& arg, bool input, std::vector<xKernelParam>& params) {
  const std::shared_ptr<xImage> image = arg.image.lock();
  if (!QV_ASSERT_AT(image != nullptr, "image", kLauncherSource, 279)) return false;
  TImageInfo info;
  info.data = address(image->storage() ? image->storage()->data() : nullptr);
  info.allocatedRows = image->allocatedRows();
  info.desc = arg.desc;
  if (info.data == 0 && info.desc.height > 0) return false;
  if (input) {
    params.emplace_back(std::in_place_index<kParamInImage>, info);
  } else {
    params.emplace_back(std::in_place_index<kParamOutImage>, info);
  }
  return true;
}

// The buffer's record, or false when the buffer is gone or its bytes are not host memory.
bool appendBuffer(const std::weak_ptr<xBuffer>& weak, bool input,
                  std::vector<xKernelParam>& params) {
  const std::shared_ptr<xBuffer> buffer = weak.lock();
  if (!QV_ASSERT_AT(buffer != nullptr, "buffer", kLauncherSource, 298)) return false;
  TBufferInfo info;
  info.data = address(buffer->data());
  info.size = static_cast<std::int32_t>(buffer->size());
  if (info.data == 0 && buffer->size() > 0) return false;
  if (input) {
    params.emplace_back(std::in_place_index<kParamInBuffer>, info);
  } else {
    params.emplace_back(std::in_place_index<kParamOutBuffer>, info);
  }
  return true;
}

// One record per argument that has a value, in argument order; false when the call
// cannot run.
bool appendParam(const xKernelArg& arg, std::vector<xKernelParam>& params) {
  switch (arg.value.index()) {
    case kArgBuffer:
      return appendBuffer(std::get<kArgBuffer>(arg.value), arg.input != 0, params);
    case kArgImage:
      return appendImage(std::get<kArgImage>(arg.value), arg.input != 0, params);
    case kArgBytes:
      params.emplace_back(std::in_place_index<kParamBytes>, std::get<kArgBytes>(arg.value));
      return true;
    case kArgInt32:
      params.emplace_back(std::in_place_index<kParamInt32>, std::get<kArgInt32>(arg.value));
      return true;
    case kArgFloat:
      params.emplace_back(std::in_place_index<kParamFloat>, std::get<kArgFloat>(arg.value));
      return true;
    default:
      return true;
  }
}

xCPUDevice::RowLoop findLoop(const std::string& internalName) {
  const auto found = xCPUDevice::_kernelMap.find(internalName);
  return found == xCPUDevice::_kernelMap.end() ? nullptr : found->second;
}

// One group per call with rows; `complete` turns false when a call has to be left out.
Groups makeGroups(xKernel::Calls calls, std::uint32_t threads, bool& complete) {
  Groups groups;
  for (auto& [index, call] : calls) {
    std::vector<xRowChunk> chunks = splitRows(call.rows, threads * kChunksPerWorker);
    if (chunks.empty()) continue;
    std::vector<xKernelParam> params;
    const bool runnable = std::all_of(call.args.begin(), call.args.end(),
                                      [&](const xKernelArg& a) { return appendParam(a, params); });
    if (!runnable) {
      complete = false;
      continue;
    }
    xCallGroup& group = groups.emplace_back();
    group.loop = findLoop(call.internalName);
    group.params = std::move(params);
    group.size = {static_cast<std::uint32_t>(call.rows), static_cast<std::uint32_t>(call.columns)};
    group.chunks = std::move(chunks);
  }
  return groups;
}

bool isCancelled(const std::atomic<std::uint8_t>* cancel) {
  return cancel != nullptr && cancel->load() == 1;
}

// One execution's groups, run strictly one after another: the chunks of the current group
// are claimed from its counter by whichever workers are there, and the worker that
// finishes its last chunk opens the next group. A worker that finds nothing left to claim
// waits for that, not for the other workers: a worker that joins late, or not at all,
// holds up nobody.
//
// Opening the next group publishes every row written so far, so each call sees its
// predecessors' whole output. Workers sleep between groups; opening a group wakes them
// only when it has more than one chunk, since one chunk keeps a single worker busy and the
// one that opened it is already running.
class Execution final : public xSharedWork {
 public:
  Execution(Groups groups, xCPUDevice::KernelInfo info)
      : _groups(std::move(groups)), _progress(_groups.size()), _info(info) {}

  void help() override {
    for (std::uint32_t current = _current.load(); current < _groups.size();
         current = nextAfter(current)) {
      runChunks(current);
    }
  }

  bool finished() const override { return _current.load() == _groups.size(); }

 private:
  struct Progress {
    std::atomic<std::uint32_t> claimed{0};
    std::atomic<std::uint32_t> done{0};
  };

  void runChunks(std::uint32_t index) {
    const xCallGroup& group = _groups[index];
    Progress& progress = _progress[index];
    const auto count = static_cast<std::uint32_t>(group.chunks.size());
    for (std::uint32_t i = progress.claimed.fetch_add(1); i < count;
         i = progress.claimed.fetch_add(1)) {
      if (!isCancelled(_info.cancel) && group.loop != nullptr) {
        const xRowChunk& chunk = group.chunks[i];
        group.loop(group.params, chunk.rowBegin, chunk.rowEnd, group.size, _info);
      }
      if (progress.done.fetch_add(1) + 1 == count) open(index + 1);
    }
  }

  void open(std::uint32_t index) {
    _current.store(index);
    if (index == _groups.size() || _groups[index].chunks.size() > 1) _current.notify_all();
  }

  // The group open once `index` is done; waits while it is not.
  std::uint32_t nextAfter(std::uint32_t index) {
    std::uint32_t current = _current.load();
    while (current == index) {
      _current.wait(index);
      current = _current.load();
    }
    return current;
  }

  const Groups _groups;
  std::vector<Progress> _progress;
  const xCPUDevice::KernelInfo _info;
  std::atomic<std::uint32_t> _current{0};  // the group whose chunks are claimed now
};

}  // namespace

std::vector<xRowChunk> splitRows(std::int32_t rows, std::uint32_t pieces) {
  std::vector<xRowChunk> chunks;
  const std::int64_t parts = std::max<std::uint32_t>(pieces, 1);
  const std::int64_t height =
      std::clamp<std::int64_t>((rows + parts - 1) / parts, kMinChunkRows, kMaxChunkRows);
  for (std::int64_t begin = 0; begin < rows; begin += height) {
    const std::int64_t end = std::min<std::int64_t>(begin + height, rows);
    chunks.push_back({static_cast<std::int32_t>(begin), static_cast<std::int32_t>(end)});
  }
  return chunks;
}

bool xCPUKernel::verify(std::string_view internalName) const {
  return xCPUDevice::_kernelMap.count(std::string(internalName)) > 0;
}

bool xCPUKernel::execute() {
  std::uint32_t threads = 0;
  std::int32_t mode = 0;
  {
    const auto device = std::dynamic_pointer_cast<xCPUDevice>(this->device().lock());
    if (!device) return false;
    threads = device->threads();
    mode = device->mode();
  }
  const std::uint32_t count = std::max(threads, 1u);
  bool complete = !takeRefusal();
  Groups groups = makeGroups(takeCalls(), count, complete);
  const bool any = !groups.empty();
  Execution execution(std::move(groups), xCPUDevice::KernelInfo{_cancel});
  if (mode == 1) {
    execution.help();
  } else if (any) {
    complete = shareWork(count, execution) && complete;
  }
  const bool cancelled = _cancel != nullptr && _cancel->load() != 0;
  return complete && !cancelled;
}

}  // namespace parallelsdk
