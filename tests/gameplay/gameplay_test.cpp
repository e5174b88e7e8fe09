// One level of play: crows, their patrol and idle clips, hit zones, the
// level controller and the HUD, on the test scenes and on objects built in
// code.
#include <cmath>

#include "game_support/game_world.h"
#include "gameplay/change_anim.h"
#include "gameplay/hit_zones.h"
#include "gameplay/level_stars.h"
#include "gameplay/level_wind.h"
#include "gameplay/patrol_behavior.h"
#include "gameplay/wind_ambience.h"

namespace rookshot::testing {
namespace {

// Checks play in three ways: whole drive scripts, crows and their helpers built in code, and the
// controller and HUD in the loaded main scene. The fixtures get a new world from GameWorldTest and
// advance it in steps of 1/60 s, so waits are counted in frames or simulated seconds. Outcomes are
// read from game statics such as DummyTarget::noOfDeath and from the audio counts, which the base
// fixture resets before a test. Some tests fire bullets through the world; others call a handler
// or set a static by hand to reach a state directly.
class GameplayScript : public GameWorldTest, public ::testing::WithParamInterface<std::string> {};

// The parameter is a file stem without its extension, so the path is put together again here.
TEST_P(GameplayScript, Passes) { DriveFile(std::string(ROOKSHOT_GAMEPLAY_SCRIPTS) + "/" + GetParam() + ".drive"); }

// The folder is listed while the tests are being registered, so a new script needs no change here.
// The stem becomes the test name, and GoogleTest takes only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Scripts, GameplayScript, ::testing::ValuesIn(DriveScriptsIn(ROOKSHOT_GAMEPLAY_SCRIPTS)),
                         ScriptName);

}  // namespace
}  // namespace rookshot::testing

namespace rookshot::testing {
namespace {

// Crows, zones and patrols built in code next to a sound player.
class CrowTest : public GameWorldTest {
 protected:
  CrowTest() {
    GameObject& sound = world_->CreateGameObject("Sound");
    sound.AddComponent<AudioSource>();
    auto& player = sound.AddComponent<PlaySound>();
    // Two different clips, so the play counts per clip show which entry a cry used.
    player.deathSound = {Assets::Find<AudioClip>("cry_a"), Assets::Find<AudioClip>("cry_b")};
  }

  // A crow at `where` with a trigger box, a body and the given extras,
  // built inactive so its parts are set before it wakes.
  template <typename Extras>
  DummyTarget& Crow(const Vector3& where, Extras extras) {
    GameObject& obj = world_->CreateGameObject("Crow");
    obj.SetActive(false);
    obj.transform().SetPosition(where);
    auto& crow = obj.AddComponent<DummyTarget>();
    crow.Target = &obj;
    obj.AddComponent<Rigidbody>().useGravity = false;
    obj.AddComponent<BoxCollider>().isTrigger = true;
    // Runs while the object is still inactive, so components added by the extras wake together
    // with the crow.
    extras(obj, crow);
    obj.SetActive(true);
    return crow;
  }
  DummyTarget& Crow(const Vector3& where) {
    return Crow(where, [](GameObject&, DummyTarget&) {});
  }
  // A real bullet from the origin flying along +z.
  static void Fire(float x = 0) { Bullet::Spawn({x, 0, -1}, {0, 0, 300}, nullptr); }
  // Counts live bullets in the whole world, so a test can tell a spent shot from one still flying.
  int Bullets() const { return static_cast<int>(world_->FindObjectsOfType(TypeOf<Bullet>()).size()); }
  static Animation& Clips(GameObject& obj) {
    auto& anim = obj.AddComponent<Animation>();
    // Nothing plays until a test asks for it; the case of a crow with no live clip depends on
    // this.
    anim.playAutomatically = false;
    for (const char* name : {"idle1", "idle2", "idle3", "fly", "inAirDeathGoToFall", "groundedDeath"}) {
      anim.clips.emplace_back(Assets::Find<AnimationClip>(name));
    }
    return anim;
  }
};

TEST_F(CrowTest, TwoBulletsKillOnceCountOnceTheFrameAfterTheHit) {
  DummyTarget& crow = Crow({0, 0, 5});
  Frames(1);
  Fire();
  Fire();
  int hitFrame = -1;
  // Stops in the frame that removes the last bullet, so the checks below see the hit frame itself.
  // The limit of 30 frames ends the wait after a miss, and hitFrame then stays -1.
  for (int i = 0; i < 30 && hitFrame < 0; ++i) {
    Frame();
    if (Bullets() == 0) hitFrame = Time::frameCount;
  }
  ASSERT_GT(hitFrame, 0) << "the bullets never reached the crow";
  EXPECT_TRUE(crow.isDead);
  EXPECT_EQ(DummyTarget::noOfDeath, 0) << "counted in the hit frame itself";
  Frame();
  EXPECT_EQ(DummyTarget::noOfDeath, 1);
  EXPECT_EQ(DummyTarget::score, 25);
  // Both bullets cried; the cries alternate, first entry 0.
  EXPECT_EQ(Audio::OneShotsPlayed("cry_a"), 1);
  EXPECT_EQ(Audio::OneShotsPlayed("cry_b"), 1);
  // Leaves time for a wrong second count from the other bullet to show. The body was built with
  // gravity off, so finding it on means the kill switched it.
  Seconds(2);
  EXPECT_EQ(DummyTarget::noOfDeath, 1);
  EXPECT_TRUE(crow.GetComponent<Rigidbody>()->useGravity);
}

// Laid out as the crow prefab is: a trigger round the bird, and a body and a
// head hit zone inside it that every bullet also crosses.
TEST_F(CrowTest, BulletsThroughEveryColliderOfACrowEachReachItOnce) {
  DummyTarget& crow = Crow({0, 0, 5}, [](GameObject& obj, DummyTarget&) {
    obj.GetComponent<BoxCollider>()->size = {1, 1, 2};
    GameObject& body = World::Current().CreateGameObject("Body", &obj.transform());
    body.AddComponent<Hit_Body>().root = &obj;
    body.AddComponent<BoxCollider>().size = {0.4f, 0.4f, 0.6f};
    GameObject& head = World::Current().CreateGameObject("Head", &body.transform());
    head.transform().SetLocalPosition({0, 0, -0.1f});
    head.AddComponent<Hit_Head>().root = &obj;
    head.AddComponent<SphereCollider>().radius = 0.15f;
  });
  Frames(1);
  // Two at once: their entries into the crow's colliders come interleaved.
  Fire();
  Fire();
  Frames(4);
  ASSERT_EQ(Bullets(), 0);
  EXPECT_TRUE(crow.isDead);
  EXPECT_EQ(Audio::OneShotsPlayed("cry_a"), 1);
  EXPECT_EQ(Audio::OneShotsPlayed("cry_b"), 1);
  EXPECT_EQ(DummyTarget::noOfDeath, 1);
}

TEST_F(CrowTest, AStartleCrowFliesOnFromTheFirstBulletAndDiesOfTheSecond) {
  GameObject& a = world_->CreateGameObject("P0");
  GameObject& b = world_->CreateGameObject("P1");
  GameObject& c = world_->CreateGameObject("P2");
  // The three points share x = 0 and y = 0 with the bullets' path, so the crow stays in the line
  // of fire while it heads for any of them.
  a.transform().SetPosition({0, 0, 5});
  b.transform().SetPosition({0, 0, 50});
  c.transform().SetPosition({0, 0, 80});
  DummyTarget& crow = Crow({0, 0, 5}, [&](GameObject& obj, DummyTarget& t) {
    t.flyBird = true;
    t.MoveWhenHit = true;
    auto& patrol = obj.AddComponent<PatrolBehavior>();
    patrol.patrolPoints = {&a.transform(), &b.transform(), &c.transform()};
    // Almost still: 1.5 s at this speed is about 0.0015 units, so the patrol itself hardly moves
    // the crow between the two shots.
    patrol.patrolWalkSpeed = 0.001f;
  });
  auto* patrol = crow.GetComponent<PatrolBehavior>();
  Frames(1);
  ASSERT_EQ(patrol->pointIndex(), 0);

  Fire();
  Frames(3);
  EXPECT_FALSE(crow.isDead);
  EXPECT_EQ(Audio::OneShotsPlayed("cry_a") + Audio::OneShotsPlayed("cry_b"), 0);
  EXPECT_EQ(Bullets(), 1) << "a startle leaves the bullet alone";
  // Sent on past the point it was heading for.
  EXPECT_EQ(patrol->pointIndex(), 1);

  Seconds(1.5);
  Fire();
  Frames(4);
  EXPECT_TRUE(crow.isDead);
  // An enabled patrol keeps its body's gravity off, so it has to stop for a dead crow to fall.
  EXPECT_FALSE(patrol->enabled());
  EXPECT_EQ(DummyTarget::noOfDeath, 1);
}

TEST_F(CrowTest, EachLiveClipFallsIntoItsDeathClip) {
  struct Row {
    const char* playing;
    const char* death;
  };
  const Row rows[] = {
      {"fly", "inAirDeathGoToFall"},
      {"idle1", "groundedDeath"},
      {"idle2", "inAirDeathGoToFall"},
      {"idle3", "groundedDeath"},
  };
  // Every crow gets its own lane, 10 units from the next: x = -20, -10, 0 and 10 for the rows,
  // then 20 for the crow without a clip. A shot down one lane does not meet the crow of another.
  float x = -20;
  for (const Row& row : rows) {
    Animation* anim = nullptr;
    DummyTarget& crow = Crow({x, 0, 5}, [&](GameObject& obj, DummyTarget&) { anim = &Clips(obj); });
    Frames(1);
    // Started after the crow's first frame and before the shot, so this is the clip the death
    // handling finds playing.
    anim->Play(row.playing);
    Fire(x);
    Frames(4);
    ASSERT_TRUE(crow.isDead) << row.playing;
    EXPECT_TRUE(anim->IsPlaying(row.death)) << row.playing;
    EXPECT_FALSE(anim->IsPlaying(row.playing)) << row.playing;
    x += 10;
  }
  // A crow with no live clip playing keeps its animation as it is.
  Animation* still = nullptr;
  DummyTarget& crow = Crow({x, 0, 5}, [&](GameObject& obj, DummyTarget&) { still = &Clips(obj); });
  Frames(1);
  Fire(x);
  Frames(4);
  ASSERT_TRUE(crow.isDead);
  EXPECT_FALSE(still->isPlaying());
}

TEST_F(CrowTest, TheGroundRemovesOnlyAFallenCrow) {
  GameObject& ground = world_->CreateGameObject("Ground");
  ground.SetActive(false);
  ground.SetTag("terrain");
  ground.transform().SetPosition({0, -0.5f, 0});
  // Centred at y = -0.5 and 1 unit high, the slab has its top at y = 0, just below the crows' y =
  // 0.2.
  ground.AddComponent<BoxCollider>().size = {100, 1, 100};
  ground.SetActive(true);
  // Both rest on the ground; only the shot one goes, 4 s after the contact.
  DummyTarget& alive = Crow({-3, 0.2f, 5});
  DummyTarget& shot = Crow({0, 0.2f, 5});
  // A Ref tests false once its object is destroyed, so it can still be asked after the removal,
  // when the plain crow reference would dangle.
  Ref<GameObject> aliveObj(&alive.gameObject());
  Ref<GameObject> shotObj(&shot.gameObject());
  Fire();
  Frames(3);
  ASSERT_TRUE(shot.isDead);
  // The terrain touched the crows as they woke; the kill came after.
  shot.OnTriggerEnter(*ground.GetComponent<Collider>());
  alive.OnTriggerEnter(*ground.GetComponent<Collider>());
  // The two waits bracket the 4 s delay: the crow is still there at 3.9 s and gone at 4.1 s.
  Seconds(3.9);
  EXPECT_TRUE(shotObj);
  Seconds(0.2);
  EXPECT_FALSE(shotObj);
  // Brings the time since the contact to 14.1 s, past both the 4 s ground delay and the 10 s that
  // follow a kill, so a removal wrongly started for the living crow would have happened by now.
  Seconds(10);
  EXPECT_TRUE(aliveObj);
  EXPECT_FALSE(alive.isDead);
}

TEST_F(CrowTest, AKilledCrowIsRemovedTenSecondsLater) {
  DummyTarget& crow = Crow({0, 0, 5});
  Ref<GameObject> obj(&crow.gameObject());
  Fire();
  Frames(3);
  ASSERT_TRUE(crow.isDead);
  // The kill falls somewhere in the three frames above, at most 0.05 s ago. So at most 9.95 s have
  // passed after this wait, and at least 10.1 s after the next one.
  Seconds(9.9);
  EXPECT_TRUE(obj);
  Seconds(0.2);
  EXPECT_FALSE(obj);
}

TEST_F(CrowTest, PatrolLoopsThroughItsPointsAndAStartleSkipsOne) {
  std::vector<Ref<Transform>> points;
  // The corners of a square with sides of 3 units. The bird starts on the last corner, so its
  // first leg to point 0 is a full side too.
  const Vector3 spots[] = {{0, 5, 3}, {3, 5, 3}, {3, 5, 0}, {0, 5, 0}};
  for (const Vector3& spot : spots) {
    GameObject& p = world_->CreateGameObject("Point");
    p.transform().SetPosition(spot);
    points.emplace_back(&p.transform());
  }
  GameObject& bird = world_->CreateGameObject("Bird");
  bird.SetActive(false);
  bird.transform().SetPosition({0, 5, 0});
  auto& body = bird.AddComponent<Rigidbody>();
  auto& patrol = bird.AddComponent<PatrolBehavior>();
  patrol.patrolPoints = points;
  bird.SetActive(true);
  Frames(1);
  EXPECT_FALSE(body.useGravity);
  // 8 units a second at 60 frames: 8/60 of a unit a frame.
  const Vector3 before = bird.transform().position();
  Frame();
  EXPECT_NEAR(Vector3::Distance(before, bird.transform().position()), 8.0f / 60.0f, 1e-4f);

  std::vector<int> visits{patrol.pointIndex()};
  // Six entries need five legs of 3 units, 15 units in all, or about 113 frames at 8 units a
  // second. The limit of 600 frames just keeps a stuck bird from looping forever.
  for (int i = 0; i < 600 && visits.size() < 6; ++i) {
    Frame();
    if (patrol.pointIndex() != visits.back()) visits.push_back(patrol.pointIndex());
  }
  EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 3, 0, 1}));

  // Heading for point 1 now; a startle sends it to point 2 next frame.
  patrol.moveNextPoint();
  Frame();
  EXPECT_EQ(patrol.pointIndex(), 2);
  // Disabled, it stays put and lets gravity be.
  patrol.SetEnabled(false);
  // Switched on by hand, since the patrol had turned it off; a patrol that still ran would turn it
  // off again in the next frame.
  body.useGravity = true;
  const Vector3 stopped = bird.transform().position();
  bird.transform().SetPosition(stopped);
  Frame();
  EXPECT_TRUE(body.useGravity);
  EXPECT_EQ(patrol.pointIndex(), 2);
}

TEST_F(CrowTest, IdleClipsCycleEveryRepeatTimeUntilTheCrowIsDead) {
  Animation* anim = nullptr;
  changeAnim* cycler = nullptr;
  DummyTarget& crow = Crow({0, 0, 5}, [&](GameObject& obj, DummyTarget&) {
    anim = &Clips(obj);
    cycler = &obj.AddComponent<changeAnim>();
    cycler->anims = {Assets::Find<AnimationClip>("idle1"), Assets::Find<AnimationClip>("idle2"),
                     Assets::Find<AnimationClip>("idle3")};
    cycler->repeatTime = 2;
  });
  Frames(1);
  anim->Play("idle1");
  // Gives the first of the three idle clips that is playing, or "none", so a gap between clips
  // shows up in the list of samples.
  auto playing = [&] {
    for (const char* name : {"idle1", "idle2", "idle3"}) {
      if (anim->IsPlaying(name)) return std::string(name);
    }
    return std::string("none");
  };
  std::vector<std::string> seen;
  // The first sample is taken after 5.05 s and the others 2 s apart, which equals repeatTime. Each
  // sample must therefore show the next clip, with idle3 followed by idle1 again.
  Seconds(5.05);
  seen.push_back(playing());
  for (int i = 0; i < 3; ++i) {
    Seconds(2);
    seen.push_back(playing());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"idle2", "idle3", "idle1", "idle2"}));
  // Dead: no further change, even with the cycler still enabled (the
  // crow's own death handling is held off to keep its clips still).
  crow.SetEnabled(false);
  crow.isDead = true;
  cycler->SetEnabled(true);
  // Two repeat times: a cycler that ignored the death would have gone from idle2 through idle3 to
  // idle1.
  Seconds(4);
  EXPECT_EQ(playing(), "idle2");
}

// Hit zones on a crow with a Damage and three dead bodies.
TEST_F(CrowTest, HitZonesDamageTheRootWithTheirOwnPushAndDeadBody) {
  struct Row {
    bool head;
    int hp;
    int hpAfter;
    int minSpeed, maxSpeed;  // inclusive
  };
  // A head hit takes 10000 points and pushes at 0 to 19; a body hit takes 1 and pushes at 50 to
  // 149. The second row ends at exactly 0, the third leaves the crow with points to spare.
  const Row rows[] = {
      {true, 20000, 10000, 0, 19},
      {false, 1, 0, 50, 149},
      {false, 5, 4, 50, 149},
  };
  for (const Row& row : rows) {
    // The push speed may be any whole number in the row's range, so eight shots sample it. A new
    // root for each shot keeps hp starting from the row's value.
    for (int shot = 0; shot < 8; ++shot) {
      GameObject& root = world_->CreateGameObject("Root");
      auto& damage = root.AddComponent<Damage>();
      damage.hp = row.hp;
      GameObject& zoneObj = world_->CreateGameObject("Zone", &root.transform());
      // Both branches are cast to the shared base because the conditional operator needs one
      // common type.
      HitReceiver* zone = row.head ? static_cast<HitReceiver*>(&zoneObj.AddComponent<Hit_Head>())
                                   : static_cast<HitReceiver*>(&zoneObj.AddComponent<Hit_Body>());
      // The zone sits on a child object while Damage is on the root, so the hit has to reach it
      // through this field.
      zone->root = &root;
      zone->hitSounds = {Assets::Find<AudioClip>("click")};
      Bullet& bullet = Bullet::Spawn({0, 0, -5}, {0, 0, 300}, nullptr);
      RaycastHit hit;
      hit.point = {0, 0, 0};
      // The hit is handed over directly, with no flight or collision; the bullet is there as the
      // argument.
      zone->OnHit(hit, bullet);
      EXPECT_EQ(damage.hp, row.hpAfter);
      const float speed = damage.velocity.Magnitude();
      // The speed must be a whole number; the tolerance allows for float rounding when the length
      // is taken from the vector.
      EXPECT_NEAR(speed, std::round(speed), 1e-3f);
      EXPECT_GE(speed, static_cast<float>(row.minSpeed) - 1e-3f);
      EXPECT_LE(speed, static_cast<float>(row.maxSpeed) + 1e-3f);
      EXPECT_EQ(zone->hits(), 1);
      world_->DestroyImmediate(bullet.gameObject());
      world_->DestroyImmediate(root);
    }
  }
  // Three rows of eight shots, with one sound for each.
  EXPECT_EQ(Audio::OneShotsPlayed("click"), 24);
}

TEST_F(CrowTest, AHitOnASpentCrowChangesNothingButStillSounds) {
  GameObject& root = world_->CreateGameObject("Root");
  auto& damage = root.AddComponent<Damage>();
  // Already spent: with points left, a head hit would take 10000 and leave a push behind.
  damage.hp = 0;
  auto& zone = root.AddComponent<Hit_Head>();
  zone.hitSounds = {Assets::Find<AudioClip>("click")};
  Bullet& bullet = Bullet::Spawn({0, 0, -5}, {0, 0, 300}, nullptr);
  zone.OnHit(RaycastHit{}, bullet);
  EXPECT_EQ(damage.hp, 0);
  EXPECT_EQ(damage.velocity, Vector3::Zero());
  EXPECT_EQ(Audio::OneShotsPlayed("click"), 1);
  // Sound effects off: the kit's gate silences the hit too.
  MyAudioSettings::soundEffects = 0;
  zone.OnHit(RaycastHit{}, bullet);
  EXPECT_EQ(Audio::OneShotsPlayed("click"), 1);
}

}  // namespace
}  // namespace rookshot::testing

namespace rookshot::testing {
namespace {

// The level controller and the HUD on the test main scene.
class MainSceneTest : public GameWorldTest {
 protected:
  MainSceneTest() {
    Load("All_In_One");
    Frames(2);
  }
  // One throws when no live controller exists, so the test fails with a message instead of using a
  // null pointer.
  GameController& Controller() { return One<GameController>(); }
};

TEST_F(MainSceneTest, EachLevelSetUpPlacesThePlayerAndPicksItsEnvironmentCrowsAndTime) {
  struct Row {
    int level, crows, environment, seconds;
  };
  const Row rows[] = {{1, 2, 1, 60}, {2, 4, 2, 90}, {3, 7, 3, 100}, {4, 10, 1, 110}, {5, 12, 2, 120}, {6, 11, 3, 130}};
  for (const Row& row : rows) {
    // The levels are set up one after another in the same scene, so a row also shows that the
    // previous level's environment and counts were replaced.
    Controller().SetUpLevelNumber(row.level);
    Frames(1);
    EXPECT_EQ(DummyTarget::TotalNoOfCrow, row.crows) << row.level;
    // The frame just run has already taken about 0.017 s off the clock, which the tolerance of 0.1
    // covers.
    EXPECT_NEAR(GamePlayBtnHandler::TotalTimeGiven, static_cast<float>(row.seconds), 0.1f) << row.level;
    for (int env = 1; env <= 3; ++env) {
      EXPECT_EQ(Obj("Env" + std::to_string(env)).activeSelf(), env == row.environment) << row.level;
    }
    // Facing its target, whatever the look did before.
    Transform& player = Obj("Player").transform();
    const Vector3 toTarget =
        (Obj(row.level == 1 ? "Spots/Look1" : "Spots/Look2").transform().position() - player.position()).Normalized();
    // A dot product above 0.999 means the player faces within about 2.6 degrees of the target.
    EXPECT_GT(Vector3::Dot(player.forward(), toTarget), 0.999f) << row.level;
    EXPECT_TRUE(PlaySound::instance->IsInvoking("PlayCrowSound_1"));
    EXPECT_TRUE(PlaySound::instance->IsInvoking("PlayCrowSound_2"));
    EXPECT_FALSE(GunHandler::zoomed);
    // Leaves a turned view and a zoomed gun behind, so the next set-up has something to undo.
    FPSController::yaw = 30;
    GunHandler::zoomed = true;
  }
  Controller().MenuWindow();
  EXPECT_FALSE(PlaySound::instance->IsInvoking());
  EXPECT_FALSE(Obj("Player").activeSelf());
}

TEST_F(MainSceneTest, TheTimeLabelShowsMinutesAndSecondsAfterTheFrameIsTakenOff) {
  Controller().Level_1();
  Frames(2);
  Text& label = *Obj("Canvas_GamePlay/Panel_GamePlay/Text_time").GetComponent<Text>();
  struct Row {
    float left;
    const char* shown;
  };
  // One frame of 1/60 s comes off before the label is written, and fractions are cut, not rounded:
  // 60.0 becomes 59.98 and shows 00:59, while 75.4 becomes 75.38 and shows 01:15.
  const Row rows[] = {{75.4f, "01:15"}, {9.99f, "00:09"}, {600.5f, "10:00"}, {60.0f, "00:59"}};
  for (const Row& row : rows) {
    GamePlayBtnHandler::TotalTimeGiven = row.left;
    Frame();
    EXPECT_EQ(label.text, row.shown) << row.left;
  }
}

TEST_F(MainSceneTest, TheLastLevelCompletesWithoutAdsOrUnlockAndItsFlagOutlivesASetUp) {
  // Without a ready SDK, the hidden banner and the missing interstitial checked below would prove
  // nothing about the last level.
  WaitForAds();
  staticGameValue::UnlockLevel = 6;
  MenuController::selectedLevel = 6;
  Controller().Level_6();
  Frames(2);
  // Claims every crow of the level as shot, which completes it without firing.
  DummyTarget::noOfDeath = DummyTarget::TotalNoOfCrow;
  Seconds(3.2);
  EXPECT_TRUE(Obj("Canvas_GamePlay/Panel_CompleteLast").activeSelf());
  EXPECT_FALSE(Obj("Canvas_GamePlay/Panel_Complete").activeSelf());
  EXPECT_TRUE(GamePlayBtnHandler::isCompleteLast);
  EXPECT_EQ(staticGameValue::UnlockLevel, 6);
  // Fails only if a 7 was stored; a missing key or another value passes.
  EXPECT_FALSE(Prefs::HasKey("UnlockLevel") && Prefs::GetInt("UnlockLevel") == 7);
  EXPECT_EQ(AdsSdk::BannerState(), "hidden");
  EXPECT_FALSE(One<AdsManager>().interstitialPending());
  // A new set-up leaves the flag; the HUD keeps the game frozen meanwhile.
  Controller().Level_1();
  EXPECT_TRUE(GamePlayBtnHandler::isCompleteLast);
}

TEST_F(MainSceneTest, ReplayingAPassedLevelUnlocksNothing) {
  staticGameValue::UnlockLevel = 3;
  // The saved value is seeded as well as the live one, since a wrong unlock could alter either.
  Prefs::SetInt("UnlockLevel", 3);
  MenuController::selectedLevel = 1;
  Controller().Level_1();
  Frames(2);
  // Level 1 has two crows, so this completes it. Unlocking the level after it would give 2, below
  // the 3 already reached.
  DummyTarget::noOfDeath = 2;
  Frames(2);
  EXPECT_EQ(staticGameValue::UnlockLevel, 3);
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 3);
}

TEST_F(MainSceneTest, ApplicationPauseAndResumeReapplyTheMusicSwitch) {
  MyAudioSettings::background = 0;
  world_->ApplicationPause(true);
  EXPECT_EQ(Audio::MusicState(), "paused");
  world_->ApplicationPause(false);
  EXPECT_EQ(Audio::MusicState(), "paused");
  MyAudioSettings::background = 1;
  // A second resume with no pause in between: the music follows the switch as it stands now, not a
  // state remembered from the pause.
  world_->ApplicationPause(false);
  EXPECT_EQ(Audio::MusicState(), "playing");
}

}  // namespace
}  // namespace rookshot::testing

namespace rookshot::testing {
namespace {

using WindTest = GameWorldTest;

TEST_F(WindTest, TheActiveFieldsWindLoopsInPlayFollowsTheSwitchAndHoldsInAPause) {
  GameObject& farm = world_->CreateGameObject("Farm");
  GameObject& wood = world_->CreateGameObject("Wood");
  GameObject& player = world_->CreateGameObject("Player");
  // Kept inactive until a case puts it in play, so the wind component has its source and lists
  // before it wakes.
  player.SetActive(false);
  auto& source = player.AddComponent<AudioSource>();
  source.playOnAwake = false;
  auto& wind = player.AddComponent<WindAmbience>();
  // The two lists go by index: the farm has caw_a and the wood caw_b.
  wind.environments = {&farm, &wood};
  wind.winds = {Assets::Find<AudioClip>("caw_a"), Assets::Find<AudioClip>("caw_b")};
  struct Case {
    const char* name;
    bool inPlay;  // the player is active
    bool farmOn;
    bool woodOn;
    int effects;
    bool paused;
    const char* clip;  // null: none
    bool playing;
    bool muted;
  };
  // The order matters, since the cases share the same objects and each starts from the state the
  // last one left. "paused", for example, must also lift the mute set by "effects off".
  const Case cases[] = {
      {"menus", false, true, false, 1, false, nullptr, false, false},
      {"the farm", true, true, false, 1, false, "caw_a", true, false},
      {"the wood", true, false, true, 1, false, "caw_b", true, false},
      {"effects off", true, false, true, 0, false, "caw_b", true, true},
      {"paused", true, false, true, 1, true, "caw_b", false, false},
      {"back from the pause", true, false, true, 1, false, "caw_b", true, false},
      {"back to the menus", false, false, true, 1, false, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    farm.SetActive(c.farmOn);
    wood.SetActive(c.woodOn);
    MyAudioSettings::soundEffects = c.effects;
    GamePlayBtnHandler::isPause = c.paused;
    player.SetActive(c.inPlay);
    Frames(2);
    EXPECT_EQ(source.isPlaying(), c.playing);
    // With no clip expected, silence is all that is checked; the source's clip and mute are left
    // open.
    if (c.clip != nullptr) {
      ASSERT_NE(source.clip.Get(), nullptr);
      EXPECT_EQ(source.clip->name(), c.clip);
      EXPECT_EQ(source.mute, c.muted);
    }
  }
}

// Each level's wind reaches the kit while the player is in play, and the
// wind sound swells and rises with it: calm on the first field, stronger on
// each later one, gusting around its steady strength and bearing, and gone
// with the player.
TEST_F(WindTest, EachLevelsWindReachesTheKitAndTheWindSoundFollowsItsStrength) {
  GameObject& farm = world_->CreateGameObject("Farm");
  GameObject& player = world_->CreateGameObject("Player");
  player.SetActive(false);
  auto& source = player.AddComponent<AudioSource>();
  source.playOnAwake = false;
  auto& level = player.AddComponent<LevelWind>();
  auto& sound = player.AddComponent<WindAmbience>();
  sound.environments = {&farm};
  sound.winds = {Assets::Find<AudioClip>("caw_a")};
  MyAudioSettings::soundEffects = 1;
  player.SetActive(true);

  float lastVolume = -1;
  float lastSpeed = -1;
  for (int number = 1; number <= 6; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    const WindFigures& figures = kLevelWinds[static_cast<size_t>(number - 1)];
    LevelWind::steady = true;
    level.SetLevel(number);
    Frames(2);
    EXPECT_EQ(level.speed, figures.speed);
    EXPECT_NEAR(Kit::Wind().Magnitude(), figures.speed, 1e-4f);
    EXPECT_TRUE(Kit::WindShown());
    EXPECT_GT(figures.speed, lastSpeed);  // calm first, then each field harder
    EXPECT_GT(source.volume, lastVolume);
    EXPECT_GE(source.pitch, sound.calmPitch);
    if (number == 1) {
      EXPECT_EQ(source.volume, sound.calmVolume);
      EXPECT_EQ(source.pitch, sound.calmPitch);
    }
    lastVolume = source.volume;
    lastSpeed = figures.speed;

    // With gusts: never below half a gust's share under the steady wind,
    // never above a whole share over it, the bearing within 8 degrees, and
    // the sound going up and down with it.
    LevelWind::steady = false;
    float least = 1e9f, most = 0, quietest = 1e9f, loudest = 0;
    for (int frame = 0; frame < 60 * 20; frame += 10) {
      Frames(10);
      least = std::min(least, level.speed);
      most = std::max(most, level.speed);
      quietest = std::min(quietest, source.volume);
      loudest = std::max(loudest, source.volume);
      EXPECT_NEAR(Kit::Wind().Magnitude(), level.speed, 1e-3f);
      if (figures.speed > 0) {
        EXPECT_LE(std::fabs(std::remainder(level.towards - figures.towards, 360.0f)), 8.01f);
      }
    }
    EXPECT_GE(least, figures.speed * (1 - figures.gust / 2) - 1e-3f);
    EXPECT_LE(most, figures.speed * (1 + figures.gust) + 1e-3f);
    if (figures.speed > 0) {
      EXPECT_GT(most - least, figures.speed * figures.gust * 0.8f);
      EXPECT_GT(loudest, quietest);
    } else {
      EXPECT_EQ(most, 0);
    }
  }
  // Out of play the air is calm and the scope shows no wind.
  player.SetActive(false);
  EXPECT_EQ(Kit::Wind(), Vector3::Zero());
  EXPECT_FALSE(Kit::WindShown());
  LevelWind::steady = false;
}

}  // namespace
}  // namespace rookshot::testing

namespace rookshot::testing {
namespace {

// The rules of stars and coins on the edges the drive table does not reach.
TEST(StarsTest, AccuracyAndCoinsStayInRangeOnOddFigures) {
  struct Case {
    int shots, hits, perMille;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 3, 0}, Case{3, 5, 1000}, Case{3, -1, 0}, Case{3, 2, 666}}) {
    EXPECT_EQ(AccuracyPerMille(c.shots, c.hits), c.perMille) << c.shots << " shots, " << c.hits << " hits";
  }
  const LevelMarks& one = *MarksFor(1);
  // No shot fired (a field cleared some other way) earns no skill star.
  EXPECT_EQ(StarsFor(one, {one.timeLeft, 0, 0, 5}).stars, 2);
  struct Coins {
    int stars, best, coins;
  };
  for (const Coins& c :
       {Coins{3, 0, 3 * one.coinsPerStar}, Coins{1, 3, kReplayCoinsPerStar}, Coins{3, 3, 3 * kReplayCoinsPerStar},
        Coins{2, 1, one.coinsPerStar + kReplayCoinsPerStar}, Coins{5, -2, 3 * one.coinsPerStar}}) {
    EXPECT_EQ(CoinsFor(one, c.stars, c.best), c.coins) << c.stars << " stars over a best of " << c.best;
  }
  EXPECT_EQ(MarksFor(0), nullptr);
  EXPECT_EQ(MarksFor(kStarLevels + 1), nullptr);
}

// Three stars on every field pay for the store's second and third guns
// (the shipped prices, assets/scenes/Store.yaml) without a coin pack.
TEST(StarsTest, ThreeStarsEverywhereBuyTheSecondAndThirdGuns) {
  int total = 0;
  for (int level = 1; level <= kStarLevels; ++level) total += CoinsFor(*MarksFor(level), kMaxStars, 0);
  EXPECT_GE(total, 1200 + 2500);
}

}  // namespace
}  // namespace rookshot::testing
