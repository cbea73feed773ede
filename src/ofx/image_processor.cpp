// Copyright Quorvane. All rights reserved.
#include "ofx/image_processor.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "ofx/clip.h"
#include "ofx/exceptions.h"
#include "ofx/host.h"
#include "ofx/image_effect.h"

namespace OFX {
namespace {

// Carries out one render's pixel work, either as a single GPU or CPU call or as row bands spread
// over the host's threads. process() checks the output image and window first, then puts exactly
// one processing path between preProcess and postProcess. multiThread() is a separate route that
// process() does not take: it hands runBand to the host's suite, and each call of it reaches
// multiThreadFunction, which works out its own band from its index. The render window and
// destination must be set before either route starts.
bool isEmpty(const OfxRectI& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

bool isInside(const OfxRectI& inner, const OfxRectI& outer) {
  return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

// What the host's threads share: the processor and the first exception a band threw.
struct Fanout {
  ImageProcessor* processor;
  std::mutex mutex;
  std::exception_ptr failure;
};

void runBand(unsigned int threadIndex, unsigned int threadCount, void* arg) {
  auto* fanout = static_cast<Fanout*>(arg);
  try {
    fanout->processor->multiThreadFunction(threadIndex, threadCount);
  } catch (...) {
    // Several bands can fail at the same time; the lock lets the first one store its exception,
    // and later ones are dropped.
    const std::lock_guard lock(fanout->mutex);
    if (!fanout->failure) fanout->failure = std::current_exception();
  }
}

}  // namespace

void ImageProcessor::setGPURenderArgs(const RenderArguments& args) {
  _isEnabledOpenCLRender = args.isEnabledOpenCLRender;
  _isEnabledCudaRender = args.isEnabledCudaRender;
  _isEnabledMetalRender = args.isEnabledMetalRender;
  // A queue or stream is kept only while its flag is on, so a pointer from an earlier render
  // cannot linger after that path is switched off.
  _pOpenCLCmdQ = args.isEnabledOpenCLRender ? args.pOpenCLCmdQ : nullptr;
  _pCudaStream = args.isEnabledCudaRender ? args.pCudaStream : nullptr;
  _pMetalCmdQ = args.isEnabledMetalRender ? args.pMetalCmdQ : nullptr;
}

void ImageProcessor::multiThreadFunction(unsigned int threadIndex, unsigned int threadCount) {
  if (threadCount == 0 || threadIndex >= threadCount) return;
  const long long height = _renderWindow.y2 - _renderWindow.y1;
  OfxRectI band = _renderWindow;
  // With 10 rows and 3 threads the bands are rows 0-3, 3-6 and 6-10, upper edge excluded. One
  // band's end and the next one's start come from the same formula, so no row is skipped or done
  // twice. The long long height keeps the product from overflowing int.
  band.y1 = _renderWindow.y1 + static_cast<int>(height * threadIndex / threadCount);
  band.y2 = _renderWindow.y1 + static_cast<int>(height * (threadIndex + 1) / threadCount);
  if (band.y2 > band.y1) multiThreadProcessImages(band);
}

void ImageProcessor::multiThread(unsigned int threads) {
  const OfxMultiThreadSuiteV1* suite = Private::multiThreadSuite();
  if (threads == 0 && suite) throwIfFailed(suite->multiThreadNumCPUs(&threads), "multiThreadNumCPUs", "host");
  const int rows = std::max(0, _renderWindow.y2 - _renderWindow.y1);
  // The inner max keeps the upper limit at 1 or more, since std::clamp is undefined when its
  // limits cross. A request of 0 without a suite also becomes 1 here.
  threads = std::clamp(threads, 1u, static_cast<unsigned int>(std::max(rows, 1)));
  if (!suite || threads == 1) {
    multiThreadFunction(0, 1);
    return;
  }
  // Lives on this stack frame, which works because the suite's multiThread returns only after
  // every band has finished; that is also why failure is read below without the lock.
  Fanout fanout{this, {}, {}};
  throwIfFailed(suite->multiThread(runBand, threads, &fanout), "multiThread", "render bands");
  if (fanout.failure) std::rethrow_exception(fanout.failure);
}

void ImageProcessor::process() {
  if (!_dstImg || isEmpty(_renderWindow) || !isInside(_renderWindow, _dstImg->getBounds())) return;
  preProcess();
  // The order matters when several flags are on: OpenCL wins over CUDA, and CUDA over Metal. An
  // exception from the chosen path skips postProcess.
  if (_isEnabledOpenCLRender) {
    processImagesOpenCL();
  } else if (_isEnabledCudaRender) {
    processImagesCUDA();
  } else if (_isEnabledMetalRender) {
    processImagesMetal();
  } else {
    multiThreadProcessImages(_renderWindow);
  }
  postProcess();
}

}  // namespace OFX

