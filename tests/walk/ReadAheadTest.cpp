#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "walk/ReadAhead.h"

namespace shukei {
namespace {

// Uneven job times, so that later jobs often finish before earlier ones.
void unevenPause(std::size_t index) {
  std::this_thread::sleep_for(std::chrono::microseconds((index * 7919) % 300));
}

TEST(ReadAhead, GivesEveryResultOnceInOrderAndStaysWithinItsWindow) {
  for (const unsigned workers : {0U, 1U, 3U, 8U}) {
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{200}}) {
      SCOPED_TRACE("workers " + std::to_string(workers) + ", jobs " + std::to_string(count));
      std::atomic<std::size_t> taken = 0;
      std::atomic<std::size_t> runs = 0;
      std::atomic<bool> beyondWindow = false;
      const std::size_t window = 4 * std::max(workers, 1U);
      {
        ReadAhead<std::string> ahead(
            count,
            [&](std::size_t i) {
              return [&, i] {
                ++runs;
                // taken counts here once take() has returned, so it may lag by one
                if (i > taken + window) beyondWindow = true;
                unevenPause(i);
                return "job " + std::to_string(i);
              };
            },
            workers);
        for (std::size_t i = 0; i < count; ++i) {
          EXPECT_EQ(ahead.take(), "job " + std::to_string(i));
          ++taken;
          unevenPause(i + 1);  // a slow run, so that the workers run up against the window
        }
      }
      EXPECT_EQ(runs, count);
      EXPECT_FALSE(beyondWindow);
    }
  }
}

TEST(ReadAhead, ThrowsWhatAJobThrewInItsTurn) {
  for (const unsigned workers : {0U, 4U}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    ReadAhead<int> ahead(
        10,
        [](std::size_t i) {
          return [i] {
            unevenPause(i);
            if (i == 3) throw std::runtime_error("job 3 failed");
            return static_cast<int>(i);
          };
        },
        workers);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ahead.take(), i);
    EXPECT_THROW(ahead.take(), std::runtime_error);
    EXPECT_EQ(ahead.take(), 4);  // the jobs after it are not lost
  }
}

TEST(ReadAhead, StopsStartingJobsWhenTheRunEndsEarly) {
  std::atomic<std::size_t> runs = 0;
  {
    ReadAhead<int> ahead(
        10'000,
        [&runs](std::size_t i) {
          return [&runs, i] {
            ++runs;
            unevenPause(i);
            return 0;
          };
        },
        2);
    for (int i = 0; i < 3; ++i) ahead.take();
  }  // the run ends after three files
  EXPECT_LE(runs, 3U + 4 * 2);
}

// 50 jobs on 3 workers, their sum.
int sumOfJobs() {
  ReadAhead<int> ahead(
      50, [](std::size_t i) { return [i] { return static_cast<int>(i); }; }, 3);
  int sum = 0;
  for (int i = 0; i < 50; ++i) sum += ahead.take();
  return sum;
}

// The child's exit status; a child still waiting for threads it does not have is ended by its
// alarm.
int exitOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The worker threads are started once per process; a child made by fork has none of its
// parent's, and must start its own instead of waiting for them. The fork comes right after
// the parent's workers were started: one still starting then (in the allocator of a
// sanitizer, say) must not leave a lock held in the child.
TEST(ReadAhead, ReadsAheadInAChildMadeByFork) {
  ASSERT_EQ(sumOfJobs(), 1225);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    ::_exit(sumOfJobs() == 1225 ? 0 : 1);
  }
  EXPECT_EQ(exitOf(child), 0);
}

// A fork while a worker runs a job waits for it: the child finds the results its parent's
// workers were making, and reads ahead with workers of its own.
TEST(ReadAhead, ForkWaitsForTheJobsUnderWay) {
  std::atomic<bool> started = false;
  ReadAhead<int> ahead(
      2,
      [&started](std::size_t i) {
        return [&started, i] {
          if (i == 0) {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          return static_cast<int>(i) + 1;
        };
      },
      1);
  while (!started) std::this_thread::yield();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    const int first = ahead.take();
    const int second = ahead.take();
    ::_exit(first == 1 && second == 2 && sumOfJobs() == 1225 ? 0 : 1);
  }
  EXPECT_EQ(ahead.take(), 1);
  EXPECT_EQ(ahead.take(), 2);
  EXPECT_EQ(exitOf(child), 0);
}

}  // namespace
}  // namespace shukei
