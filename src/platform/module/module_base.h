// Copyright Quorvane. All rights reserved.
// The handle of the plug-in's own module (shared object).
//
// A module handle is the load base address of a shared object, as dladdr reports it
// (dli_fbase): the same value for every address inside that object, and the key under
// which the resource table of that object is found. Every plug-in links this code
// statically with hidden visibility, so each shared object keeps its own stored handle.
// The handle is written at instance start-up, on the host's thread, before any reader;
// the store is atomic all the same.
#pragma once

namespace qv::platform {

using ModuleHandle = const void*;

// The handle of the module that contains `address`; null when the address belongs to
// no loaded module.
ModuleHandle moduleOf(const void* address);

// Stores the plug-in's module handle. A null handle stands for "this module": the handle
// of the shared object this code is linked into. The user-interface toolkit uses the same
// value as the instance handle of its windows.
void initModuleBase(ModuleHandle handle);

// The stored handle; null before initModuleBase.
ModuleHandle getModuleBase();

}  // namespace qv::platform
