// Copyright Quorvane. All rights reserved.
// The grain effect's plug-ins.
#include "app/video_application.h"

const qv::app::ProductIdentity& qv::app::thisProduct() { return kGrainProduct; }
