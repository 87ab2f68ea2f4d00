#pragma once
// Record buffers given back once written, so that a worker reuses the memory of a file or
// part before instead of asking the allocator afresh: a buffer freed on the run's thread and
// allocated again on a worker's costs the memory's release to the system, its page faults
// and the copies of growing it anew, for every file.

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace shukei {

class SpareBuffers {
 public:
  // An empty buffer, with the capacity of one given back when there is one.
  std::string take() {
    const std::lock_guard lock(m_mutex);
    if (m_spare.empty()) return {};
    std::string buffer = std::move(m_spare.back());
    m_spare.pop_back();
    buffer.clear();
    return buffer;
  }
  // Keeps buffer for a later take(), unless enough are kept already.
  void giveBack(std::string buffer) {
    const std::lock_guard lock(m_mutex);
    if (m_spare.size() < kMostSpare) m_spare.push_back(std::move(buffer));
  }

 private:
  static constexpr std::size_t kMostSpare = 8;
  std::mutex m_mutex;
  std::vector<std::string> m_spare;
};

}  // namespace shukei
