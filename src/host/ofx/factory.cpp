// Copyright Quorvane. All rights reserved.
#include "host/ofx/factory.h"

#include <string>

#include "host/ofx/instance.h"
#include "host/ofx/instance_host.h"
#include "host/ofx/params.h"
#include "util/logger.h"

namespace qv {

// Passes the host's describe and create calls on to the description functions, the binding and
// MZPlugin, keeping only a reference to the identity, which must therefore outlive the factory.
OFXPluginFactory::OFXPluginFactory(const OfxPluginIdentity& identity)
    : PluginFactoryHelper(std::string(identity.identifier), identity.majorVersion, 0), _identity(identity) {}

void OFXPluginFactory::describe(OFX::ImageEffectDescriptor& descriptor) { describePlugin(descriptor, _identity); }

void OFXPluginFactory::describeInContext(OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum /*context*/) {
  describeClips(descriptor);
  // The temporary host object owns the binding and lives until this statement ends, so the
  // reference from base() must not be kept beyond it.
  video::describeParams(video::vOFX::make()->base(), descriptor);
}

std::unique_ptr<OFX::ImageEffect> OFXPluginFactory::createInstance(OfxImageEffectHandle handle,
                                                                   OFX::ContextEnum /*context*/) {
  helper::Logger::trace("createInstance", 0);
  return std::make_unique<MZPlugin>(handle);
}

}  // namespace qv
