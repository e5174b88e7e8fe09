// Runs a drive script in a test and hands back its output, line by line.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/automation.h"

namespace rookshot::testing {

struct DriveRun {
  int status = 2;  // 2: the script did not parse
  std::vector<std::string> lines;
};

inline DriveRun RunDriveScript(std::string_view text, DriveHost host, const DriveTable& table = DriveTable::Global()) {
  DriveRun run;
  DriveParseResult parsed = DriveScript::Parse(text, "t.drive", table);
  if (!parsed.script) {
    ADD_FAILURE() << parsed.error;
    return run;
  }
  Driver driver(*parsed.script, std::move(host));
  std::ostringstream out;
  run.status = driver.Run(out);
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

}  // namespace rookshot::testing
