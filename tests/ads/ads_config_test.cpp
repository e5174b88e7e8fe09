// The ads configuration: the --ads flag, the [ads] settings and the shipped
// settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "platform/ads.h"
#include "platform/host/settings.h"
#include "platform/log.h"

namespace rookshot {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Distinct from the defaults, so a flag that resets a field shows.
AdsConfig Base() {
  AdsConfig c;
  // Each number differs from what the flag cases set, but failAll starts false, so a cleared
  // failAll cannot show from here. The "ok" check after the loop starts from true for that reason.
  c.fill = 0.3;
  c.latencyMs = 7;
  c.initLatencyMs = 9;
  c.failAll = false;
  c.bannerUnitId = "b";
  return c;
}

// The fields after value are the whole expected outcome on top of Base(), so a field the flag
// leaves alone repeats 0.3, 7, 9 or false.
struct FlagCase {
  const char* value;
  double fill;
  int latencyMs;
  int initLatencyMs;
  bool failAll;
};

TEST(AdsFlagTest, GoodValuesChangeOnlyWhatTheyName) {
  // "slow" raises the load latency to 3000 and leaves the initialisation latency at 9. The row
  // with spaces pins that blanks around items, keys and values are dropped.
  const FlagCase cases[] = {
      {"ok", 1.0, 7, 9, false},
      {"fail", 0.3, 7, 9, true},
      {"slow", 0.3, 3000, 9, false},
      {"fill=0.5,latency-ms=200,fail=true", 0.5, 200, 9, true},
      {" fill = 0 , init-latency-ms=0 ", 0.0, 7, 0, false},
      {"fill=1,fail=false", 1.0, 7, 9, false},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.value);
    AdsConfig config = Base();
    std::string error;
    ASSERT_TRUE(config.ApplyFlag(c.value, &error)) << error;
    EXPECT_EQ(config.fill, c.fill);
    EXPECT_EQ(config.latencyMs, c.latencyMs);
    EXPECT_EQ(config.initLatencyMs, c.initLatencyMs);
    EXPECT_EQ(config.failAll, c.failAll);
    EXPECT_EQ(config.bannerUnitId, "b");
  }

  AdsConfig failing = Base();
  failing.failAll = true;
  // A null error pointer is accepted here, for callers that do not want the reason.
  ASSERT_TRUE(failing.ApplyFlag("ok", nullptr));
  EXPECT_FALSE(failing.failAll) << "ok means every load fills";
}

TEST(AdsFlagTest, BadValuesSayWhyAndChangeNothing) {
  // The second string is only a fragment of the message. An empty flag is an error, not "no
  // change". The nan row matters because nan compares false with both bounds, so a test for "below
  // 0 or above 1" would let it through. 99999999999 does not fit a 32-bit int.
  const std::pair<const char*, const char*> cases[] = {
      {"", "unknown value ''"},
      {"fast", "unknown value 'fast'"},
      {"fill=2", "fill must be a number from 0 to 1, got '2'"},
      {"fill=-0.1", "fill must be a number from 0 to 1"},
      {"fill=nan", "fill must be a number from 0 to 1"},
      {"fill=half", "fill must be a number from 0 to 1"},
      {"fill=", "fill must be a number from 0 to 1"},
      {"latency-ms=-1", "latency-ms must be a whole number"},
      {"latency-ms=1.5", "latency-ms must be a whole number"},
      {"init-latency-ms=99999999999", "init-latency-ms must be a whole number"},
      {"fail=yes", "fail must be true or false"},
      {"fill=0.5,speed=3", "unknown ads key 'speed'"},
      {"fill=0.5,,fail=true", "'' is not key=value"},
      {"fill=0.5,slow", "'slow' is not key=value"},
  };
  for (const auto& [value, why] : cases) {
    SCOPED_TRACE(value);
    AdsConfig config = Base();
    std::string error;
    EXPECT_FALSE(config.ApplyFlag(value, &error));
    EXPECT_THAT(error, StartsWith("--ads: "));
    EXPECT_THAT(error, HasSubstr(why));
    // A list that fails part way must not leave its first items applied.
    EXPECT_EQ(config.fill, 0.3);
    EXPECT_EQ(config.latencyMs, 7);
    EXPECT_EQ(config.initLatencyMs, 9);
    EXPECT_FALSE(config.failAll);
  }
}

class AdsSettingsTest : public ::testing::Test {
 protected:
  // The stderr switch outlives the fixture, so the destructor has to turn it back on for the tests
  // that follow. log_ still collects the lines meanwhile.
  AdsSettingsTest() { SetLogToStderr(false); }
  ~AdsSettingsTest() override { SetLogToStderr(true); }
  LogCapture log_;
};

TEST_F(AdsSettingsTest, ReadsEveryKeyOfTheAdsSection) {
  // The second fill, 0.9 under [other], would win over 0.25 if sections were ignored.
  const AdsConfig c = AdsConfig::FromSettings(
      Settings::FromText("[ads]\nfill = 0.25\nlatency-ms = 120\ninit-latency-ms = 3\nfail = true\n"
                         "banner-unit = unit/b\ninterstitial-unit = unit/i\n[other]\nfill = 0.9\n",
                         "ads.ini"));
  EXPECT_THAT(log_.Lines(), IsEmpty());
  EXPECT_EQ(c.fill, 0.25);
  EXPECT_EQ(c.latencyMs, 120);
  EXPECT_EQ(c.initLatencyMs, 3);
  EXPECT_TRUE(c.failAll);
  EXPECT_EQ(c.bannerUnitId, "unit/b");
  EXPECT_EQ(c.interstitialUnitId, "unit/i");
}

TEST_F(AdsSettingsTest, BadValuesAreLoggedWhereTheyAreAndKeepTheDefault) {
  const AdsConfig c =
      AdsConfig::FromSettings(Settings::FromText("[ads]\nfill = lots\nlatency-ms = 20\nfial = true\n", "ads.ini"));
  EXPECT_THAT(log_.Lines(), ElementsAre(StartsWith("ads.ini:4: unknown ads key 'fial'"),
                                        "ads.ini:2: fill must be a number from 0 to 1, got 'lots'"));
  // Compared with a default-constructed config, not a literal, so the test holds if the default
  // changes.
  EXPECT_EQ(c.fill, AdsConfig().fill);
  EXPECT_EQ(c.latencyMs, 20);
  EXPECT_FALSE(c.failAll);
}

TEST_F(AdsSettingsTest, ShippedSettingsCarryTestStyleUnitIds) {
  std::string error;
  const std::optional<Settings> s = Settings::FromFile(ROOKSHOT_ASSETS_DIR "/settings.ini", &error);
  // The assertion must come before *s, because dereferencing an empty optional is undefined.
  ASSERT_TRUE(s.has_value()) << error;
  const AdsConfig c = AdsConfig::FromSettings(*s);
  EXPECT_THAT(log_.Lines(), IsEmpty());
  const std::regex unitId("ca-app-pub-[0-9]{16}/[0-9]{10}");
  // regex_match needs the whole string to fit, so stray text around the id fails too.
  EXPECT_TRUE(std::regex_match(c.bannerUnitId, unitId)) << c.bannerUnitId;
  EXPECT_TRUE(std::regex_match(c.interstitialUnitId, unitId)) << c.interstitialUnitId;
  // One id pasted into both settings would pass the pattern twice; this catches it.
  EXPECT_NE(c.bannerUnitId, c.interstitialUnitId);
  EXPECT_EQ(c.fill, 1.0);
  EXPECT_FALSE(c.failAll);
}

}  // namespace
}  // namespace rookshot
