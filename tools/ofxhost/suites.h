// Copyright Quorvane. All rights reserved.
// The suite tables that need no host object of their own: multi-thread, memory, message.
#pragma once

#include "ofx/api/memory.h"
#include "ofx/api/message.h"
#include "ofx/api/multi_thread.h"

namespace qv::ofxhost {

const OfxMultiThreadSuiteV1& multiThreadSuite();
const OfxMemorySuiteV1& memorySuite();
// Version 2 extends version 1, so one table serves both.
const OfxMessageSuiteV2& messageSuite();

}  // namespace qv::ofxhost
