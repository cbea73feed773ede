// Copyright Quorvane. All rights reserved.
// The noise effect's plug-ins.
#include "app/video_application.h"

const qv::app::ProductIdentity& qv::app::thisProduct() { return kNoiseProduct; }
