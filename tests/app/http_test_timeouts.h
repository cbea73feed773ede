// Copyright Quorvane. All rights reserved.
// Time-outs for exchanges with the local test server (support/local_http_server.h).
#pragma once

#include <chrono>

#include "app/http.h"
#include "support/local_http_server.h"

namespace qv::test {

// For the tests that wait a time-out out.
inline constexpr app::HttpTimeouts kShortTimeouts{std::chrono::seconds(1),
                                                  std::chrono::milliseconds(100)};

// Longer than the server lives: an exchange with it ends before them only when it is
// cancelled, which the server sees as a hang-up (LocalHttpServer::waitForHangUps).
inline constexpr app::HttpTimeouts kOutlastingTimeouts{2 * LocalHttpServer::kLifetime,
                                                       2 * LocalHttpServer::kLifetime};

}  // namespace qv::test
