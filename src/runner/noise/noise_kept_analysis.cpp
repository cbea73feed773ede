// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_kept_analysis.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/device.h"
#include "compute/image.h"
#include "compute/pyramid.h"
#include "runner/frame_hash.h"

namespace mz {

using namespace parallelsdk;

namespace {

using Context = MZFilterRunner::Context;
using Reuse = WindowAnalysis::Reuse;
using PyramidMember = std::shared_ptr<xPyramid> Context::*;

constexpr PyramidMember kAnalysisPyramids[] = {&Context::inputPyramid, &Context::edgePyramid,
                                               &Context::orientationPyramid};

// A context's three analysis pyramids and what they hold, as they move between contexts.
struct AnalysisPyramids {
  std::shared_ptr<xPyramid> input;
  std::shared_ptr<xPyramid> edges;
  std::shared_ptr<xPyramid> orientation;
  std::optional<KeptAnalysis> kept;
};

AnalysisPyramids takePyramids(Context& context) {
  return {std::move(context.inputPyramid), std::move(context.edgePyramid),
          std::move(context.orientationPyramid), std::exchange(context.keptAnalysis, std::nullopt)};
}

// The context holds nothing kept until the render that placed the pyramids keeps them.
void placePyramids(Context& context, AnalysisPyramids pyramids) {
  context.inputPyramid = std::move(pyramids.input);
  context.edgePyramid = std::move(pyramids.edges);
  context.orientationPyramid = std::move(pyramids.orientation);
  context.keptAnalysis.reset();
}

bool hostLevels(const xPyramid& pyramid) {
  for (const std::shared_ptr<xImage>& level : pyramid.levels()) {
    if (!level || !level->storage() || level->storage()->data() == nullptr) return false;
  }
  return true;
}

bool sameLayout(const xPyramid& a, const xPyramid& b) {
  if (a.tag() != b.tag() || a.levels().size() != b.levels().size()) return false;
  for (std::size_t l = 0; l < a.levels().size(); ++l) {
    const xImage& x = *a.levels()[l];
    const xImage& y = *b.levels()[l];
    if (!(x.desc() == y.desc()) || x.allocatedRows() != y.allocatedRows() ||
        x.storage()->size() != y.storage()->size()) {
      return false;
    }
  }
  return true;
}

// Whether any of the contexts' analysis pyramids can take the place of any other's, and the
// host can copy their levels.
bool interchangeable(const NoiseContexts& contexts) {
  for (const PyramidMember member : kAnalysisPyramids) {
    const xPyramid* first = (*contexts.front().*member).get();
    for (const std::shared_ptr<Context>& context : contexts) {
      const xPyramid* pyramid = (*context.*member).get();
      if (first == nullptr || pyramid == nullptr || !hostLevels(*pyramid) ||
          !sameLayout(*pyramid, *first)) {
        return false;
      }
    }
  }
  return true;
}

bool sameFrame(const filter::FrameSource& a, const filter::FrameSource& b) {
  return a.pixels == b.pixels && a.desc == b.desc && a.index == b.index;
}

// The window's contexts, each once in window order with the first frame that names it, and
// for each window entry the place of its context; none when a context stands for two
// different frames or the current frame's comes twice.
struct DistinctFrames {
  NoiseContexts contexts;
  std::vector<const filter::FrameSource*> frames;
  std::vector<std::size_t> ofEntry;
};

std::optional<DistinctFrames> distinctFrames(const std::vector<filter::FrameSource>& window,
                                             const NoiseContexts& contexts) {
  DistinctFrames distinct;
  for (std::size_t e = 0; e < window.size(); ++e) {
    std::size_t d = 0;
    while (d < distinct.contexts.size() && distinct.contexts[d] != contexts[e]) ++d;
    if (d == distinct.contexts.size()) {
      distinct.contexts.push_back(contexts[e]);
      distinct.frames.push_back(&window[e]);
    } else if (d == 0 || !sameFrame(*distinct.frames[d], window[e])) {
      return std::nullopt;
    }
    distinct.ofEntry.push_back(d);
  }
  return distinct;
}

bool sameSource(const AnalysedFrame& a, const AnalysedFrame& b) {
  return a.index == b.index && a.frameDesc == b.frameDesc && a.convertedDesc == b.convertedDesc;
}

std::uint32_t hashWorkers(const std::shared_ptr<xDevice>& device) {
  const auto cpu = std::dynamic_pointer_cast<xCPUDevice>(device);
  return cpu ? cpu->threads() : 1;
}

Reuse reuseOf(const KeptAnalysis& kept, const AnalysisShape& shape, bool neighbour) {
  if (!kept.edges || !(*kept.edges == shape)) return Reuse::conversion;
  return neighbour && kept.neighbourOrientation ? Reuse::orientation : Reuse::edgeMaps;
}

// Levels begin .. end - 1 of one analysis pyramid.
struct LevelRange {
  PyramidMember pyramid;
  std::int32_t begin;
  std::int32_t end;
};

// The current frame's levels the render overwrites among those it reuses: the averaged
// image levels, the combined edge levels, and its orientation levels when they hold a
// neighbour's orientation worth keeping.
std::vector<LevelRange> overwrittenLevels(Reuse reuse, bool orientationKept, std::int32_t first) {
  std::vector<LevelRange> ranges;
  if (reuse >= Reuse::conversion) {
    ranges.push_back({&Context::inputPyramid, kFirstAveragedLevel, kCombinedLevelEnd});
  }
  if (reuse >= Reuse::edgeMaps) ranges.push_back({&Context::edgePyramid, first, kCombinedLevelEnd});
  if (orientationKept) ranges.push_back({&Context::orientationPyramid, first, kNoisePyramidLevels});
  return ranges;
}

// Calls copy(level bytes, their place in the context's saved levels) for every level of
// the ranges the pyramids have; returns the bytes they take.
template <class Copy>
std::uint64_t forEachLevel(const Context& context, const std::vector<LevelRange>& ranges,
                           Copy copy) {
  std::uint64_t offset = 0;
  for (const LevelRange& range : ranges) {
    for (std::int32_t l = range.begin; l < range.end; ++l) {
      const std::shared_ptr<xImage> level = (context.*range.pyramid)->level(l);
      if (!level) continue;
      copy(*level->storage(), offset);
      offset += level->storage()->size();
    }
  }
  return offset;
}

void saveLevels(Context& context, const std::vector<LevelRange>& ranges) {
  context.savedLevels.resize(forEachLevel(context, ranges, [](const xBuffer&, std::uint64_t) {}));
  forEachLevel(context, ranges, [&context](const xBuffer& level, std::uint64_t offset) {
    std::memcpy(context.savedLevels.data() + offset, level.data(), level.size());
  });
}

void restoreLevels(const Context& context, const std::vector<LevelRange>& ranges) {
  forEachLevel(context, ranges, [&context](const xBuffer& level, std::uint64_t offset) {
    std::memcpy(level.data(), context.savedLevels.data() + offset, level.size());
  });
}

// The frame of each context, hashed where it may be reused or will be kept: every
// neighbour is kept after the render, the current frame only when it reuses what one of
// the pyramids holds, which it can only where they hold its source. None when the frames
// cannot be hashed.
std::optional<std::vector<AnalysedFrame>> identify(const DistinctFrames& distinct,
                                                   const std::vector<AnalysisPyramids>& pyramids,
                                                   std::uint32_t workers) {
  std::vector<AnalysedFrame> frames;
  for (std::size_t d = 0; d < distinct.contexts.size(); ++d) {
    const filter::FrameSource& frame = *distinct.frames[d];
    frames.push_back({frame.index, frame.desc, distinct.contexts[d]->inputImage->desc(), 0});
  }
  const bool currentHeld = std::any_of(pyramids.begin(), pyramids.end(), [&](const auto& p) {
    return p.kept && sameSource(p.kept->frame, frames.front());
  });
  const std::size_t first = currentHeld ? 0 : 1;
  const std::vector<const filter::FrameSource*> hashed(distinct.frames.begin() + first,
                                                       distinct.frames.end());
  const std::optional<std::vector<std::uint64_t>> hashes =
      filter::hashFrameContents(hashed, workers);
  if (!hashes) return std::nullopt;
  for (std::size_t d = first; d < frames.size(); ++d) frames[d].contentHash = (*hashes)[d - first];
  return frames;
}

// Which pyramids each frame's context takes, and how much of the frame's analysis they hold.
struct Placement {
  std::vector<std::size_t> pyramids;
  std::vector<Reuse> reuse;
};

// Each frame, the current one first, takes the pyramids that hold the most of its analysis;
// the others take what is left, their own first.
Placement place(const std::vector<AnalysisPyramids>& pyramids,
                const std::vector<AnalysedFrame>& frames, const AnalysisShape& shape) {
  const std::size_t count = frames.size();
  Placement placement{std::vector<std::size_t>(count, count),
                      std::vector<Reuse>(count, Reuse::nothing)};
  std::vector<bool> taken(count, false);
  for (std::size_t d = 0; d < count; ++d) {
    for (std::size_t p = 0; p < count; ++p) {
      const std::optional<KeptAnalysis>& kept = pyramids[p].kept;
      if (taken[p] || !kept || !(kept->frame == frames[d])) continue;
      const Reuse reuse = reuseOf(*kept, shape, d > 0);
      if (placement.pyramids[d] == count || reuse > placement.reuse[d]) {
        placement.pyramids[d] = p;
        placement.reuse[d] = reuse;
      }
    }
    if (placement.pyramids[d] != count) taken[placement.pyramids[d]] = true;
  }
  for (std::size_t d = 0; d < count; ++d) {
    if (placement.pyramids[d] != count) continue;
    std::size_t p = taken[d] ? 0 : d;
    while (taken[p]) ++p;
    placement.pyramids[d] = p;
    taken[p] = true;
  }
  return placement;
}

}  // namespace

WindowAnalysis::WindowAnalysis(const std::vector<filter::FrameSource>& window,
                               const NoiseContexts& contexts,
                               const std::shared_ptr<xDevice>& device, const NoiseRecord& record,
                               std::int32_t levelOffset)
    : _conversions(window.size(), true),
      _edgeMaps(window.size(), true),
      _orientations(window.size(), true) {
  if (!arrange(window, contexts, device, record, levelOffset)) {
    // Every frame is analysed afresh: nothing its context kept may outlive the render.
    for (const std::shared_ptr<Context>& context : contexts) {
      if (context) context->keptAnalysis.reset();
    }
  }
}

bool WindowAnalysis::arrange(const std::vector<filter::FrameSource>& window,
                             const NoiseContexts& contexts,
                             const std::shared_ptr<xDevice>& device, const NoiseRecord& record,
                             std::int32_t levelOffset) {
  if (!device || !device->isHostMemory() || window.size() < 2 || contexts.size() != window.size()) {
    return false;
  }
  for (const std::shared_ptr<Context>& context : contexts) {
    if (!context || !context->inputImage) return false;
  }
  if (!contexts.front()->hostEdgeTable) return false;
  std::optional<DistinctFrames> distinct = distinctFrames(window, contexts);
  if (!distinct || !interchangeable(distinct->contexts)) return false;

  std::vector<AnalysisPyramids> pyramids;
  for (const std::shared_ptr<Context>& context : distinct->contexts) {
    pyramids.push_back(takePyramids(*context));
  }
  std::optional<std::vector<AnalysedFrame>> frames =
      identify(*distinct, pyramids, hashWorkers(device));
  _shape = AnalysisShape{*contexts.front()->hostEdgeTable,
                         firstAnalysedPyramidLevel(record, levelOffset), levelOffset};
  const Placement placement =
      frames ? place(pyramids, *frames, _shape) : Placement{{}, {}};
  const Reuse current = frames ? placement.reuse.front() : Reuse::nothing;
  _currentKeepsOrientation =
      current >= Reuse::edgeMaps && pyramids[placement.pyramids.front()].kept->neighbourOrientation;
  for (std::size_t d = 0; d < distinct->contexts.size(); ++d) {
    const std::size_t p = frames ? placement.pyramids[d] : d;
    placePyramids(*distinct->contexts[d], std::move(pyramids[p]));
  }
  if (!frames) return false;

  for (std::size_t e = 0; e < window.size(); ++e) {
    const std::size_t d = distinct->ofEntry[e];
    _conversions[e] = placement.reuse[d] < Reuse::conversion;
    _edgeMaps[e] = placement.reuse[d] < Reuse::edgeMaps;
    _orientations[e] = d == 0 || placement.reuse[d] < Reuse::orientation;
  }
  _distinct = std::move(distinct->contexts);
  _frames = std::move(*frames);
  _reuse = placement.reuse;
  saveLevels(*_distinct.front(),
             overwrittenLevels(_reuse.front(), _currentKeepsOrientation, _shape.firstLevel));
  return true;
}

void WindowAnalysis::keep() {
  if (_distinct.empty()) return;
  Context& current = *_distinct.front();
  restoreLevels(current,
                overwrittenLevels(_reuse.front(), _currentKeepsOrientation, _shape.firstLevel));
  if (_reuse.front() >= Reuse::conversion) {
    current.keptAnalysis = KeptAnalysis{
        _frames.front(),
        _reuse.front() >= Reuse::edgeMaps ? std::optional<AnalysisShape>(_shape) : std::nullopt,
        _currentKeepsOrientation};
  }
  for (std::size_t d = 1; d < _distinct.size(); ++d) {
    _distinct[d]->keptAnalysis = KeptAnalysis{_frames[d], _shape, true};
  }
}

}  // namespace mz
