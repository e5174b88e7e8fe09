// Any bytes as a drive script: the parser gives a script or a "file:line:"
// problem, never crashes, hangs or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/automation.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    rookshot::SetLogToStderr(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rookshot::DriveParseResult parsed = rookshot::DriveScript::Parse(text, "fuzz.drive");
  if (!parsed.script && parsed.error.rfind("fuzz.drive:", 0) != 0) __builtin_trap();  // a problem without its place
  return 0;
}
