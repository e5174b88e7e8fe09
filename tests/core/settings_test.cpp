// The settings reader: what a hand-edited file may contain.
#include "platform/host/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace rookshot {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Parses settings from text and from a file, then checks the values, where each one came from, and
// the exact log lines for bad input. A malformed line is logged and skipped and the rest still
// counts. Later values replace earlier ones, both within one text and when one Settings is merged
// over another. Logging to stderr is off while a test runs and comes back on afterwards, and log_
// captures the lines instead.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() { SetLogToStderr(false); }
  ~SettingsTest() override { SetLogToStderr(true); }
  LogCapture log_;
};

TEST_F(SettingsTest, ReadsSectionsAndSkipsComments) {
  const Settings s = Settings::FromText(
      "top = level\n"
      "# fill = 0.1\n"
      "; fill = 0.2\n"
      "[ads]\n"
      "  fill   =  0.5  \r\n"
      "latency-ms=20\n"
      "empty =\n"
      "url = a=b\n"
      "\n"
      "[Ads]\n"
      "fill = 0.9\n"
      "[ ads ]\n"
      "fill = 0.7\n"
      "banner-unit = x",
      "game.ini");
  EXPECT_THAT(log_.Lines(), IsEmpty());
  // Keys ahead of the first header belong to the section with the empty name.
  EXPECT_EQ(s.Get("", "top"), "level");
  // Spaces inside the brackets are trimmed, so "[ ads ]" opens "ads" again and its 0.7 replaces
  // the 0.5.
  EXPECT_EQ(s.Get("ads", "fill"), "0.7") << "a repeated key keeps the last value";
  EXPECT_EQ(s.Get("ads", "latency-ms"), "20");
  // A key with nothing after '=' is present with an empty value, unlike a missing key, which gives
  // nullopt.
  EXPECT_EQ(s.Get("ads", "empty"), "");
  EXPECT_EQ(s.Get("ads", "url"), "a=b") << "only the first '=' splits";
  EXPECT_EQ(s.Get("ads", "banner-unit"), "x") << "a last line without a newline counts";
  EXPECT_EQ(s.Get("Ads", "fill"), "0.9") << "sections compare exactly";
  EXPECT_EQ(s.Get("ads", "Fill"), std::nullopt) << "keys compare exactly";
  EXPECT_EQ(s.Get("", "fill"), std::nullopt) << "comment lines hold no keys";
  EXPECT_EQ(s.Get("ads", "missing", "fallback"), "fallback");
  EXPECT_EQ(s.Get("ads", "fill", "fallback"), "0.7");
  // The keys come sorted by name and not in file order, and "fill" is listed once although it was
  // set twice.
  EXPECT_THAT(s.Keys("ads"), ElementsAre("banner-unit", "empty", "fill", "latency-ms", "url"));
}

TEST_F(SettingsTest, MalformedLinesAreLoggedWithTheirLineAndSkipped) {
  const Settings s = Settings::FromText(
      "[ads\n"
      "fill = 0.5\n"
      "just words\n"
      " = 3\n"
      "[]\n"
      "latency-ms = 20\n",
      "game.ini");
  // Lines are counted from 1, and the quoted text is trimmed: " = 3" is reported as '= 3'.
  EXPECT_THAT(log_.Lines(),
              ElementsAre("game.ini:1: section header needs a closing ']': '[ads'",
                          "game.ini:3: expected 'key = value', '[section]' or a comment: 'just words'",
                          "game.ini:4: missing key before '=': '= 3'", "game.ini:5: empty section name: '[]'"));
  // The bad header opened nothing: the keys stay where they were.
  EXPECT_EQ(s.Get("", "fill"), "0.5");
  EXPECT_EQ(s.Get("", "latency-ms"), "20");
  // An origin is the name given to the parser and the line of the key, here the sixth line of the
  // text.
  EXPECT_EQ(s.Origin("", "latency-ms"), "game.ini:6");
  EXPECT_THAT(s.Keys("ads"), IsEmpty());
}

TEST_F(SettingsTest, MergeReplacesOnlyWhatTheOverlayHas) {
  Settings base = Settings::FromText("[ads]\nfill = 1\nlatency-ms = 50\n[video]\nvsync = on\n", "base.ini");
  const Settings over = Settings::FromText("[ads]\nfill = 0.25\nfail = true\n[audio]\nvolume = 3\n", "user.ini");
  base.Merge(over);
  EXPECT_EQ(base.Get("ads", "fill"), "0.25");
  EXPECT_EQ(base.Origin("ads", "fill"), "user.ini:2");
  EXPECT_EQ(base.Get("ads", "latency-ms"), "50");
  EXPECT_EQ(base.Get("ads", "fail"), "true");
  EXPECT_EQ(base.Get("video", "vsync"), "on");
  EXPECT_EQ(base.Get("audio", "volume"), "3");

  base.Set("ads", "fill", "0");
  EXPECT_EQ(base.Get("ads", "fill"), "0");
  // A value set by code has no file behind it, so the origin it had from user.ini is cleared.
  EXPECT_EQ(base.Origin("ads", "fill"), "");
  base.Set("new", "key", "value");
  EXPECT_EQ(base.Get("new", "key"), "value");
}

TEST_F(SettingsTest, FromFileNamesTheFileInItsMessages) {
  // The process id keeps test processes running at the same time from sharing one file.
  const std::string path =
      (std::filesystem::path(::testing::TempDir()) / ("rookshot_settings_" + std::to_string(::getpid()) + ".ini"))
          .string();
  {
    // The inner block closes the stream, so the text is on disk before FromFile reads it.
    std::ofstream out(path, std::ios::trunc);
    out << "[ads]\nnonsense\nfill = 0.5\n";
  }
  std::string error;
  const std::optional<Settings> s = Settings::FromFile(path, &error);
  // Removed before the first check that can end the test, so a failure leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(s.has_value()) << error;
  EXPECT_EQ(s->Get("ads", "fill"), "0.5");
  // A bad line does not fail the load; it is only logged. The error string is for a file that
  // cannot be read, as with the missing one below.
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_EQ(log_.Lines()[0].rfind(path + ":2: ", 0), 0u) << log_.Lines()[0];

  const std::string missing = path + ".missing";
  EXPECT_FALSE(Settings::FromFile(missing, &error).has_value());
  EXPECT_NE(error.find(missing), std::string::npos) << error;
}

}  // namespace
}  // namespace rookshot
