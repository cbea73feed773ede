// Copyright Quorvane. All rights reserved.
#include "ui/elements/privacy_page.h"

#include "util/utf16.h"

namespace ux2 {

std::wstring privacyPageAddress() { return qv::util::utf8ToWide(QV_PRIVACY_PAGE_ADDRESS); }

}  // namespace ux2
