// Copyright Quorvane. All rights reserved.
// Everything of the OpenFX C API that this suite and its test host use, in one include.
#ifndef QV_OFX_API_OFX_H
#define QV_OFX_API_OFX_H

#include "ofx/api/core.h"
#include "ofx/api/gpu_render.h"
#include "ofx/api/image_effect.h"
#include "ofx/api/memory.h"
#include "ofx/api/message.h"
#include "ofx/api/multi_thread.h"
#include "ofx/api/param.h"
#include "ofx/api/property.h"

#endif
