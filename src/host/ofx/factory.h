// Copyright Quorvane. All rights reserved.
// The plug-in factory: the one effect an OpenFX plug-in library holds. The plug-in's
// registration (registration.h) creates it on the host's first enumeration, with the
// identity the composition root hands over, and it lives until the library is unloaded.
#pragma once

#include <memory>

#include "host/ofx/description.h"
#include "ofx/plugin_factory.h"

namespace qv {

class OFXPluginFactory : public OFX::PluginFactoryHelper<OFXPluginFactory> {
 public:
  explicit OFXPluginFactory(const OfxPluginIdentity& identity);

  void describe(OFX::ImageEffectDescriptor& descriptor) override;
  // The clips, then the page and every parameter of the binding.
  void describeInContext(OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum context) override;
  // A new effect instance for `handle`.
  std::unique_ptr<OFX::ImageEffect> createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;

 private:
  const OfxPluginIdentity& _identity;
};

}  // namespace qv
