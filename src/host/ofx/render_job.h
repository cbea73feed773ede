// Copyright Quorvane. All rights reserved.
// One OpenFX render turned into one call of the binding's processing.
//
// A render checks the host's images, reads the parameters at the render time into a
// record, fetches the frames the binding needs around the current one and hands the
// binding one job over the host's own image memory (nothing is copied). The frames are
// fetched in ascending time order, each at its time clamped to the source clip's frame
// range, and the job lists them current first (t, t-1, t+1, t-2, t+2, t-3, t+3) under
// their unclamped times, so near the ends of a clip several entries are separately fetched
// images of the same frame. The effect declares temporal access on its source and answers
// the host's frames-needed question with exactly the range these fetches cover, so a host
// that serves only declared frames serves all of them. A neighbour the host still does not
// hand over (a null image or a failed fetch), anywhere in the clip, is treated as one past
// the clip's end: the current frame stands in for it.
//
// Host images are refused, with a failure status and before any kernel runs, when the
// output or the current frame is missing, when an image's bounds are not the render
// window, when its rows are not those of the output (or too short for its pixels) and when
// its depth or components are not the output's: the job describes every frame with one
// descriptor, so every image must fit it. Every refusal is also logged.
// A render the binding cannot process does not leave the host's output as it was: the
// output gets the unprocessed current frame (the runner framework's passthrough, which
// logs the failure), and only when even that is impossible does the render fail.
//
// A host that enables CUDA hands over images in the memory of its CUDA context, current on
// the render thread. The job then runs on the instance's CUDA device of that context and
// its device ordinal, made on the first render there (device_provider.h); a device that
// cannot run the kernels is not kept, and the render makes one for itself alone. When
// that one cannot run them either, it still moves the bytes: the job asks the binding to
// copy the frames to host memory and render them on a temporary CPU device. A driver that
// cannot say which context is current fails the render (nothing can reach the output); a
// process without a CUDA driver has nothing but host memory and takes the CPU path.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/context_pool.h"
#include "host/device_provider.h"
#include "host/internal_data.h"
#include "host/process_job.h"
#include "ofx/support.h"

namespace qv {

// The pixel work of one render, built on the stack of MZPlugin::render.
class xImageFilter : public OFX::ImageProcessor {
 public:
  // What became of the output.
  enum class Outcome {
    untouched,      // nothing to do (an empty render window)
    processed,      // the binding processed the frame
    passedThrough,  // the binding could not; the output holds the current frame
    failed,         // not even the current frame could be passed through
  };

  explicit xImageFilter(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}

  // The CUDA path described above.
  void processImagesCUDA() override;
  // A CPU device with half the hardware threads, for the whole frame at once.
  void multiThreadProcessImages(OfxRectI window) override;

  Outcome outcome() const { return _outcome; }

  double _time = 0;
  std::uint64_t _instanceId = 0;
  // The fetched source images by requested (unclamped) time; owned by the render.
  std::map<double, OFX::Image*> _sources;
  std::unique_ptr<pluginroot::InternalData> _data;
  std::weak_ptr<pluginroot::ContextPool> _pool;
  std::weak_ptr<DeviceProvider> _deviceProvider;

 private:
  // The job over the host's images on `device`, with the CPU path's pool key and memory
  // kind; the CUDA path sets its own.
  pluginroot::ProcessJob makeJob(std::shared_ptr<parallelsdk::xDevice> device) const;
  // Hands the job to a temporary binding; passes the source through when it fails.
  void runJob(const pluginroot::ProcessJob& job);
  void passThrough(const pluginroot::ProcessJob& job, const char* failure);

  Outcome _outcome = Outcome::untouched;
};

}  // namespace qv
