// Copyright Quorvane. All rights reserved.
// The CPU launcher's workers: the one pool of threads the suite spreads work over.
//
// The pool starts workers when work first needs them, as many as the work running at once
// has asked for, and keeps them for all later work; they are stopped and joined when the
// module is unloaded or the process ends. The kernel queue runs its row chunks on them (see
// cpu_kernel.h); steps that cut their own work into independent tasks use runTasks.
//
// A piece of work names how many workers may help with it; each worker that joins runs its
// part once, and the caller waits on its own thread until the work is done. Several
// callers may hand the pool work at once (overlapping renders): each piece gets workers of
// its own beside those of the others, and when the system can start no more threads the
// pieces share the workers there are, in the order they came. No piece waits for another
// piece's workers, so overlapping work cannot deadlock. Work is never handed over from
// inside a worker: it could wait for the worker that hands it over.
//
// When the system cannot start a worker the work needs (std::thread's start throws
// std::system_error), nothing of the work runs and the call reports false; the workers
// already started stay for later work. Nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace parallelsdk {

// Work that pool workers share.
class xSharedWork {
 public:
  // A joining worker's part: it returns once nothing is left for this worker to do.
  virtual void help() = 0;
  // True once a worker that joined now would find nothing to do. Workers join only before
  // it turns true, and it stays true.
  virtual bool finished() const = 0;

 protected:
  ~xSharedWork() = default;
};

// Lets up to `helpers` distinct workers (at least one) join `work`, and returns once every
// one of them that joined has left and either all `helpers` have run their part or the
// work is finished. False, with nothing run, when a worker could not be started.
bool shareWork(std::uint32_t helpers, xSharedWork& work);

// Runs `work` once on each of `count` distinct workers (at least one), never on the calling
// thread. True when it ran on every one of them; false, with `work` not run at all, when
// one of them could not be started.
bool runOnWorkers(std::uint32_t count, const std::function<void()>& work);

// Runs task(0) ... task(count - 1), each exactly once, on `workers` workers (at least one,
// at most one per task) that claim the next task from a shared counter. Tasks run in any
// order and at the same time, so each writes only what it alone owns. True when every task
// ran, or there was none; false, with no task run, when a worker could not be started.
bool runTasks(std::uint64_t count, std::uint32_t workers,
              const std::function<void(std::uint64_t)>& task);

// Starts `body` on a thread of its own beside the workers, for one long task that waits on
// other work (a model run) and may itself hand work to the pool, which a worker may not.
// The thread is started the way the workers are (exchangeThreadStart), and the caller joins
// it. When it cannot be started the returned thread is not joinable and `body` is not run.
std::thread startTaskThread(std::function<void()> body);

// How a worker thread is started: the running thread, or std::system_error when it cannot
// be started. std::thread's constructor, unless a test stands in a start that fails.
using ThreadStart = std::thread (*)(std::function<void()> body);

// Makes `start` the way every later worker is started and returns the one it replaces; the
// workers started before are stopped and joined. Not to be called while work runs on
// workers.
ThreadStart exchangeThreadStart(ThreadStart start);

}  // namespace parallelsdk
