#include "cli/Progress.h"

#include <ostream>

namespace shukei {
namespace {

// Below this many entries a run is over before progress would be worth reading.
constexpr std::size_t kProgressFrom = 200;
constexpr std::size_t kProgressStep = 50;

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, bool shown, bool sharedWithMessages)
    : m_err(err), m_shown(shown), m_shared(sharedWithMessages) {}

void ProgressLine::show(std::size_t index, std::size_t count) {
  if (!m_shown || count < kProgressFrom) return;
  if (index % kProgressStep == 0 || index + 1 == count) {
    m_err << "\r" << (index + 1) << " / " << count << std::flush;
    m_drawn = true;
  }
}

void ProgressLine::clear() {
  if (m_shared) wipe();
}

void ProgressLine::end() { wipe(); }

void ProgressLine::wipe() {
  if (!m_drawn) return;
  m_err << "\r\033[K" << std::flush;
  m_drawn = false;
}

}  // namespace shukei
