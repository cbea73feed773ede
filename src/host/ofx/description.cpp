// Copyright Quorvane. All rights reserved.
#include "host/ofx/description.h"

#include <cctype>
#include <string>

#include "host/ofx/startup.h"
#include "ofx/clip.h"
#include "ofx/host.h"
#include "ofx/image_effect.h"

namespace qv {

// Tells an OpenFX host what the effect supports and which clips it has, and decides whether CUDA
// rendering is offered. describePlugin sets the general properties first and touches the GPU ones
// only if offersCudaRender accepts the host's name, which rests on the prefix test here. That test
// checks the length before indexing and upper-cases each character, so "DaVinciResolve" matches
// while "DaVin" does not. describeClips is independent of the host.
bool isDaVinciHostName(std::string_view name) {
  constexpr std::string_view kDaVinci = "DAVINCI";
  if (name.size() < kDaVinci.size()) return false;
  for (std::size_t i = 0; i < kDaVinci.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != kDaVinci[i]) return false;
  }
  return true;
}

void describePlugin(OFX::ImageEffectDescriptor& descriptor, const OfxPluginIdentity& identity) {
  const std::string name(identity.productName);
  descriptor.setLabels(name, name, name);
  descriptor.setPluginGrouping("Quorvane");
  descriptor.setPluginDescription(std::string(identity.description));
  descriptor.addSupportedContext(OFX::ContextEnum::eContextFilter);
  descriptor.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthUByte);
  descriptor.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthFloat);
  descriptor.setSingleInstance(false);
  descriptor.setHostFrameThreading(false);
  descriptor.setSupportsMultiResolution(false);
  descriptor.setSupportsTiles(false);
  descriptor.setTemporalClipAccess(true);
  descriptor.setRenderTwiceAlways(false);
  descriptor.setSupportsMultipleClipPARs(false);
  // The render thread-safety property stays unset: the host's default applies.

  const OFX::ImageEffectHostDescription* host = OFX::getImageEffectHostDescription();
  // The null test must come first, as the host's name is read from the description. Everything
  // below concerns GPU rendering, so a property meant for all hosts has to be set above this
  // return; a VEGAS host, for one, leaves here.
  if (host == nullptr || !offersCudaRender(host->hostName, cudaRenderAvailable())) return;
  descriptor.setSupportsOpenCLRender(false);
  descriptor.setSupportsCudaRender(true);
  descriptor.setSupportsCudaStream(false);
  descriptor.setNoSpatialAwareness(false);
}

void describeClips(OFX::ImageEffectDescriptor& descriptor) {
  // The instance's constructor fetches its clips by the names "Source" and "Output", so both
  // places must change together.
  OFX::ClipDescriptor* source = descriptor.defineClip("Source");
  source->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
  // Renders read neighbours of the current frame (render_job.h).
  source->setTemporalClipAccess(true);
  source->setSupportsTiles(false);
  source->setIsMask(false);

  OFX::ClipDescriptor* output = descriptor.defineClip("Output");
  output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
  output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentAlpha);
  output->setSupportsTiles(false);
}

bool offersCudaRender(std::string_view hostName, bool cudaAvailable) {
  return cudaAvailable && isDaVinciHostName(hostName);
}

}  // namespace qv
