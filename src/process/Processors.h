#pragma once
// What the platform offers a run for working in parallel. Each platform has its own answers
// (process/posix/, process/web/); the core asks here instead of asking which platform it is.

namespace shukei {

// The processors this process may run on; 1 where that cannot be told.
int usableProcessors();

// Whether a thread can be started at all: a page's WebAssembly core has none, and there
// std::thread throws and std::async(std::launch::async) never comes back.
bool threadsAvailable();

}  // namespace shukei
