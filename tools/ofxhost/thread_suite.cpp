// Copyright Quorvane. All rights reserved.
// The multi-thread suite on real threads.
//
// multiThread starts the requested number of threads and waits for all of them; called
// from one of its own threads it runs the function there, once per index in turn, as
// nested fan-outs would otherwise multiply threads. Mutexes are recursive, as the
// standard's lock count implies.
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/ofxhost/handle.h"
#include "tools/ofxhost/suites.h"

namespace qv::ofxhost {
namespace {

thread_local bool tSpawned = false;
thread_local unsigned int tIndex = 0;

class Mutex : public Tagged<HandleKind::Mutex> {
 public:
  std::recursive_mutex mutex;

  static Mutex* fromHandle(OfxMutexHandle handle) { return Tagged::fromHandle<Mutex>(handle); }
};

// Runs one index of a fan-out as a spawned thread; false when the function threw.
bool runIndex(OfxThreadFunctionV1* func, unsigned int index, unsigned int count, void* arg) {
  const bool wasSpawned = tSpawned;
  const unsigned int wasIndex = tIndex;
  tSpawned = true;
  tIndex = index;
  bool ok = true;
  try {
    func(index, count, arg);
  } catch (...) {
    ok = false;
  }
  tSpawned = wasSpawned;
  tIndex = wasIndex;
  return ok;
}

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int count, void* arg) {
  if (func == nullptr) return kOfxStatErrValue;
  std::atomic<bool> ok = true;
  if (tSpawned) {
    for (unsigned int i = 0; i < count; ++i) {
      if (!runIndex(func, i, count, arg)) ok = false;
    }
  } else {
    std::vector<std::thread> threads;
    unsigned int i = 0;
    try {
      for (; i < count; ++i) {
        threads.emplace_back([&, i] {
          if (!runIndex(func, i, count, arg)) ok = false;
        });
      }
    } catch (const std::system_error&) {
      // Out of threads: the indices not started run here.
      for (; i < count; ++i) {
        if (!runIndex(func, i, count, arg)) ok = false;
      }
    }
    for (auto& t : threads) t.join();
  }
  return ok ? kOfxStatOK : kOfxStatFailed;
}

OfxStatus multiThreadNumCPUs(unsigned int* count) {
  if (count == nullptr) return kOfxStatErrValue;
  const unsigned int hardware = std::thread::hardware_concurrency();
  *count = hardware > 0 ? hardware : 1;
  return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* index) {
  if (index == nullptr) return kOfxStatErrValue;
  *index = tSpawned ? tIndex : 0;
  return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return tSpawned ? 1 : 0; }

OfxStatus mutexCreate(OfxMutexHandle* handle, int lockCount) {
  if (handle == nullptr) return kOfxStatErrValue;
  auto* m = new Mutex;
  for (int i = 0; i < lockCount; ++i) m->mutex.lock();
  *handle = m->handleAs<OfxMutexHandle>();
  return kOfxStatOK;
}

OfxStatus mutexDestroy(const OfxMutexHandle handle) {
  Mutex* m = Mutex::fromHandle(handle);
  if (m == nullptr) return kOfxStatErrBadHandle;
  delete m;
  return kOfxStatOK;
}

OfxStatus mutexLock(const OfxMutexHandle handle) {
  Mutex* m = Mutex::fromHandle(handle);
  if (m == nullptr) return kOfxStatErrBadHandle;
  m->mutex.lock();
  return kOfxStatOK;
}

OfxStatus mutexUnLock(const OfxMutexHandle handle) {
  Mutex* m = Mutex::fromHandle(handle);
  if (m == nullptr) return kOfxStatErrBadHandle;
  m->mutex.unlock();
  return kOfxStatOK;
}

OfxStatus mutexTryLock(const OfxMutexHandle handle) {
  Mutex* m = Mutex::fromHandle(handle);
  if (m == nullptr) return kOfxStatErrBadHandle;
  return m->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
}

}  // namespace

const OfxMultiThreadSuiteV1& multiThreadSuite() {
  static const OfxMultiThreadSuiteV1 suite = {
      multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread, mutexCreate,
      mutexDestroy, mutexLock, mutexUnLock, mutexTryLock,
  };
  return suite;
}

}  // namespace qv::ofxhost
