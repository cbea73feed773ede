// Copyright Quorvane. All rights reserved.
// The kernel body convention and the signature vocabulary (compute/body_signature.h) in
// the skin kernels' namespace: each skin kernel header declares its bodies with QV_BODY
// and their signatures beside them, which the skin kernel table (skin_kernel_table.h)
// pairs with its keys for the CPU catalogue and the PTX module alike.
#pragma once

#include "compute/body_signature.h"
#include "compute/host_device.h"
#include "compute/kernel_param.h"

namespace vl::kernels {

using parallelsdk::kBlock;
using parallelsdk::kInBuffer;
using parallelsdk::kInImage;
using parallelsdk::kOutImage;
using parallelsdk::pixelBody;
using parallelsdk::TBufferInfo;
using parallelsdk::TImageInfo;
using parallelsdk::xBodySignature;
using parallelsdk::xKernelBody;
using parallelsdk::xParamRange;
using parallelsdk::xRowSpan;

}  // namespace vl::kernels
