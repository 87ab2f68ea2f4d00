// A class list of arbitrary bytes through the templates command, in a real folder emptied
// before every input. Findings besides crashes: a changed class list, and an answer file
// that existed before the run and was touched by it.

#include <cstdint>
#include <string>

#include "FuzzFolder.h"
#include "frame/FolderFrame.h"
#include "templates/Templates.h"

namespace {

using shukei::fuzz::finding;

constexpr std::string_view kClassList = "xclasses.txt";
// Names a class list is likely to hold: the seeds use them.
constexpr std::string_view kExisting[] = {"a1.txt", "b"};
constexpr std::string_view kExistingBytes = "c=1\r\nt=t\r\nn=n\r\nx=5\r\n3\r\n/end\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shukei::fuzz::FuzzFolder folder("templates");
  const std::string bytes = shukei::fuzz::bytesOf(data, size);
  // The command refuses names that leave the folder; should that refusal ever break, the
  // fuzzer must not be the one to scatter files over the machine.
  if (bytes.find("..") != std::string::npos) return -1;
  folder.clear();
  folder.write(kClassList, bytes);
  for (const auto name : kExisting) folder.write(name, kExistingBytes);
  shukei::FolderFrame frame(folder.path());
  const shukei::Outcome outcome = shukei::runTemplates(frame);
  if (outcome == shukei::Outcome::Busy) finding("the command saw a busy caption");
  if (folder.read(kClassList) != bytes) finding("the class list was changed");
  for (const auto name : kExisting) {
    if (folder.read(name) != kExistingBytes) finding("an existing file was changed");
  }
  return 0;
}
