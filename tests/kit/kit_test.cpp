// The shooting kit on a headless world with physics: aim, fire, flight,
// hits, damage, sway and slow motion.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../core/world_fixture.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/host/register.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/screen.h"
#include "support/drive_run.h"

namespace rookshot::testing {
namespace {

// Counts bullets entering its object's trigger; may destroy them there.
class BulletTrap : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BulletTrap";
  static void Declare(TypeDecl<BulletTrap>& d) { d.Base<Behaviour>(); }
  int enters = 0;
  bool destroyBullet = false;
  float enteredAt = -1;  // game time of the first entry
  Vector3 enteredWhere;  // where the bullet was then
  void OnTriggerEnter(Collider& other) override {
    if (other.gameObject().name() != Bullet::kInstanceName) return;
    if (enters == 0) {
      enteredAt = Time::time;
      enteredWhere = other.transform().position();
    }
    ++enters;
    if (destroyBullet) gameObject().world().DestroyImmediate(other.gameObject());
  }
};

// Slides its object along x at a fixed speed.
class Slide : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Slide";
  static void Declare(TypeDecl<Slide>& d) { d.Base<Behaviour>(); }
  float speed = 0;
  // Scaled by the frame's time, so speed is in units per second whatever the step, and the object
  // stands still while the time scale is 0.
  void Update() override { transform().Translate({speed * Time::deltaTime, 0, 0}, true); }
};

// Looks the clip up first because assets outlive a single test, and several tests ask for the same
// name.
const AudioClip& Clip(const std::string& name) {
  if (const auto* clip = Assets::Find<AudioClip>(name)) return *clip;
  return Assets::Make<AudioClip>(name, 8000, 1, std::vector<float>(800, 0.1f));
}

class KitTest : public WorldTest {
 protected:
  // RunDriveScript is given no table by the tests below, so the kit's commands go into the global
  // one, once for the suite.
  static void SetUpTestSuite() { RegisterKitDrive(DriveTable::Global()); }

  KitTest() {
    Time::Reset();
    Audio::Reset();
    Kit::Reset();
    Input::Reset();
    GunHandler::zoomed = false;
    // The look is shared: a test that aimed leaves its angles behind.
    FPSController::yaw = FPSController::pitch = FPSController::savedYaw = FPSController::savedPitch = 0;
    FPSController::referenceRotation = Quaternion::Identity();
    InstallPhysics(world_);
  }
  ~KitTest() override {
    Kit::Reset();
    Audio::Reset();
    Input::Reset();
    GunHandler::zoomed = false;
    Time::timeScale = 1;
  }

  // Player (FPSController) > Head (Camera, GunHandler) > Rifle (Gun), at
  // the origin facing +z, built inactive so the handler finds its gun.
  GunHandler& Rig() {
    GameObject& player = Make("Player");
    player.SetActive(false);
    player.transform().SetPosition({0, 1.6f, 0});
    player.AddComponent<FPSController>();
    GameObject& head = Make("Head", &player);
    head.AddComponent<Camera>();
    head.AddComponent<AudioListener>();
    auto& handler = head.AddComponent<GunHandler>();
    GameObject& rifle = Make("Rifle", &head);
    gun_ = &rifle.AddComponent<Gun>();
    gun_->fireSound = &Clip("bang");
    gun_->sway = 0;  // aim tests want the shot where the look points
    player.SetActive(true);
    // Gives the new components a frame to start before a test calls the handler directly.
    Frames(1);
    return handler;
  }

  template <typename C>
  C& Shape(GameObject& obj, bool trigger) {
    auto& c = obj.AddComponent<C>();
    c.isTrigger = trigger;
    return c;
  }
  // A thin trigger gate, and a solid wall with a hit receiver behind it.
  void Range(float gateZ, float wallZ) {
    GameObject& gate = Make("Gate");
    gate.SetActive(false);
    gate.transform().SetPosition({0, 1.6f, gateZ});
    Shape<BoxCollider>(gate, true).size = {20, 20, 0.05f};
    trap_ = &gate.AddComponent<BulletTrap>();
    gate.SetActive(true);
    GameObject& wall = Make("Wall");
    wall.SetActive(false);
    wall.transform().SetPosition({0, 0, wallZ});
    Shape<BoxCollider>(wall, false).size = {40, 40, 0.5f};
    receiver_ = &wall.AddComponent<HitReceiver>();
    wall.SetActive(true);
  }
  // A box the kit's default finder counts as live until one hit takes its
  // hit point.
  Damage& Target(const Vector3& at) {
    GameObject& target = Make("Target");
    target.SetActive(false);
    target.transform().SetPosition(at);
    Shape<BoxCollider>(target, false).size = {0.8f, 0.8f, 0.8f};
    target.AddComponent<HitReceiver>().damage = 1;
    Damage& damage = target.AddComponent<Damage>();
    target.SetActive(true);
    return damage;
  }
  // Runs frames until no bullet is left (or a bound).
  void FlyOut() {
    for (int i = 0; i < 600 && world_.Find(Bullet::kInstanceName) != nullptr; ++i) Frames(1);
  }
  int Bullets() const { return static_cast<int>(world_.FindObjectsOfType(TypeOf<Bullet>()).size()); }

  // Null until Rig() has set the gun and Range() the other two. A second Range() overwrites its
  // pointers, so a test destroys the old pair first.
  Gun* gun_ = nullptr;
  BulletTrap* trap_ = nullptr;
  HitReceiver* receiver_ = nullptr;
};

TEST_F(KitTest, TheInputGateStopsZoomFireAndOverlay) {
  GunHandler& gun = Rig();
  bool open = false;
  Kit::SetInputGate([&] { return open; });

  EXPECT_FALSE(gun.TryFire());
  gun.Zoom();
  EXPECT_FALSE(GunHandler::zoomed);
  Input::QueueMouseButton(1, true, {10, 10});
  Frames(1);
  EXPECT_FALSE(GunHandler::zoomed);
  EXPECT_EQ(Bullets(), 0);
  EXPECT_EQ(gun_->ammo, gun_->magazineSize);

  // Read at each use: opening it lets the very next call through.
  open = true;
  gun.Zoom();
  EXPECT_TRUE(GunHandler::zoomed);
  EXPECT_FLOAT_EQ(gun.GetComponent<Camera>()->fieldOfView, gun_->zoomFov[0]);
  EXPECT_TRUE(gun.TryFire());
  EXPECT_EQ(Bullets(), 1);
  FlyOut();
  while (gun.state() != GunState::kReady) Frames(1);

  // An interstitial on show takes the input before the kit sees it, with the
  // gate open: no shot and no turn, and nothing left over for after it.
  AdsSdk::Reset();
  AdsConfig ads;
  ads.latencyMs = 0;
  ads.initLatencyMs = 0;
  AdsSdk::Configure(ads);
  AdsSdk::TakeInputWhileShown();
  InterstitialAd ad("kit-test-interstitial");
  ad.LoadAd(AdRequest::Builder().Build());
  for (int i = 0; i < 5000 && !ad.IsLoaded(); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(ad.IsLoaded());
  const auto tap = [&](int pointer, Vector2 at) {
    Input::QueuePointer({pointer, PointerPhase::kDown, at});
    Frames(1);
    Input::QueuePointer({pointer, PointerPhase::kUp, at});
    Frames(1);
  };
  const float perPixel = world_.FindObjectOfType<FPSController>()->DegreesPerPixel();
  const int ammo = gun_->ammo;
  // A finger is down on the view when the ad opens, and drags on under it.
  Input::QueuePointer({0, PointerPhase::kDown, {400, 300}});
  Frames(1);
  const float yaw = FPSController::yaw;
  const float pitch = FPSController::pitch;
  ad.Show();
  ASSERT_TRUE(AdsSdk::OverlayShown());
  Input::QueuePointer({0, PointerPhase::kMove, {500, 260}});
  Frames(1);
  Input::QueuePointer({0, PointerPhase::kUp, {500, 260}});
  tap(1, {300, 300});
  Input::QueueKey("space", true);
  Input::QueueAction(InputAction::kFire, true);
  Input::QueueLook({1, 0});
  Frames(2);
  Input::QueueKey("space", false);
  Input::QueueAction(InputAction::kFire, false);
  Input::QueueLook({0, 0});
  Frames(1);
  EXPECT_EQ(Bullets(), 0);
  EXPECT_EQ(gun_->ammo, ammo);
  EXPECT_FLOAT_EQ(FPSController::yaw, yaw);
  EXPECT_FLOAT_EQ(FPSController::pitch, pitch);

  // Its close control, tapped through the same input, ends it. Nothing is
  // left of the finger the ad took: a tap fires where it lands and a drag
  // turns by its own length.
  const AdsSdk::CloseControl close = AdsSdk::CloseControlOn(Screen::width(), Screen::height());
  tap(0, {close.x + close.size / 2, close.y + close.size / 2});
  ASSERT_FALSE(AdsSdk::OverlayShown());
  EXPECT_EQ(Bullets(), 0) << "the tap that closed the ad is not a shot";
  EXPECT_FLOAT_EQ(FPSController::yaw, yaw);
  tap(0, {200, 400});
  EXPECT_EQ(Bullets(), 1);
  EXPECT_FLOAT_EQ(FPSController::yaw, yaw) << "a tap does not turn";
  Input::QueuePointer({0, PointerPhase::kDown, {600, 200}});
  Frames(1);
  Input::QueuePointer({0, PointerPhase::kMove, {630, 200}});
  Input::QueuePointer({0, PointerPhase::kUp, {630, 200}});
  Frames(1);
  EXPECT_NEAR(FPSController::yaw, yaw + 30 * perPixel, 1e-4f);
  Input::SetModalCapture(nullptr);
  AdsSdk::Reset();
}

TEST_F(KitTest, SoundsFollowTheSoundSwitchAtTheMomentTheyStart) {
  GunHandler& gun = Rig();
  gun_->boltEndSound = &Clip("bolt");
  gun_->boltSeconds = 0.5f;
  int sfx = 1;
  // Asked whenever a sound is about to start. The first shot plays "bang"; after the switch goes
  // off, neither the bolt's end nor the second shot adds to the counts, though the gun itself
  // keeps working.
  Kit::SetSoundGate([&] { return sfx == 1; });

  ASSERT_TRUE(gun.TryFire());
  EXPECT_EQ(Audio::OneShotsPlayed("bang"), 1);
  sfx = 0;  // switched off mid-cycle: the bolt's end stays silent
  for (int i = 0; i < 60; ++i) Frames(1);
  EXPECT_EQ(gun.state(), GunState::kReady);
  EXPECT_EQ(Audio::OneShotsPlayed("bolt"), 0);
  ASSERT_TRUE(gun.TryFire());
  EXPECT_EQ(Audio::OneShotsPlayed("bang"), 1);
}

TEST_F(KitTest, BoltThenReloadAfterTheLastRound) {
  GunHandler& gun = Rig();
  gun_->magazineSize = gun_->ammo = 2;
  gun_->boltSeconds = 0.5f;
  gun_->reloadSeconds = 1;

  ASSERT_TRUE(gun.TryFire());
  EXPECT_EQ(gun.state(), GunState::kBolting);
  EXPECT_FALSE(gun.TryFire());  // still cycling
  for (int i = 0; i < 45; ++i) Frames(1);
  ASSERT_TRUE(gun.TryFire());
  EXPECT_EQ(gun_->ammo, 0);
  // The last round still goes through its bolt cycle, and only then does the reload begin without
  // being asked. These 45 frames outlast the 0.5 s bolt but not the bolt and the 1 s reload
  // together; the 65 after them finish the reload.
  for (int i = 0; i < 45; ++i) Frames(1);
  EXPECT_EQ(gun.state(), GunState::kReloading);
  for (int i = 0; i < 65; ++i) Frames(1);
  EXPECT_EQ(gun.state(), GunState::kReady);
  EXPECT_EQ(gun_->ammo, 2);

  // Switched off mid-reload, the gun comes back loaded, not jammed.
  gun_->ammo = 0;
  gun.Reload();
  // No frame runs between the two calls, so the reload is settled by the switching itself and not
  // by time passing.
  gun.gameObject().SetActive(false);
  gun.gameObject().SetActive(true);
  EXPECT_EQ(gun.state(), GunState::kReady);
  EXPECT_EQ(gun_->ammo, 2);
}

TEST_F(KitTest, SwayGrowsWithZoomUpToAShareOfTheScopeAndBreathSteadiesIt) {
  GunHandler& gun = Rig();
  gun_->sway = 0.25f;
  gun_->swayPerZoomStep = 1.6f;
  gun_->zoomFov = {24, 12, 6};
  gun.breathSway = 0.15f;
  gun.breathSeconds = 100;  // breath never runs out here

  struct Row {
    int zoomStep;
    bool breath;
    float amplitude;  // degrees
  };
  // Steps 2 and 3 would grow past the cap, a share of their 12 and 6 degrees.
  const Row rows[] = {
      {0, false, 0.25f},
      {1, false, 0.4f},
      {2, false, 12 * GunHandler::kMaxSwayShare},
      {3, false, 6 * GunHandler::kMaxSwayShare},
      {0, true, 0.0375f},
      {1, true, 0.06f},
      {2, true, 12 * GunHandler::kMaxSwayShare * 0.15f},
      {3, true, 6 * GunHandler::kMaxSwayShare * 0.15f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("zoom step " + std::to_string(row.zoomStep) + (row.breath ? " holding breath" : ""));
    GunHandler::zoomed = true;
    for (int i = 0; i < 4; ++i) gun.ZoomOut();
    for (int i = 0; i < row.zoomStep; ++i) gun.ZoomIn();
    ASSERT_EQ(gun.zoomStep(), row.zoomStep);
    EXPECT_NEAR(gun.SwayAmplitude(row.zoomStep, row.breath), row.amplitude, 1e-4f);
    Input::QueueKey("lshift", row.breath);
    float peak = 0;
    for (int i = 0; i < 300; ++i) {
      Frames(1);
      peak = std::max(peak, std::fabs(gun.SwayOffset().x));
    }
    EXPECT_EQ(gun.breathHeld(), row.breath);
    // What the view does, not just the formula: the reticle drifts by about
    // the amplitude and never past it.
    EXPECT_LE(peak, row.amplitude + 1e-4f);
    EXPECT_GE(peak, row.amplitude * 0.9f);
  }
}

TEST_F(KitTest, BreathRunsOutAndMustBeLetGoToComeBack) {
  GunHandler& gun = Rig();
  gun.breathSeconds = 1;
  gun.breathRecover = 1;
  Input::QueueKey("lshift", true);
  Frames(30);
  EXPECT_TRUE(gun.breathHeld());
  Frames(40);
  EXPECT_FALSE(gun.breathHeld());  // spent, though the key is still down
  // The sway comes back over a while, not in the frame the breath ran out.
  EXPECT_LT(gun.steadiness(), 0.5f);
  EXPECT_GT(gun.steadiness(), gun.breathSway);
  Frames(static_cast<int>(GunHandler::kSwayReturn / kStep) + 1);
  EXPECT_FLOAT_EQ(gun.steadiness(), 1);
  Input::QueueKey("lshift", false);
  Frames(70);
  Input::QueueKey("lshift", true);
  Frames(1);
  EXPECT_TRUE(gun.breathHeld());
}

TEST_F(KitTest, BulletsEnterAThinTriggerOnceAndStopAtTheWall) {
  const float speeds[] = {60, 250, 600, 1000};
  for (float speed : speeds) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    Range(30, 60);
    GameObject& bullet = Bullet::Spawn({0, 1.6f, 0}, {0, 0, speed}, nullptr).gameObject();
    // Becomes empty once the object is destroyed, whereas the plain reference would dangle after
    // FlyOut.
    Ref<GameObject> alive(&bullet);
    FlyOut();
    EXPECT_FALSE(alive);
    EXPECT_EQ(trap_->enters, 1);
    EXPECT_EQ(receiver_->hits(), 1);
    world_.Destroy(trap_->gameObject());
    world_.Destroy(receiver_->gameObject());
    // Lets the destroyed gate and wall go before Range builds the next pair in the same places.
    Frames(1);
  }
}

TEST_F(KitTest, BulletsFallWithGravityOverTheirFlight) {
  // Both obstacles end well below the flight: the gate's top is at y 11.6 and the wall's at 20,
  // while the bullet starts at 50. It therefore falls freely, and the reference to it stays good
  // for the whole loop.
  Range(5, 100);
  Bullet& bullet = Bullet::Spawn({0, 50, 0}, {0, 0, 100}, nullptr);
  float lastY = 50;
  for (int i = 0; i < 25; ++i) {
    Frames(1);
    lastY = bullet.transform().position().y;
  }
  // Half a second at 100 units/s falls about g t^2 / 2.
  const float t = bullet.travelled() / 100;
  EXPECT_NEAR(50 - lastY, 0.5f * 9.81f * t * t, 0.15f);
  EXPECT_LT(bullet.velocity.y, 0);
}

// A bullet takes distance / speed to get anywhere, so a crow on the wing
// must be led; and the wind carries it kWindPush x wind x t^2 / 2 on the
// way, nothing in calm air, whichever way it blows.
TEST_F(KitTest, BulletsTakeTheirTimeAndTheWindCarriesThemByItsPush) {
  struct Case {
    float speed = 0;
    Vector3 wind;
  };
  const Case cases[] = {{300, {0, 0, 0}}, {300, {3, 0, 0}}, {420, {-5, 0, 0}}, {600, {2, 0, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + ", wind x " + std::to_string(c.wind.x));
    Range(60, 200);
    Kit::SetWind(c.wind);
    const float start = Time::time;
    Bullet& bullet = Bullet::Spawn({0, 1.6f, 0}, {0, 0, c.speed}, nullptr);
    bullet.gravityScale = 0;
    EXPECT_EQ(bullet.wind, c.wind);
    FlyOut();
    ASSERT_EQ(trap_->enters, 1);
    const float t = trap_->enteredAt - start;
    // Within a physics step of the true time of flight.
    EXPECT_NEAR(t, 60 / c.speed, Time::fixedDeltaTime + 1.5f * static_cast<float>(kStep));
    // Its drift at the gate, across the line of fire, against the rule
    // for the time it really took to get there.
    const float across = trap_->enteredWhere.x;
    const float flown = (trap_->enteredWhere.z) / c.speed;
    EXPECT_NEAR(across, 0.5f * Kit::kWindPush * c.wind.x * flown * (flown + Time::fixedDeltaTime), 0.02f);
    if (c.wind == Vector3::Zero()) EXPECT_EQ(across, 0);
    world_.Destroy(trap_->gameObject());
    world_.Destroy(receiver_->gameObject());
    Frames(1);
  }
  // A bullet fired once the air is calm again flies straight.
  Kit::ClearWind();
  EXPECT_EQ(Bullet::Spawn({0, 50, 0}, {0, 0, 300}, nullptr).wind, Vector3::Zero());
  EXPECT_FALSE(Kit::WindShown());
}

// In a wind that would carry a straight shot well clear of it, the lead
// still puts the bullet on a small moving target, and the scope's cue
// reads the wind's strength.
TEST_F(KitTest, TheLeadAllowsForTheWindAndTheScopeShowsIt) {
  GunHandler& handler = Rig();
  gun_->muzzleSpeed = 200;
  GameObject& target = Make("Runner");
  target.SetActive(false);
  target.transform().SetPosition({-6, 1.6f, 60});
  Shape<SphereCollider>(target, false).radius = 0.3f;
  auto& hits = target.AddComponent<HitReceiver>();
  target.AddComponent<Slide>().speed = 5;
  target.SetActive(true);
  // 0.3 s of flight: a straight shot would land over 2 m downwind.
  Kit::SetWind({-6, 0, 0});
  handler.Zoom();
  Frames(1);
  EXPECT_EQ(handler.windCue, "6.0 m/s");
  EXPECT_GT(handler.TouchButtons(1280, 720).wind.width, 0);

  DriveHost host{[this] { Frames(1); }, kStep, nullptr};
  const DriveRun run = RunDriveScript("shoot #Runner\n", host);
  EXPECT_EQ(run.status, 0) << run.lines.front();
  EXPECT_EQ(hits.hits(), 1);

  // Calm air reads 0; no wind set, no cue; the scope down, none either.
  Kit::SetWind(Vector3::Zero());
  Frames(1);
  EXPECT_EQ(handler.windCue, "0 m/s");
  Kit::ClearWind();
  Frames(1);
  EXPECT_EQ(handler.windCue, "");
  EXPECT_EQ(handler.TouchButtons(1280, 720).wind.width, 0);
  Kit::SetWind({1, 0, 0});
  handler.Zoom();
  Frames(1);
  EXPECT_EQ(handler.windCue, "");
}

TEST_F(KitTest, DestroyingTheBulletInsideItsTriggerHookIsSafe) {
  Range(20, 60);
  // The hook removes the bullet in the middle of its own step. The step must then stop: a single
  // entry is counted, and the wall behind the gate is never hit.
  trap_->destroyBullet = true;
  Bullet::Spawn({0, 1.6f, 0}, {0, 0, 800}, nullptr);
  FlyOut();
  EXPECT_EQ(trap_->enters, 1);
  EXPECT_EQ(receiver_->hits(), 0);  // gone before it got there
}

TEST_F(KitTest, DamageBelowOneHitPointIsIgnored) {
  GameObject& crow = Make("Crow");
  auto& damage = crow.AddComponent<Damage>();
  damage.hp = 1;
  // Takes hp from 1 to 0 and records the push. The second call finds hp below 1 and returns early,
  // so neither hp nor velocity changes even with 10000 damage.
  damage.ApplyDamage(1, {0, 0, 70}, 5);
  EXPECT_EQ(damage.hp, 0);
  EXPECT_EQ(damage.velocity, (Vector3{0, 0, 70}));
  damage.ApplyDamage(10000, {0, 3, 0}, 0);
  EXPECT_EQ(damage.hp, 0);
  EXPECT_EQ(damage.velocity, (Vector3{0, 0, 70}));
}

TEST_F(KitTest, ADeadIndexOutsideTheListKeepsTheBodyAndPushesNothing) {
  // With three entries the valid indices are 0 to 2, so these lie just below, just past and far
  // past the list. The damage still counts, 2 - 10000 = -9998, but the renderer stays on because
  // no body takes its place.
  for (int index : {-1, 3, 99}) {
    SCOPED_TRACE("dead index " + std::to_string(index));
    GameObject& crow = Make("Crow");
    auto& look = crow.AddComponent<MeshRenderer>();
    auto& damage = crow.AddComponent<Damage>();
    damage.hp = 2;
    damage.deadBodies.resize(3);  // none set: nothing to make either way
    const size_t objects = world_.ObjectCount();
    damage.ApplyDamage(10000, {0, 0, 40}, index);
    EXPECT_EQ(damage.hp, -9998);
    EXPECT_EQ(damage.deadBody(), nullptr);
    EXPECT_TRUE(look.enabled());
    EXPECT_EQ(world_.ObjectCount(), objects);
  }
}

TEST_F(KitTest, LookResetsToTheRigAndStaysWithinItsLimits) {
  Rig();
  auto& look = *world_.FindObjectOfType<FPSController>();
  // Turns the rig so that it faces +x. After ResetLook the next frame must still look that way:
  // yaw and pitch start again from 0 relative to the rig's rotation, and do not turn it back to
  // +z.
  look.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  FPSController::yaw = 30;
  FPSController::savedPitch = 5;
  look.ResetLook();
  EXPECT_EQ(FPSController::yaw, 0);
  EXPECT_EQ(FPSController::savedPitch, 0);
  Frames(1);
  EXPECT_TRUE(Approximately(look.transform().forward(), Vector3::Right(), 1e-4f));

  // A long upward drag stops at the pitch limit.
  Input::QueuePointer({0, PointerPhase::kDown, {400, 300}});
  Frames(1);
  // 20 px right and 3300 px up. The pitch hits its limit while the yaw still gets the full 20 px,
  // so one axis being clamped does not hold back the other.
  Input::QueuePointer({0, PointerPhase::kMove, {420, -3000}});
  Frames(1);
  EXPECT_FLOAT_EQ(FPSController::pitch, look.maxPitch);
  EXPECT_NEAR(FPSController::yaw, 20 * look.sensitivity, 1e-4f);
}

TEST_F(KitTest, ADragTurnsByTheSensitivityOfTheViewInUse) {
  Rig();
  auto& look = *world_.FindObjectOfType<FPSController>();
  look.sensitivity = 0.2f;
  look.scopeSensitivity = 0.05f;
  // The screen spans tan(fov / 2): a pixel moves the picture by the same
  // share of the screen in the scope as in the open view.
  const float half = Mathf::kDeg2Rad / 2;
  const float scopeShare =
      std::tan(gun_->zoomFov[0] * half) / std::tan(world_.FindObjectOfType<GunHandler>()->baseFov * half);
  struct Case {
    const char* name;
    bool scoped;
    bool invert;
    float perPixel;
  };
  const Case cases[] = {
      {"open view", false, false, 0.2f},
      {"open view, inverted", false, true, 0.2f},
      {"scope, narrowed by its step", true, false, 0.05f * scopeShare},
      {"scope, inverted", true, true, 0.05f * scopeShare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    look.ResetLook();
    look.invertY = c.invert;
    GunHandler::zoomed = c.scoped;
    EXPECT_FLOAT_EQ(look.DegreesPerPixel(), c.perPixel);
    // 100 px right and 40 px up (screen y grows downwards).
    Input::QueuePointer({0, PointerPhase::kDown, {400, 300}});
    Frames(1);
    Input::QueuePointer({0, PointerPhase::kMove, {500, 260}});
    Input::QueuePointer({0, PointerPhase::kUp, {500, 260}});
    Frames(1);
    EXPECT_NEAR(FPSController::yaw, 100 * c.perPixel, 1e-4f);
    EXPECT_NEAR(FPSController::pitch, (c.invert ? -40 : 40) * c.perPixel, 1e-4f);
  }
}

TEST_F(KitTest, HoldToScopeFollowsTheHeldControlsAndTheLayoutMirrors) {
  Screen::SetSize(1280, 720);
  GunHandler& gun = Rig();
  const Rect scope = gun.TouchButtons(1280, 720).scope;

  // Toggle mode: a press turns it on and it stays after the release.
  Input::QueueMouseButton(1, true, {10, 10});
  Frames(1);
  Input::QueueMouseButton(1, false, {10, 10});
  Frames(1);
  EXPECT_TRUE(GunHandler::zoomed);
  // Zoom() toggles, so this lowers the scope again and hold mode starts from the plain view.
  gun.Zoom();

  // Hold mode: up while the right button or the scope button is held.
  gun.holdToScope = true;
  Input::QueueMouseButton(1, true, {10, 10});
  Frames(1);
  EXPECT_TRUE(GunHandler::zoomed);
  Input::QueueMouseButton(1, false, {10, 10});
  Frames(1);
  EXPECT_FALSE(GunHandler::zoomed);
  Input::QueuePointer({3, PointerPhase::kDown, scope.center()});
  // The second frame would reveal a shot fired by a press that is still being held.
  Frames(2);
  EXPECT_TRUE(GunHandler::zoomed);
  EXPECT_EQ(Bullets(), 0) << "a press on the scope button is not a shot";
  Input::QueuePointer({3, PointerPhase::kUp, scope.center()});
  Frames(1);
  EXPECT_FALSE(GunHandler::zoomed);
  EXPECT_EQ(Bullets(), 0);

  // Left-handed: every button in the mirror image of its place.
  const GunHandler::TouchLayout right = gun.TouchButtons(1280, 720);
  gun.leftHanded = true;
  const GunHandler::TouchLayout left = gun.TouchButtons(1280, 720);
  for (const auto& [r, l] : {std::pair{right.fire, left.fire}, std::pair{right.scope, left.scope},
                             std::pair{right.breath, left.breath}, std::pair{right.reload, left.reload}}) {
    // The mirrored left edge is the width minus the old right edge: a button at x 1100, 120 wide,
    // would move to 1280 - 1100 - 120 = 60.
    EXPECT_FLOAT_EQ(l.x, 1280 - r.x - r.width);
    EXPECT_FLOAT_EQ(l.y, r.y);
    EXPECT_GE(l.height, 48);
  }
  EXPECT_LT(left.fire.center().x, 640);
  // The held scope button moved with the layout.
  Input::QueuePointer({3, PointerPhase::kDown, left.scope.center()});
  Frames(1);
  EXPECT_TRUE(GunHandler::zoomed);
  Input::QueuePointer({3, PointerPhase::kUp, left.scope.center()});
  Frames(1);
  EXPECT_FALSE(GunHandler::zoomed);
}

TEST_F(KitTest, AShotLeadsAMovingTarget) {
  Rig();
  gun_->muzzleSpeed = 200;
  GameObject& target = Make("Runner");
  target.SetActive(false);
  // The runner is about 60.3 away, so a bullet at 200 units/s needs 0.3 s, in which the runner
  // covers 2.4 units. That is six times its radius of 0.4, so a shot at its present place would
  // miss.
  target.transform().SetPosition({-6, 1.6f, 60});
  Shape<SphereCollider>(target, false).radius = 0.4f;
  auto& hits = target.AddComponent<HitReceiver>();
  target.AddComponent<Slide>().speed = 8;
  target.SetActive(true);

  DriveHost host{[this] { Frames(1); }, kStep, nullptr};
  const DriveRun run = RunDriveScript("shoot #Runner\n", host);
  EXPECT_EQ(run.status, 0) << run.lines.front();
  EXPECT_EQ(hits.hits(), 1);
  EXPECT_EQ(gun_->ammo, gun_->magazineSize - 1);
}

TEST_F(KitTest, KillAllShootsUntilNoTargetIsLeft) {
  Rig();
  std::vector<Damage*> targets;
  for (float x : {-8.0f, 0.0f, 8.0f}) targets.push_back(&Target({x, 1.6f, 50}));
  targets[1]->hp = 2;  // takes two shots

  DriveHost host{[this] { Frames(1); }, kStep, nullptr};
  const DriveRun run = RunDriveScript("kill-all\n", host);
  EXPECT_EQ(run.status, 0) << run.lines.front();
  for (const Damage* d : targets) EXPECT_LT(d->hp, 1);
  EXPECT_EQ(gun_->ammo, gun_->magazineSize - 4);  // four shots, none wasted

  // Nothing it can hit: a failed line once the bound of shots is spent.
  Kit::SetTargetFinder([this] { return std::vector<GameObject*>{world_.Find("Player")}; });
  const DriveRun hopeless = RunDriveScript("kill-all\n", host);
  EXPECT_EQ(hopeless.status, 1);
  EXPECT_THAT(hopeless.lines.front(), ::testing::HasSubstr("kill-all: 1 live targets left after 12 shots"));
}

TEST_F(KitTest, KillAllNeverShowsTheShotsInSlowMotion) {
  GunHandler& handler = Rig();
  gun_->boltSeconds = 0.01f;
  GameObject& cam = Make("ActionCam");
  cam.AddComponent<Camera>().SetEnabled(false);
  ActionCamera& action = cam.AddComponent<ActionCamera>();
  handler.actionCamera = &action;
  handler.actionChance = 1;
  handler.actionMinDistance = 20;
  for (float x : {-4.0f, 4.0f, 0.0f}) Target({x, 1.6f, 40});
  // The first by `shoot`, which may slow down like a player's shot; the rest
  // by kill-all, which leaves the clock at the normal scale at once.
  DriveHost host{[this] { Frames(1); }, kStep, nullptr};
  const DriveRun run = RunDriveScript("shoot\nkill-all\n", host);
  EXPECT_EQ(run.status, 0) << run.lines.front();
  EXPECT_TRUE(Kit::LiveTargets().empty());
  EXPECT_FALSE(action.following());
  EXPECT_FALSE(cam.GetComponent<Camera>()->enabled());
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST_F(KitTest, ShootAndKillAllFailALineOnATargetWithNoPlaceToAimAt) {
  Rig();
  const float inf = std::numeric_limits<float>::infinity();
  GameObject& lost = Make("Lost");
  lost.transform().SetPosition({inf, 1.6f, 40});
  struct Case {
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {"kill-all\n", "kill-all: 1 live targets left, none where a shot can be aimed"},
      {"shoot\n", "shoot: no live target where a shot can be aimed"},
      {"shoot #Lost\n", "shoot: Lost is where no shot can be aimed"},
  };
  Kit::SetTargetFinder([&] { return std::vector<GameObject*>{&lost}; });
  DriveHost host{[this] { Frames(1); }, kStep, nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const DriveRun run = RunDriveScript(c.script, host);
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_THAT(run.lines.front(), ::testing::HasSubstr(c.says));
  }
  EXPECT_EQ(gun_->ammo, gun_->magazineSize);
}

TEST_F(KitTest, SlowMotionEndsOnATapAndLeavesAPauseAlone) {
  GameObject& rig = Make("ActionCam");
  rig.AddComponent<Camera>().SetEnabled(false);
  auto& action = rig.AddComponent<ActionCamera>();
  // A fixed index makes PickPreset repeatable, so the preset read here is the one Follow uses
  // below.
  action.presetIndex = 1;
  const ActionPreset preset = action.PickPreset();
  EXPECT_EQ(preset.name, action.presetNames[1]);

  for (bool pausedMeanwhile : {false, true}) {
    SCOPED_TRACE(pausedMeanwhile ? "paused meanwhile" : "plain");
    Bullet& bullet = Bullet::Spawn({0, 1, 0}, {0, 0, 300}, nullptr);
    action.Follow(bullet);
    EXPECT_TRUE(action.following());
    EXPECT_FLOAT_EQ(Time::timeScale, preset.timeScale);
    EXPECT_TRUE(rig.GetComponent<Camera>()->enabled());
    // The camera must put its slow motion back on the following frames, yet the 0 of a pause below
    // must survive the end of the shot. Ending restores 1 only when the game was not paused
    // meanwhile.
    Time::timeScale = 1;  // a game's per-frame "normal speed"
    Frames(2);
    EXPECT_FLOAT_EQ(Time::timeScale, preset.timeScale);
    if (pausedMeanwhile) Time::timeScale = 0;
    Input::QueuePointer({0, PointerPhase::kDown, {5, 5}});
    Frames(1);
    EXPECT_FALSE(action.following());
    EXPECT_FALSE(rig.GetComponent<Camera>()->enabled());
    EXPECT_FLOAT_EQ(Time::timeScale, pausedMeanwhile ? 0.0f : 1.0f);
    Input::QueuePointer({0, PointerPhase::kUp, {5, 5}});
    // Time has to run again, or the bullet would hang in the air until FlyOut gives up.
    Time::timeScale = 1;
    FlyOut();
  }
}

TEST_F(KitTest, TheHitMarkerShowsForAHitReceiverOnlyAndFades) {
  GunHandler& handler = Rig();
  gun_->boltSeconds = 0.01f;
  struct Case {
    const char* name;
    bool receiver;  // the wall in the line of fire takes hits
    bool wall;      // anything in the line of fire at all
    bool marker;
  };
  const Case cases[] = {
      {"a hit receiver", true, true, true},
      {"a plain wall", false, true, false},
      {"open sky", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& wall = Make("Wall");
    wall.SetActive(false);
    // The open sky case puts the wall at z -40, behind the shooter, so nothing lies in the line of
    // fire.
    wall.transform().SetPosition({0, 1.6f, c.wall ? 40.0f : -40.0f});
    Shape<BoxCollider>(wall, false).size = {10, 10, 0.5f};
    if (c.receiver) wall.AddComponent<HitReceiver>();
    wall.SetActive(true);
    while (handler.state() != GunState::kReady) Frames(1);
    ASSERT_TRUE(handler.TryFire());
    FlyOut();
    EXPECT_EQ(handler.hitMarkerLeft() > 0, c.marker);
    // The division is cut to whole frames, so two more make sure the marker's time has passed. It
    // must then read exactly 0, not a small negative rest.
    Frames(static_cast<int>(handler.hitMarkerSeconds / kStep) + 2);
    EXPECT_EQ(handler.hitMarkerLeft(), 0);
    world_.Destroy(wall);
    Frames(1);
  }
}

TEST_F(KitTest, SlowMotionFollowsAShotThatHeadsForAHitReceiver) {
  GunHandler& handler = Rig();
  gun_->boltSeconds = 0.01f;
  GameObject& cam = Make("ActionCam");
  cam.AddComponent<Camera>().SetEnabled(false);
  handler.actionCamera = &cam.AddComponent<ActionCamera>();
  // Certain to follow whenever the shot qualifies, which takes chance out of the cases.
  handler.actionChance = 1;
  handler.actionMinDistance = 20;
  struct Case {
    const char* name;
    float at;          // distance of the receiver
    bool shell;        // a trigger box round it, as round a crow
    bool wallInFront;  // a solid collider before it
    bool follows;
  };
  const Case cases[] = {
      {"a bare receiver", 30, false, false, true},
      {"a receiver inside a trigger", 30, true, false, true},
      {"nearer than the least distance", 10, true, false, false},
      {"behind a wall", 30, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> made;
    // Builds each box inactive and records it, so that colliders, parent and receiver are complete
    // before the loop below switches them on, the shell ahead of the target inside it.
    const auto box = [&](const char* name, float z, float side, bool trigger, GameObject* parent) -> GameObject& {
      GameObject& obj = Make(name, parent);
      obj.SetActive(false);
      obj.transform().SetPosition({0, 1.6f, z});
      Shape<BoxCollider>(obj, trigger).size = Vector3::One() * side;
      made.push_back(&obj);
      return obj;
    };
    GameObject* shell = c.shell ? &box("Shell", c.at, 1, true, nullptr) : nullptr;
    box("Target", c.at, 0.3f, false, shell).AddComponent<HitReceiver>();
    // Halfway along the line, z 15 for a target at 30, and wider than the target. A solid collider
    // in front rules out the slow motion, while the trigger shell round the target does not.
    if (c.wallInFront) box("Wall", c.at / 2, 2, false, nullptr);
    for (GameObject* obj : made) obj->SetActive(true);
    Frames(1);
    while (handler.state() != GunState::kReady) Frames(1);
    ASSERT_TRUE(handler.TryFire());
    // Checked before any frame runs: whether to follow is decided as the shot is fired, not when
    // it lands.
    EXPECT_EQ(handler.actionCamera->following(), c.follows);
    handler.actionCamera->Skip();
    FlyOut();
    for (GameObject* obj : made) {
      // Roots only. The target goes with its shell, and destroying it separately would hit the
      // same object twice.
      if (obj->transform().parent() == nullptr) world_.Destroy(*obj);
    }
    Frames(1);
  }
}

TEST_F(KitTest, APressOnTheViewFiresOnlyWhenShortAndStillAtAnyZoomAndSize) {
  GunHandler& handler = Rig();
  gun_->boltSeconds = 0.01f;
  struct Case {
    const char* name;
    float travel;   // pixels, the farthest the press strays
    float seconds;  // held for
    bool fires;
  };
  const Case cases[] = {
      {"a still tap", 0, 0.05f, true},        {"a tap that shakes by 3 px", 3, 0.1f, true},
      {"a 5 px correction", 5, 0.1f, false},  {"a 5 px correction that comes back", 5, 0.1f, false},
      {"a long still press", 0, 0.4f, false}, {"a press just inside the time", 0, 0.2f, true},
  };
  const Vector2 sizes[] = {{1280, 720}, {800, 480}, {2400, 1080}};
  for (const Vector2 size : sizes) {
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    for (int step : {0, 3}) {
      while (handler.zoomStep() > step) handler.ZoomOut();
      while (handler.zoomStep() < step) handler.ZoomIn();
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at zoom step " + std::to_string(step) + ", " +
                     std::to_string(static_cast<int>(size.x)) + " wide");
        while (handler.state() != GunState::kReady) Frames(1);
        gun_->ammo = gun_->magazineSize;
        const Vector2 at{size.x * 0.4f, size.y * 0.4f};
        const bool back = std::string_view(c.name).ends_with("comes back");
        const int frames = std::max(1, static_cast<int>(std::lround(c.seconds / kStep)));
        Input::QueuePointer({0, PointerPhase::kDown, at});
        Frames(1);
        for (int i = 1; i < frames; ++i) {
          const float share = static_cast<float>(i) / static_cast<float>(frames);
          const float dx = back ? c.travel * (1 - std::fabs(2 * share - 1)) : c.travel * share;
          Input::QueuePointer({0, PointerPhase::kMove, at + Vector2{dx, 0}});
          Frames(1);
        }
        Input::QueuePointer({0, PointerPhase::kUp, at + Vector2{back ? 0 : c.travel, 0}});
        Frames(1);
        EXPECT_EQ(gun_->ammo, gun_->magazineSize - (c.fires ? 1 : 0));
        FlyOut();
      }
    }
  }
  Screen::SetSize(1280, 720);
}

TEST_F(KitTest, TwoFingersSpreadingOrClosingStepTheZoomAndNeverFire) {
  GunHandler& handler = Rig();
  gun_->boltSeconds = 0.01f;
  struct Case {
    const char* name;
    int startStep;                 // 0: scope down
    std::vector<float> spans;      // finger spread, pixels, a frame each
    bool secondStill;              // the second finger only taps
    int step;
    int shots;
  };
  const Case cases[] = {
      {"spread a little", 0, {100, 125}, false, 0, 0},
      {"spread: the scope comes up", 0, {100, 140}, false, 1, 0},
      {"spread on: one step each time", 0, {100, 140, 200}, false, 2, 0},
      {"close: a step down", 3, {200, 140}, false, 2, 0},
      {"close on: the scope goes down", 1, {200, 100}, false, 0, 0},
      {"a tap while the other finger looks", 0, {100, 140}, true, 0, 1},
  };
  const Vector2 centre{400, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (handler.zoomStep() > c.startStep) handler.ZoomOut();
    while (handler.zoomStep() < c.startStep) handler.ZoomIn();
    while (handler.state() != GunState::kReady) Frames(1);
    const int ammo = gun_->ammo;
    // Places the fingers half the span to either side of the centre: a span of 100 puts them at x
    // 350 and 450. With secondStill the second finger stays at 450 while the first one moves, so
    // it counts as a tap and fires one shot.
    const auto fingers = [&](float span, PointerPhase phase) {
      Input::QueuePointer({0, phase, centre - Vector2{span / 2, 0}});
      Input::QueuePointer({1, phase, c.secondStill ? centre + Vector2{50, 0} : centre + Vector2{span / 2, 0}});
      Frames(1);
    };
    fingers(c.spans.front(), PointerPhase::kDown);
    for (size_t i = 1; i < c.spans.size(); ++i) fingers(c.spans[i], PointerPhase::kMove);
    fingers(c.spans.back(), PointerPhase::kUp);
    EXPECT_EQ(handler.zoomStep(), c.step);
    EXPECT_EQ(ammo - gun_->ammo, c.shots);
    FlyOut();
  }
}

TEST_F(KitTest, AMissThrowsUpWhatItStruckBigEnoughToSeeFromWhereThePlayerStands) {
  GunHandler& handler = Rig();
  handler.gameObject().SetTag("MainCamera");
  gun_->impactSound = &Clip("thud");
  // The looks the content gives the impacts, stood in for here.
  if (Assets::Find<Mesh>("puff") == nullptr) Assets::Make<Mesh>("puff");
  for (const char* name : {"impact_dust", "impact_wood_dust", "impact_stone_dust"}) {
    if (Assets::Find<Material>(name) == nullptr) Assets::Make<Material>(name);
  }
  struct Case {
    const char* name;
    const char* kind;      // the wall's ImpactSurface; null: none
    const char* ownSound;  // the surface's own sound; null: none
    float distance;
    const char* surface;  // what the effect says it struck
    const char* sound;    // what it plays
  };
  const Case cases[] = {
      {"bare ground, close", nullptr, nullptr, 20, "dust", "thud"},
      {"bare ground, far", nullptr, nullptr, 120, "dust", "thud"},
      {"a fence post with its own knock", "wood", "knock", 40, "wood", "knock"},
      {"a rock", "stone", "crack", 60, "stone", "crack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (handler.state() != GunState::kReady) Frames(1);
    GameObject& wall = Make("Wall");
    wall.SetActive(false);
    wall.transform().SetPosition({0, 1.6f, c.distance});
    Shape<BoxCollider>(wall, false).size = {10, 10, 0.5f};
    if (c.kind != nullptr) {
      auto& surface = wall.AddComponent<ImpactSurface>();
      surface.kind = c.kind;
      if (c.ownSound != nullptr) surface.sound = &Clip(c.ownSound);
    }
    wall.SetActive(true);
    const int played = Audio::OneShotsPlayed(c.sound);
    ASSERT_TRUE(handler.TryFire());
    FlyOut();
    Frames(1);
    auto* effect = world_.FindObjectOfType<ImpactEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->surface, c.surface);
    EXPECT_EQ(Audio::OneShotsPlayed(c.sound), played + 1);
    // Its puffs cover at least visibleDegrees of the view at any distance.
    ASSERT_GT(effect->puffs, 0);
    Frames(static_cast<int>(0.3f / kStep));
    const Transform* puff = effect->transform().GetChild(0);
    EXPECT_EQ(puff->gameObject().name(), "puff");
    const float seen = std::atan2(puff->lossyScale().x, c.distance) * Mathf::kRad2Deg;
    EXPECT_GE(seen, effect->visibleDegrees * 0.95f);
    world_.Destroy(wall);
    world_.Destroy(effect->gameObject());
    Frames(1);
  }
}

TEST_F(KitTest, ImpactSpecksFlyWithTheirLookAndDragAndGoWithTheEffect) {
  struct Case {
    const char* name;
    float drag;
    const Mesh* mesh;
  };
  const Case cases[] = {{"plain specks", 0, &Assets::Make<Mesh>("test_speck")},
                        {"feathers", 3, &Assets::Make<Mesh>("test_feather")}};
  // Filled by the first case and compared in the second, so the plain specks have to come first.
  float plainDrop = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& puff = Make("Puff");
    puff.SetActive(false);
    puff.transform().SetPosition({0, 10, 0});
    auto& effect = puff.AddComponent<ImpactEffect>();
    effect.specks = 5;
    // No launch speed, so the specks move by gravity and drag alone and their drops can be
    // compared.
    effect.speckSpeed = 0;
    effect.drag = c.drag;
    effect.tumble = c.drag > 0 ? 300 : 0;
    effect.lifetime = 1;
    effect.speckMesh = c.mesh;
    Ref<GameObject> alive(&puff);
    // The settings above must be in place before this, since the effect makes its specks as it
    // comes alive.
    puff.SetActive(true);
    Frames(1);
    ASSERT_EQ(puff.transform().childCount(), 5);
    GameObject& speck = puff.transform().GetChild(0)->gameObject();
    Ref<GameObject> speckAlive(&speck);
    ASSERT_NE(speck.GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(speck.GetComponent<MeshRenderer>()->mesh.Get(), c.mesh);
    Frames(static_cast<int>(0.5f / kStep));
    const float drop = 10 - speck.transform().position().y;
    if (c.drag == 0) {
      plainDrop = drop;
    } else {
      EXPECT_LT(drop, plainDrop * 0.75f);  // the air holds feathers up
    }
    // Brings the total to about 1.1 s, past the lifetime of 1. The specks are children of the
    // effect and must go with it.
    Frames(static_cast<int>(0.6f / kStep));
    EXPECT_FALSE(alive);
    EXPECT_FALSE(speckAlive);
  }
}

}  // namespace
}  // namespace rookshot::testing
