// Copyright Quorvane. All rights reserved.
// The skin effect's plug-ins.
#include "app/video_application.h"

const qv::app::ProductIdentity& qv::app::thisProduct() { return kSkinProduct; }
