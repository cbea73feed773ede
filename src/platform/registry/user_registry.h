// Copyright Quorvane. All rights reserved.
// The per-user registry: named values under key paths, kept for the current user across
// processes and hosts, as the plug-ins keep their install id.
//
// The store is one text file, <application data>/Quorvane/UserRegistry.txt, with one value
// per line: key path, value name and data separated by tabs, each field with "%", control
// bytes and DEL written as "%" and two upper-case hexadecimal digits, so any bytes (a zero
// byte included) survive. Key paths and value names compare without regard to the case of
// ASCII letters, as registry keys do. Lines that can't be read are kept as they are.
//
// A write replaces the whole file in one step (a new file beside it, flushed, then renamed
// over it), so a reader in another process sees either the old store or the new one.
// Writers take an exclusive lock on the store (flock) from reading it to renaming the new
// one over it, so writes of several processes at once each keep what the others wrote.
// Nothing here raises: every failure is an empty optional or false.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv::platform {

// Where the store lies; nothing when there is no application-data folder.
std::optional<std::filesystem::path> userRegistryFile();

// The value's data; nothing when the store, the key or the value is absent or the store
// can't be read.
std::optional<std::string> readUserRegistryValue(std::string_view key, std::string_view name);

// Creates the key when needed and stores the data under the value name, replacing what it
// held. False when the store's folder can't be made, an existing store can't be read, or
// the new store can't be written; the old store is then left as it was.
bool writeUserRegistryValue(std::string_view key, std::string_view name, std::string_view data);

// Removes the key with every value and every sub-key below it (key paths joined by '\\').
// False for an empty key path, when the key holds nothing, or when the store can't be read
// or written; the store is then left as it was.
bool deleteUserRegistryKey(std::string_view key);

}  // namespace qv::platform
