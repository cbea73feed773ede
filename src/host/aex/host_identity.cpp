// Copyright Quorvane. All rights reserved.
#include "host/aex/host_identity.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "host/aex/four_cc.h"
#include "host/aex/sdk/pr_suites.h"
#include "host/aex/suites.h"

namespace video {
namespace {

// Names the host application by trying three sources in turn: the application-information suite,
// the application id in in_data, then the executable. The first source that applies decides alone,
// and its result is built by namedHost, or by genericHost when nothing matches. No state is kept
// between calls.
struct AdobeHost {
  std::uint32_t appCode;
  const wchar_t* name;
  const char* code;
};

// The names and codes here are repeated as literals in hostOfExecutable and in the application-id
// fallback, so a change to a row must be made there as well for one host to look the same from
// every source.
constexpr AdobeHost kAdobeHosts[] = {
    {kAppHostCode_PremierePro, L"Premiere Pro", "PPR"},
    {kAppHostCode_AfterEffects, L"After Effects", "AEX"},
    {kAppHostCode_MediaEncoder, L"Media Encoder", "AME"},
};

qv::app::HostInfo namedHost(const wchar_t* name, const char* code, const qv::app::ExeVersion& v) {
  qv::app::HostInfo host;
  host.displayName = name;
  host.hostCode = code;
  host.version = {v.major, v.minor, v.build, v.revision};
  // The text carries the same four numbers as the version above, so 24, 1, 0 and 53 read as
  // 24.1.0.53.
  host.versionText = fmt::format(L"{}.{}.{}.{}", v.major, v.minor, v.build, v.revision);
  return host;
}

qv::app::HostInfo genericHost() {
  qv::app::HostInfo host;
  host.displayName = L"Plugin Host";
  host.hostCode = "UNK";
  return host;
}

// The executable decides, in the order After Effects, Premiere Pro, Media Encoder.
qv::app::HostInfo hostOfExecutable(const std::filesystem::path& processPath) {
  qv::app::ExeVersion version;
  if (qv::app::getAfterEffectsVersion(version, processPath)) {
    return namedHost(L"After Effects", "AEX", version);
  }
  if (qv::app::getPremiereProVersion(version, processPath)) {
    return namedHost(L"Premiere Pro", "PPR", version);
  }
  if (qv::app::getMediaEncoderVersion(version, processPath)) {
    return namedHost(L"Media Encoder", "AME", version);
  }
  return genericHost();
}

}  // namespace

qv::app::HostInfo adobeHostOfCode(std::uint32_t appCode, const qv::app::ExeVersion& version) {
  for (const AdobeHost& host : kAdobeHosts) {
    if (host.appCode == appCode) return namedHost(host.name, host.code, version);
  }
  return genericHost();
}

qv::app::HostInfo identifyAdobeHost(const PF_InData* in_data,
                                    const std::filesystem::path& processPath) {
  // A host without the suite is no failure: the fallbacks below name it.
  const ScopedSuite<PrSDKAppInfoSuite> appInfo(in_data, kPrSDKAppInfoSuite, kPrSDKAppInfoSuiteVersion);
  // Once the suite is present its answer is final: a code outside the table gives the generic
  // host, and neither fallback below is tried. The code starts at zero, which matches no row, so a
  // query that writes nothing also ends there.
  if (appInfo) {
    csSDK_uint32 appCode = 0;
    csSDK_int32 version[3] = {};
    csSDK_int32 build = 0;
    appInfo->GetAppInfo(kAppInfo_AppFourCC, &appCode);
    appInfo->GetAppInfo(kAppInfo_Version, version);
    appInfo->GetAppInfo(kAppInfo_BuildNumber, &build);
    return adobeHostOfCode(appCode, {version[0], version[1], version[2], build});
  }
  // The id gives no version, so an empty one is passed. A null in_data skips this test and leaves
  // the executable to decide.
  if (in_data != nullptr && static_cast<std::uint32_t>(in_data->appl_id) == kPremiereApplId) {
    return namedHost(L"Premiere Pro", "PPR", {});
  }
  return hostOfExecutable(processPath);
}

}  // namespace video
