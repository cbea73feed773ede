// Copyright Quorvane. All rights reserved.
#include "compute/cpu_kernel.h"

#include <algorithm>
#include <barrier>
#include <map>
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

// The chunks of one call, with its parameter records converted once before any worker
// starts, so bodies never touch shared pointers or locks.
struct xCallGroup {
  xCPUDevice::RowLoop loop = nullptr;  // null: the kernel map has no such key, skipped
  std::vector<xKernelParam> params;
  std::pair<std::uint32_t, std::uint32_t> size;  // rows, columns
  std::vector<xRowChunk> chunks;
  std::atomic<std::uint32_t> claimed{0};
};

// Keyed by a running sequence number, so any number of calls keeps queue order.
using Groups = std::map<std::uint64_t, xCallGroup>;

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
  std::uint64_t sequence = 0;
  for (auto& [index, call] : calls) {
    std::vector<xRowChunk> chunks = splitRows(call.rows, threads);
    if (chunks.empty()) continue;
    std::vector<xKernelParam> params;
    const bool runnable = std::all_of(call.args.begin(), call.args.end(),
                                      [&](const xKernelArg& a) { return appendParam(a, params); });
    if (!runnable) {
      complete = false;
      continue;
    }
    xCallGroup& group = groups[sequence++];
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

// Claims chunks of each group in turn until none is left; with a barrier, waits after each
// group until every worker is done with it.
void runGroups(Groups& groups, const xCPUDevice::KernelInfo& info, std::barrier<>* barrier) {
  for (auto& [sequence, group] : groups) {
    for (std::size_t i = group.claimed.fetch_add(1); i < group.chunks.size();
         i = group.claimed.fetch_add(1)) {
      if (isCancelled(info.cancel) || group.loop == nullptr) continue;
      const xRowChunk& chunk = group.chunks[i];
      group.loop(group.params, chunk.rowBegin, chunk.rowEnd, group.size, info);
    }
    if (barrier != nullptr) barrier->arrive_and_wait();
  }
}

// False, with nothing run, when a worker could not be started.
bool runGroupsOnWorkers(Groups& groups, const xCPUDevice::KernelInfo& info, std::uint32_t count) {
  std::barrier<> barrier(count);
  return runOnWorkers(count, [&] { runGroups(groups, info, &barrier); });
}

}  // namespace

std::vector<xRowChunk> splitRows(std::int32_t rows, std::uint32_t threads) {
  std::vector<xRowChunk> chunks;
  const std::int64_t workers = std::max<std::uint32_t>(threads, 1);
  const std::int64_t height =
      std::clamp<std::int64_t>((rows + workers - 1) / workers, kMinChunkRows, kMaxChunkRows);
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
  const xCPUDevice::KernelInfo info{_cancel};
  if (mode == 1) {
    runGroups(groups, info, nullptr);
  } else if (!groups.empty()) {
    complete = runGroupsOnWorkers(groups, info, count) && complete;
  }
  const bool cancelled = _cancel != nullptr && _cancel->load() != 0;
  return complete && !cancelled;
}

}  // namespace parallelsdk
