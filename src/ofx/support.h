// Copyright Quorvane. All rights reserved.
// The OpenFX support layer in one include: what a plug-in's factory and effect use.
//
// Common principles: host failures are exceptions (exceptions.h) that the dispatcher turns
// into status codes, so nothing ever throws across an entry point; objects fetched from
// the host are owned by the effect instance or descriptor that fetched them; texts are UTF-8.
#pragma once

#include "ofx/clip.h"
#include "ofx/enums.h"
#include "ofx/exceptions.h"
#include "ofx/host.h"
#include "ofx/image_effect.h"
#include "ofx/image_processor.h"
#include "ofx/log.h"
#include "ofx/params.h"
#include "ofx/plugin_factory.h"
#include "ofx/properties.h"
