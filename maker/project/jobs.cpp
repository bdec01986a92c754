/*
 * Runs batches of numbered jobs on the calling thread plus a static crew of helper threads. The
 * caller publishes a shared Batch under the lock and wakes the helpers. Every thread then takes
 * indices from the atomic next counter until they run out. The caller waits until done reaches the
 * count and rethrows the first exception. PartsMadeOnce keeps one atomic state per part, so one
 * thread makes each part and the others wait on that atomic.
 */
#include "maker/project/jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One helper for each other core.
size_t helper_count() {
  // hardware_concurrency may return 0; clamping to 2..8 and subtracting 1 gives 1 to 7 helpers (0
  // gives 1, 16 gives 7).
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8) - 1;
}

struct Batch {
  // Points to the caller's function, which stays alive because run waits until done equals count.
  const std::function<void(size_t)>* job = nullptr;
  size_t count = 0;
  // next is the next index to hand out; done counts jobs finished or skipped after a failure.
  std::atomic<size_t> next{0}, done{0};
  std::exception_ptr failed;  // guarded by the crew's lock
};

class Crew {
 public:
  Crew() {
    for (size_t i = helper_count(); i > 0; --i) helpers_.emplace_back([this] { serve(); });
  }
  // Sets stopping_ under the lock so no helper misses it between its check and its wait, then
  // joins every helper.
  ~Crew() {
    {
      std::lock_guard hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
  }

  void run(size_t count, const std::function<void(size_t)>& job) {
    // Shared with the helpers: one that wakes after the batch is over still
    // finds it, with no job left to take.
    auto batch = std::make_shared<Batch>();
    batch->job = &job;
    batch->count = count;
    {
      std::lock_guard hold(lock_);
      current_ = batch;
    }
    wake_.notify_all();
    // The caller works too, so the batch progresses even before any helper wakes.
    work(*batch);
    std::unique_lock hold(lock_);
    finished_.wait(hold, [&] { return batch->done == count; });
    // Clearing current_ keeps woken helpers from taking this batch as new.
    current_ = nullptr;
    if (batch->failed) std::rethrow_exception(batch->failed);
  }

 private:
  void work(Batch& batch) {
    // The fetch-and-increment hands each index to one thread only.
    for (size_t i; (i = batch.next++) < batch.count;) {
      try {
        (*batch.job)(i);
      } catch (...) {
        std::lock_guard hold(lock_);
        if (!batch.failed) batch.failed = std::current_exception();
        // No job starts after a failure; those never taken count as done.
        if (const size_t taken = batch.next.exchange(batch.count); taken < batch.count)
          batch.done += batch.count - taken;
      }
      if (++batch.done == batch.count) {
        // Notifying under the lock keeps run from missing the wakeup between its check and its
        // wait.
        std::lock_guard hold(lock_);
        finished_.notify_all();
      }
    }
  }

  void serve() {
    // Holding the last batch seen keeps it alive and stops this helper from working the same batch
    // twice.
    std::shared_ptr<Batch> seen;
    for (;;) {
      std::unique_lock hold(lock_);
      wake_.wait(hold, [&] { return stopping_ || (current_ && current_ != seen); });
      if (stopping_) return;
      seen = current_;
      hold.unlock();
      work(*seen);
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, finished_;
  std::shared_ptr<Batch> current_;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace

void run_jobs_side_by_side(size_t count, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  // Made on the first call with a nonzero count, and lives for the rest of the program.
  static Crew crew;
  crew.run(count, job);
}

void run_jobs(size_t count, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  job(0);
  // Example: count 5 runs job(0), then side-by-side indices 0..3 as job(1)..job(4).
  run_jobs_side_by_side(count - 1, [&](size_t i) { job(i + 1); });
}

namespace {

enum : int { kWaiting, kMaking, kMade, kFailed };

}  // namespace

PartsMadeOnce::PartsMadeOnce(size_t count, std::function<void(size_t)> make)
    : make_(std::move(make)), state_(std::make_unique<std::atomic<int>[]>(count)) {}

void PartsMadeOnce::make(size_t p) {
  int waiting = kWaiting;
  // Only the thread that moves the state from waiting to making runs make_; any other returns at
  // once, whatever the state.
  if (!state_[p].compare_exchange_strong(waiting, kMaking)) return;
  try {
    make_(p);
    state_[p] = kMade;
  } catch (...) {
    state_[p] = kFailed;
    // Waiters are woken before the exception propagates.
    state_[p].notify_all();
    throw;
  }
  state_[p].notify_all();
}

void PartsMadeOnce::set_made(size_t p) { state_[p] = kMade; }

bool PartsMadeOnce::made(size_t p) {
  make(p);
  // Waits only while another thread is making the part; an exception from this thread's own make
  // leaves through made.
  state_[p].wait(kMaking);
  return state_[p] == kMade;
}
