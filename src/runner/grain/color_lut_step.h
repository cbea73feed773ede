// Copyright Quorvane. All rights reserved.
// The grain colour LUT step: fills the colour-cube build's settings from the colour
// parameters, puts the host tables and the input LUT where the kernel reads them, and
// queues "process_calcHXColorLUT".
//
// In a run the cube has 65 points per axis and is written into the run's cube buffer, for
// the 3D LUT application that follows in the same queue. In the LUT export (no run
// buffers) the cube has `lutSize` points and the graded values are mixed by `blendAmount`;
// the step executes the queue itself and reads the cube back. Buffers the step makes are
// kept by the kernel queue. Input LUT entries that are not numbers count as 0 and the
// others are limited to +-kInputLutLimit; an input LUT whose table does not match its size
// or whose domain is empty or not finite is left out.
#pragma once

#include <memory>

#include "compute/buffer.h"
#include "compute/kernel.h"
#include "kernels/grain/color_lut_args.h"
#include "runner/grain/grain_color_params.h"
#include "runner/grain/hx_lut.h"
#include "util/cube_lut.h"

namespace filter::hx {

using qv::util::CubeLut;

// Points per axis of the run's cube.
inline constexpr std::int32_t kRunCubeSize = ::hx::kernels::kGrainLutSize;
// The largest export cube.
inline constexpr std::int32_t kMaxExportCubeSize = 65;
// Far past any grading LUT's output (a few times full scale for HDR looks), and small
// enough that the gamma power and the gains that follow stay finite.
inline constexpr float kInputLutLimit = 1024.0f;

// The run's device buffers the step writes: both host tables (kLutTableEntries entries
// each) and the 65-point cube.
struct ColorLutRunBuffers {
  std::shared_ptr<parallelsdk::xBuffer> toneTableA;
  std::shared_ptr<parallelsdk::xBuffer> toneTableB;
  std::shared_ptr<parallelsdk::xBuffer> colorLut;
};

// The settings of one cube of `size` points with graded values mixed by `mix`, and the
// input LUT when there is one to use.
::hx::ColorLutSettings colorLutSettings(const GrainColorParams& p, std::int32_t size,
                                        std::int32_t mix, const CubeLut* inputLut);

// The settings of the run's cube: kRunCubeSize points, graded values only, with the input
// LUT that usableInputLut gives.
::hx::ColorLutSettings runCubeSettings(const GrainColorParams& p, const CubeLut* usableLut);

// The input LUT when its table holds what its size asks and its domain is proper, else null.
const CubeLut* usableInputLut(const CubeLut* inputLut);

// Queues the cube build, for a run (`run` given) or for the export (`grid` given, `run`
// null; the cube is then read into `grid`'s table). False when the kernel queue is missing,
// neither `run` nor `grid` is given, `lut` has no tables, a buffer cannot be had (the run's
// too small, or the queue's device gone), the export size is not 2..65, or the export's
// execution fails; `grid` is then left as it was.
bool calcColorLut(const ColorLutRunBuffers* run, parallelsdk::xKernel* kernel,
                  const GrainColorParams& p, const HXLUT& lut, const CubeLut* inputLut,
                  CubeLut* grid);

}  // namespace filter::hx
