// Copyright Quorvane. All rights reserved.
// The resource table that every shared object carries: resources found by type and id.
//
// The table is generated at build time by qv_embed_resources (cmake/QvResources.cmake):
// one entry per resource, numbered or named, its bytes embedded in the object's read-only data. Each shared
// object defines its own `qv_resource_table` with hidden visibility, so a plug-in only
// ever sees its own resources; a module built without resources has no table (the weak
// reference below is then null) and finds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/module/module_base.h"

namespace qv::platform {

struct ResourceEntry {
  const wchar_t* type;        // resource type name in upper case, such as L"MODEL"
  std::uint16_t id;           // resource number, 1 to 65535; 0 for a named resource
  const wchar_t* name;        // resource name in upper case, such as L"VLLICENSE.RTF"; null when numbered
  const std::uint8_t* begin;  // the embedded bytes [begin, end)
  const std::uint8_t* end;
};

struct ResourceTable {
  const ResourceEntry* entries;
  std::size_t count;
};

// The bytes of the resource `type` (compared without regard to ASCII case) and `id` in
// the table of `module`. Empty when the module is null, when it is not the module this
// code is linked into (a shared object reads only its own table), or when the module
// has no such resource. The bytes live as long as the module stays loaded.
std::span<const std::uint8_t> findResource(ModuleHandle module, std::wstring_view type,
                                           std::uint16_t id);
// The same for a named resource; names, like types, are compared without regard to ASCII case.
std::span<const std::uint8_t> findResource(ModuleHandle module, std::wstring_view type,
                                           std::wstring_view name);

}  // namespace qv::platform

extern "C" [[gnu::weak, gnu::visibility("hidden")]] const qv::platform::ResourceTable
    qv_resource_table;
