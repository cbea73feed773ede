// Copyright Quorvane. All rights reserved.
#include "compute/cpu_workers.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

namespace parallelsdk {
namespace {

std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

class WorkerPool {
 public:
  WorkerPool();
  ~WorkerPool() { stopWorkers(); }

  bool share(std::uint32_t helpers, xSharedWork& work);

  ThreadStart currentStart() {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _start;
  }

  ThreadStart exchangeStart(ThreadStart start) {
    ThreadStart previous = nullptr;
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      previous = std::exchange(_start, start);
    }
    stopWorkers();
    return previous;
  }

  // Around a fork: the pool's state is held still while the process is copied, so the
  // child finds it whole.
  void holdForFork() { _mutex.lock(); }
  void releaseAfterFork() { _mutex.unlock(); }
  void forgetWorkersInChild();

 private:
  void leaveParentsWorkers();

  // A piece of work while callers and workers see it.
  struct Entry {
    xSharedWork& work;
    std::uint32_t open;               // workers that may still join
    std::uint32_t inside = 0;         // workers running their part
    std::vector<std::uint32_t> joined;  // the workers that did, by index
  };

  // Starts workers until there are `count`; false when one cannot be started.
  bool grow(std::uint32_t count) {
    while (_workers.size() < count) {
      const auto index = static_cast<std::uint32_t>(_workers.size());
      try {
        _workers.push_back(_start([this, index] { serve(index); }));
      } catch (const std::system_error&) {
        return false;
      }
    }
    return true;
  }

  // The oldest work worker `index` may still join, or null.
  Entry* openEntry(std::uint32_t index) {
    for (Entry* entry : _entries) {
      if (entry->open == 0 || entry->work.finished()) continue;
      if (std::find(entry->joined.begin(), entry->joined.end(), index) != entry->joined.end()) {
        continue;
      }
      return entry;
    }
    return nullptr;
  }

  void serve(std::uint32_t index) {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
      Entry* entry = nullptr;
      _wake.wait(lock, [&] { return _stopping || (entry = openEntry(index)) != nullptr; });
      if (_stopping) return;
      --entry->open;
      ++entry->inside;
      entry->joined.push_back(index);
      lock.unlock();
      entry->work.help();
      lock.lock();
      // The work's caller waits for the last worker inside it.
      if (--entry->inside == 0) _left.notify_all();
    }
  }

  // Joins every worker; the next work starts new ones.
  void stopWorkers() {
    std::vector<std::thread> stopping;
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      leaveParentsWorkers();
      stopping.swap(_workers);
      _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& worker : stopping) worker.join();
    const std::lock_guard<std::mutex> lock(_mutex);
    _stopping = false;
  }

  std::mutex _mutex;
  std::condition_variable _wake;  // for workers: work came, or the pool stops
  std::condition_variable _left;  // for callers: the last worker inside some work left
  std::list<Entry*> _entries;     // oldest first
  std::vector<std::thread> _workers;
  std::uint32_t _promised = 0;    // workers the work in the list may have
  ThreadStart _start = startThread;
  bool _stopping = false;
  bool _forked = false;  // in a forked child until the parent's workers are let go of
};

WorkerPool& pool();

// A host process may fork (to run a helper program) after a render started the workers.
// Only the forking thread exists in the child, so without this the child's first work would
// wait forever for workers that are not there.
WorkerPool::WorkerPool() {
  pthread_atfork([] { pool().holdForFork(); }, [] { pool().releaseAfterFork(); },
                 [] { pool().forgetWorkersInChild(); });
}

// The child's copies of the lock and the wake-ups may name the parent's waiting threads:
// they are made anew. Nothing is allocated or freed here (a sanitizer's allocator may still
// be locked until fork returns); the worker handles are let go of at the next use.
void WorkerPool::forgetWorkersInChild() {
  new (&_mutex) std::mutex;
  new (&_wake) std::condition_variable;
  new (&_left) std::condition_variable;
  _forked = true;
}

// In a forked child, under the lock: the handles name threads the child does not have,
// which can be neither joined nor destroyed, so they are kept for good, unused; the work
// listed was the parent's. The next work starts new workers.
void WorkerPool::leaveParentsWorkers() {
  if (!_forked) return;
  static auto* const abandoned = new std::vector<std::thread>;
  for (std::thread& worker : _workers) abandoned->push_back(std::move(worker));
  _workers.clear();
  _entries.clear();
  _promised = 0;
  _stopping = false;
  _forked = false;
}

bool WorkerPool::share(std::uint32_t helpers, xSharedWork& work) {
  const std::uint32_t wanted = std::max(helpers, 1u);
  std::unique_lock<std::mutex> lock(_mutex);
  leaveParentsWorkers();
  if (!grow(wanted)) return false;
  // Work that overlaps other work gets workers of its own beside theirs, as many as it
  // would have alone; when the system has no more threads to give, the pieces share.
  grow(_promised + wanted);
  _promised += wanted;
  Entry entry{work, wanted, 0, {}};
  entry.joined.reserve(wanted);
  const auto listed = _entries.insert(_entries.end(), &entry);
  // One wake for each worker that may join: a woken worker that finds older work first
  // comes back for this once it is done with that.
  lock.unlock();
  for (std::uint32_t i = 0; i < wanted; ++i) _wake.notify_one();
  lock.lock();
  _left.wait(lock, [&] { return entry.inside == 0 && (entry.open == 0 || work.finished()); });
  _entries.erase(listed);
  _promised -= wanted;
  return true;
}

// Made on first use, so work handed over while other statics are made finds it; joined
// when the module is unloaded or the process ends: by then no work runs, so every worker is
// waiting for work and leaves at once.
WorkerPool& pool() {
  static WorkerPool workers;
  return workers;
}

// runOnWorkers' work: every worker runs it, so it is finished only when all have.
class EveryWorker final : public xSharedWork {
 public:
  explicit EveryWorker(const std::function<void()>& work) : _work(work) {}
  void help() override { _work(); }
  bool finished() const override { return false; }

 private:
  const std::function<void()>& _work;
};

// runTasks' work: workers claim tasks until none is left.
class Tasks final : public xSharedWork {
 public:
  Tasks(std::uint64_t count, const std::function<void(std::uint64_t)>& task)
      : _count(count), _task(task) {}
  void help() override {
    for (std::uint64_t i = _next.fetch_add(1); i < _count; i = _next.fetch_add(1)) _task(i);
  }
  bool finished() const override { return _next.load() >= _count; }

 private:
  const std::uint64_t _count;
  const std::function<void(std::uint64_t)>& _task;
  std::atomic<std::uint64_t> _next{0};
};

}  // namespace

bool shareWork(std::uint32_t helpers, xSharedWork& work) { return pool().share(helpers, work); }

bool runOnWorkers(std::uint32_t count, const std::function<void()>& work) {
  EveryWorker every(work);
  return shareWork(count, every);
}

bool runTasks(std::uint64_t count, std::uint32_t workers,
              const std::function<void(std::uint64_t)>& task) {
  if (count == 0) return true;
  Tasks tasks(count, task);
  return shareWork(static_cast<std::uint32_t>(std::clamp<std::uint64_t>(workers, 1, count)), tasks);
}

std::thread startTaskThread(std::function<void()> body) {
  try {
    return pool().currentStart()(std::move(body));
  } catch (const std::system_error&) {
    return {};
  }
}

ThreadStart exchangeThreadStart(ThreadStart start) { return pool().exchangeStart(start); }

}  // namespace parallelsdk
