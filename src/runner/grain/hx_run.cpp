// Copyright Quorvane. All rights reserved.
#include "runner/grain/hx_run.h"

#include "compute/device.h"
#include "compute/kernel.h"
#include "kernels/grain/grain_kernel_names.h"
#include "runner/grain/color_lut_step.h"
#include "runner/grain/halation_settings.h"
#include "runner/grain/hx_params.h"
#include "runner/kernel_name.h"
#include "util/logger.h"

namespace filter::hx {
namespace {

using namespace ::hx;
using parallelsdk::xDevice;
using parallelsdk::xKernel;
using qv::util::CubeLut;
using qv::util::CubeLutList;

// The previous frame's tables when they were built from `key`, else new ones.
std::shared_ptr<HXLUT> colourTables(const std::optional<ResultData>& previous,
                                    const HXLUTKey& key) {
  if (previous && previous->lut && previous->lutValid == 1 && previous->lutKey == key) {
    return previous->lut;
  }
  auto lut = std::make_shared<HXLUT>();
  lut->reset();
  lut->build(key);
  return lut;
}

// The input LUT the block selects (1-based index into the list); null for none, or when the
// list is gone or no longer that long. `keep` holds the list for as long as the LUT is used.
const CubeLut* selectInputLut(const InputData& input, const GrainBlock& p,
                              std::shared_ptr<const CubeLutList>& keep) {
  const std::int32_t index = p[kFieldInputLutIndex];
  if (index <= 0) return nullptr;
  keep = input.lutList.lock();
  const qv::util::CubeLutEntryType* entry = keep ? qv::util::lutEntryAt(*keep, index - 1) : nullptr;
  return entry ? &entry->lut : nullptr;
}

// The colour cube, unless the context holds one of the same inputs, then the frame through
// it into the graded image and, unchanged, into the plain one.
bool applyColorLut(HXContext& context, xKernel& kernel, const GrainBlock& p,
                   const CubeLut* inputLut) {
  if (!context.lut) return false;
  const GrainColorParams colour = colorParamsOf(p);
  const CubeLut* usable = usableInputLut(inputLut);
  const CubeInputs cube{runCubeSettings(colour, usable), context.lut->key, usable,
                        kernel.device().lock()};
  if (!context.cube.holds(cube)) {
    context.cube.forget();
    const ColorLutRunBuffers buffers = context.colorLutBuffers();
    if (!calcColorLut(&buffers, &kernel, colour, *context.lut, inputLut, nullptr)) return false;
    context.cube.queued(cube);
  }
  if (!context.input || !context.graded || !context.plain || !context.colorLut) return false;
  parallelsdk::xKernelCall& call =
      kernel.call(kernelName(kApply3DLutPrefix, context.input->desc()));
  call.argImage(context.input, true).argImage(context.graded, false).argImage(context.plain, false);
  call.argBytes(std::int32_t{kRunCubeSize}).argBuffer(context.colorLut, true);
  call.rows = context.input->desc().height;
  call.columns = context.input->desc().width;
  return true;
}

// The frame's grain planes: new grain for the frame's clock, into grainA.
bool synthesizeGrain(HXContext& context, xKernel& kernel, const GrainSetup& setup,
                     std::int64_t clock) {
  if (!context.grainA[0] || !context.input) return false;
  const GrainSynthesisSettings settings =
      grainSynthesisSettings(setup, clock, context.grainA[0]->desc().width,
                             context.input->desc().width, context.input->desc().height);
  return queueGrainSynthesis(kernel, context.grainB, context.grainA, settings);
}

// The last steps of a grained frame: the lights added, the graded image softened, the
// grain applied into the output.
bool finishGrainedFrame(HXContext& context, xKernel& kernel, const GrainBlock& p,
                        const GrainRecord& record, const GrainSetup& setup, std::int64_t clock,
                        bool synthesised) {
  if ((halationActive(record) || bloomActive(record)) &&
      !applyLights(kernel, context.lightImages(), record)) {
    return false;
  }
  const std::int32_t softness = p[kFieldGrainSoftness];
  if (softness > 0 && p[kFieldGrainOn] != 0 &&
      !blurImage(kernel, context.blurScratch(), context.graded, context.graded,
                 gradedSofteningRadius(softness), 3, true)) {
    return false;
  }
  const GrainApplyImages images{context.plain, context.graded, context.output, context.grainA};
  return queueGrainApply(kernel, images, grainApplySettings(setup, p, clock, synthesised));
}

// Every step of the frame after the colour tables; false on the first that fails.
bool queueFrame(HXContext& context, xKernel& kernel, const InputData& input, const GrainBlock& p,
                const FrameSource& current) {
  const GrainSetup setup = makeGrainSetup(p);
  const std::int64_t frameTime = current.valid != 0 ? current.index.time : 0;
  const std::int64_t clock = grainClock(p[kFieldGrainVelocity], frameTime, current.auxValue);
  const bool synthesised = grainSynthesisRuns(p);
  if (synthesised && !synthesizeGrain(context, kernel, setup, clock)) return false;

  std::shared_ptr<const CubeLutList> list;
  if (!applyColorLut(context, kernel, p, selectInputLut(input, p, list))) return false;

  const GrainRecord record = recordOf(p);
  if (!queueLightLayers(kernel, context.lightImages(), context.blurScratch(), record)) return false;
  if (maskViewRequested(record)) {
    return showLightMask(kernel, context.lightImages(), context.plain, context.output, record);
  }
  return finishGrainedFrame(context, kernel, p, record, setup, clock, synthesised);
}

}  // namespace

HXFilterRunner::Result& HXFilterRunner::run(Result& out, const std::shared_ptr<xDevice>& device,
                                            const InputData& input, const Result& previous,
                                            const std::vector<FrameSource>& sources,
                                            const FrameSource& output,
                                            const std::uint8_t* hostFlags) {
  const std::vector<FrameSource> frames = sources;
  const helper::ScopedDuration timing("[_L_D_[All Filter]");
  if (hostFlags != nullptr && hostFlags[0] == 1) {
    out = ResultData{};
    return out;
  }

  const FrameSource current = frames.empty() ? FrameSource{} : frames.front();
  const PassthroughRecord<ResultData> passthrough{previous, device, output, current};
  const auto context = std::dynamic_pointer_cast<HXContext>(current.context);
  if (!context) return runnerPassthrough(passthrough, out, "grain: frame without a grain context");
  const std::unique_ptr<xKernel> kernel = device ? device->createKernel() : nullptr;
  if (!kernel) return runnerPassthrough(passthrough, out, "grain: no kernel queue on the device");
  if (!context->bind(*kernel, current, output)) {
    return runnerPassthrough(passthrough, out, "grain: frame cannot be bound");
  }

  GrainBlock p = input.params;
  prepareParams(p);
  const HXLUTKey key = lutKeyOf(p);
  context->lut = colourTables(previous, key);
  deriveFilmFormat(p);

  // A queue whose device is gone would run nothing: the output would be left unwritten.
  if (!kernel->device().lock())
    return runnerPassthrough(passthrough, out, "grain: the device is gone");
  if (!queueFrame(*context, *kernel, input, p, current)) {
    return runnerPassthrough(passthrough, out, "grain: a step cannot be queued or run");
  }
  // A queue that did not run through leaves the output partly written: show the source
  // rather than report a half-processed frame as rendered.
  if (!kernel->execute())
    return runnerPassthrough(passthrough, out, "grain: the kernel queue failed");
  context->cube.confirm();

  out = ResultData{input.params, 1, context->lut, key, 1};
  return out;
}

bool renderColorLUT(const std::shared_ptr<xDevice>& device, GrainBlock& params,
                    const CubeLut& inputLut, CubeLut& grid) {
  if (!device) return false;
  const std::unique_ptr<xKernel> kernel = device->createKernel();
  if (!kernel) return false;
  prepareParams(params);
  HXLUT lut;
  lut.reset();
  lut.build(lutKeyOf(params));
  return calcColorLut(nullptr, kernel.get(), colorParamsOf(params), lut, &inputLut, &grid);
}

}  // namespace filter::hx
