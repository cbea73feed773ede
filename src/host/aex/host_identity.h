// Copyright Quorvane. All rights reserved.
// Which Adobe host the plug-in runs in.
//
// The host's application-information suite names the host by a four-character code and
// gives its version; hosts without the suite are told apart by the application id of the
// command ('PrMr' is Premiere Pro) and then by the process's executable. A host none of
// these recognise is the generic "Plugin Host" with the code "UNK" and no version.
#pragma once

#include <cstdint>

#include "app/host_executable.h"
#include "app/host_info.h"
#include "host/aex/sdk/ae_effect.h"

namespace video {

// The host named by an application-information code ('PPro', 'FXTC', 'AME '), with its
// version; the generic host for any other code.
qv::app::HostInfo adobeHostOfCode(std::uint32_t appCode, const qv::app::ExeVersion& version);

// The host of `in_data`, asking the host's suite first. `processPath` is the executable the
// last fallback judges.
qv::app::HostInfo identifyAdobeHost(const PF_InData* in_data,
                                    const std::filesystem::path& processPath = qv::app::getProcessExePath());

}  // namespace video
