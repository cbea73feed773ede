// Copyright Quorvane. All rights reserved.
// The host's actions to a factory and its effect instances, with every exception turned
// into the OpenFX status the host receives.
//
// Load fetches the host's suites, the describe actions fill an ImageEffectDescriptor,
// create and destroy make and delete the instance (kept in the instance's
// kOfxPropInstanceData), and the instance actions call its virtual operations. Answers:
// kOfxStatOK for a handled action, kOfxStatReplyDefault for one the plug-in leaves to the
// host (unknown actions, isIdentity false, no frames needed named, other instance
// changes), kOfxStatErrBadHandle
// for an instance action on a handle without an instance, and for exceptions the mapping
// of exceptions.h. Each failure is written to the support log (log.h) and posted to the
// host's message suite as a log message.
#pragma once

#include "ofx/api/core.h"

namespace OFX {

class PluginFactory;

namespace Private {

OfxStatus dispatchAction(PluginFactory& factory, const char* action, const void* handle,
                         OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) noexcept;

}  // namespace Private
}  // namespace OFX
