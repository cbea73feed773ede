// Copyright Quorvane. All rights reserved.
// The simulated Premiere Pro host: the simulated After Effects host (tools/aehost) in
// Premiere mode, with appl_id 'PrMr' and the suites Premiere adds, rendering through
// PF_Cmd_RENDER in the four Premiere formats, and the bridge to its GPU filter side.
//
// Use:
//   auto module = qv::aehost::Module::open("Mutenza6.aex", error);
//   qv::prhost::PremiereHost host(*module);
//   host.start();                                  // GLOBAL_SETUP, PARAMS_SETUP, SEQUENCE_SETUP
//   CpuFrame in = toCpuFrame(picture, PrPixelFormat_VUYA_4444_8u, true), out = ...;
//   host.render(0, in, out);                       // PF_Cmd_RENDER at frame 0
//   host.stop();
//
// The render hands the effect the input as params[0]'s layer and the output as the output
// world, both with the frame's row bytes (negative for a bottom-up frame, the data pointer
// at the top row) and both reported in the frame's format by the pixel-format suite.
//
// The GPU filter side reads the same parameters through the video segment suite:
// shareParams copies the parameter array, as the effect registered it, into a GPU host's
// node (parameter index i of the node is host index i + 1; index 0 is the layer).
#pragma once

#include <optional>
#include <string>

#include "host/aex/sdk/pr_types.h"
#include "tools/aehost/host.h"
#include "tools/prhost/gpu_filter_host.h"
#include "tools/prhost/premiere_frames.h"

namespace qv::prhost {

// After Effects host options as Premiere Pro sets them.
aehost::HostOptions premiereOptions();

// A parameter as Premiere's video segment suite hands it: sliders and popups (0-based) as
// 32-bit integers, fixed sliders as doubles, check boxes as booleans; buttons,
// groups and the layer as integer 0.
PrParam premiereParam(const PF_ParamDef& def);

class PremiereHost {
 public:
  explicit PremiereHost(const aehost::Module& module, aehost::HostOptions options = premiereOptions());

  aehost::Host& host() { return _host; }
  PF_Err start() { return _host.start(); }
  PF_Err stop() { return _host.stop(); }
  // PF_Cmd_RENDER at clip frame `frame`, `input` the layer and `output` written.
  PF_Err render(int frame, CpuFrame& input, CpuFrame& output);
  void shareParams(GpuFilterHost& gpu, csSDK_int32 nodeId);

 private:
  aehost::Host _host;
};

// One frame of a still clip through the started host's CPU render: the picture in
// `format` (bottom-up when asked), PF_Cmd_RENDER at frame 0, the output back as a picture.
// None, with a message, when the effect answers an error.
std::optional<png::RgbaImage> renderOnCpu(PremiereHost& host, const png::RgbaImage& picture, PrPixelFormat format,
                                          bool bottomUp, std::string& error);

// The same frame through the module's GPU filter on `gpu`'s device, as Premiere renders a
// node: the module started, the node's parameters shared from the started CPU host, one
// instance on device 0, its frame dependencies asked at frame `frame` of 24 a second (every
// frame of the still clip is the picture), one render into a new GPU BGRA float frame,
// the instance disposed. None, with a message, when a step fails.
std::optional<png::RgbaImage> renderOnGpu(PremiereHost& host, GpuFilterHost& gpu, const png::RgbaImage& picture,
                                          int frame, std::string& error);

}  // namespace qv::prhost
