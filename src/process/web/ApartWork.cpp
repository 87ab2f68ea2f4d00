#include "process/ApartWork.h"

#include "process/SideWork.h"

namespace shukei {

// The page's core makes no processes: the work runs when it is waited for.
ApartWork::ApartWork(std::function<int()> work, std::size_t room)
    : m_work(std::move(work)), m_room(room) {
  runBeside();
}

void ApartWork::runBeside() {
  m_beside = std::make_unique<SideWork>([this] { m_code = m_work(); });
}

// The page's memory grows as it is asked for; its failures are the library's to report.
bool ApartWork::roomFor() const { return m_room > 0; }

ApartWork::~ApartWork() = default;  // work not waited for is dropped

int ApartWork::wait() {
  if (m_beside) {
    m_beside->wait();
    m_beside.reset();
  }
  return m_code;
}

}  // namespace shukei
