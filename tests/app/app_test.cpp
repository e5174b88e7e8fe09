// The command line.
#include <gtest/gtest.h>

#include "app/options.h"

namespace rookshot {
namespace {

TEST(OptionsTest, ParsesEveryFlagAndRejectsTheRest) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exitCode;
    const char* outputHas;
  };
  const Case cases[] = {
      {{}, std::nullopt, ""},
      {{"--help"}, 0, "usage: rookshot"},
      {{"--version"}, 0, "rookshot "},
      {{"--bogus"}, 2, "unknown option \"--bogus\""},
      {{"--prefs"}, 2, "--prefs needs a file path"},
      {{"--seed", "12x"}, 2, "--seed needs a whole number"},
      {{"--seed", "-1"}, 2, "--seed needs a whole number"},
      {{"--headless=yes"}, 2, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const ParseResult r = ParseOptions(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.output.find(c.outputHas), std::string::npos) << r.output;
    if (r.exitCode == 2) EXPECT_NE(r.output.find("usage: rookshot"), std::string::npos) << "errors show the usage";
  }

  const ParseResult ok = ParseOptions({"--headless", "--prefs", "/tmp/p.db", "--seed=99"});
  ASSERT_FALSE(ok.exitCode);
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.prefsPath, "/tmp/p.db");
  EXPECT_EQ(ok.options.seed, 99u);
}

}  // namespace
}  // namespace rookshot
