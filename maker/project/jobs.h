#pragma once
// Independent jobs run on every core, by helper threads kept for the
// program's life: starting threads each time cost more than most jobs.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

// Runs job(0) .. job(count - 1) on the calling thread and on the helpers,
// and returns when all are done. Each job goes to whichever thread is free
// first, lowest number first, so the caller never waits for a helper the
// machine has not run yet, only for jobs under way. An exception of a job
// (such as memory running out) stops the jobs not yet started and is thrown
// again here once those under way have finished. Jobs touch no list and no
// image table entry, and must not call it.
void run_jobs_side_by_side(size_t count, const std::function<void(size_t)>& job);

// The same with job(0) run alone first, so that the picture codecs set
// themselves up once.
void run_jobs(size_t count, const std::function<void(size_t)>& job);

// Parts of one whole, made side by side and used in order. A thread that
// needs a part makes it itself unless another thread has begun it, and then
// waits only for that thread, so it never waits for a thread the machine has
// not run.
class PartsMadeOnce {
 public:
  PartsMadeOnce(size_t count, std::function<void(size_t)> make);
  // Makes part p unless a thread has begun it. An exception of `make` marks
  // the part failed and is thrown again.
  void make(size_t p);
  // Counts part p as made without making it.
  void set_made(size_t p);
  // Whether part p is made: makes it, or waits for the thread making it.
  // False when making it failed.
  bool made(size_t p);

 private:
  std::function<void(size_t)> make_;
  std::unique_ptr<std::atomic<int>[]> state_;
};
