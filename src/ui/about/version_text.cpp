// Copyright Quorvane. All rights reserved.
#include "ui/about/version_text.h"

namespace qv::ui {

// Joins the release numbers, the beta mark and the build text, which goes in unchanged; an empty
// one still leaves "(build )" at the end.
std::wstring AboutVersionText(const app::ReleaseNumbers& release, bool beta, std::wstring_view buildText) {
  std::wstring text = L"v" + std::to_wstring(release.major) + L"." + std::to_wstring(release.minor) + L"." +
                      std::to_wstring(release.patch);
  if (beta) text += L" Beta ";
  text += L" (build ";
  text += buildText;
  text += L")";
  return text;
}

}  // namespace qv::ui
