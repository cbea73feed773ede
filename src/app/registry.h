// Copyright Quorvane. All rights reserved.
// Narrow text values of the current user's registry, and the new UUIDs that the plug-ins
// keep there (the diagnostics install id).
//
// The values live in the per-user store of platform/registry/user_registry.h under the same
// key paths and value names the plug-ins use everywhere. A text is stored as a
// zero-terminated string: its bytes and one zero byte. Plain functions without state;
// every failure is an empty text or false, nothing is shown or logged.
#pragma once

#include <string>
#include <string_view>

namespace qv::app {

// The value's text up to its first zero byte. Empty when the value is absent or the store
// can't be read, and when the value holds 3 bytes or less with its terminator (a text of
// two characters or fewer): nothing that short is a value the plug-ins store.
std::string readRegistryString(std::string_view keyPath, std::string_view valueName);

// Stores the text with its terminator, creating the key when needed. False, with nothing
// touched, for an empty text; false for any failure of the store.
bool writeRegistryString(std::string_view keyPath, std::string_view valueName,
                         std::string_view value);

// A new random (version 4) UUID: 36 characters, lower-case hexadecimal digits in groups of
// 8-4-4-4-12 separated by dashes.
std::string newUuidString();

}  // namespace qv::app
