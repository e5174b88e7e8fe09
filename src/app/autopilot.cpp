// The autopilot: a player made of queued input events.
//
// Index
//   - Frames and waits: Pilot::Frame, Frames, WaitUntil
//   - Buttons: Pilot::Press (a tap on the centre of a bound button)
//   - Ads: Pilot::DismissAd (a tap on the overlay's close control)
//   - Aim: Pilot::Steer (one frame of finger drag towards the led point)
//   - Shots: Pilot::Engage (steer, tap, watch the bullet)
//   - Levels and runs: Pilot::PlayLevel, Pilot::PlayRun, RunAutopilot
#include "app/autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "app/wiring.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_play_btn_handler.h"
#include "gameplay/patrol_behavior.h"
#include "gameplay/run_stats.h"
#include "platform/ads.h"
#include "platform/game_object.h"
#include "platform/host/event_system.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr int kLevels = 6;
constexpr int kTriesPerLevel = 3;
// Two fingers: one drags the view, the other taps to fire.
constexpr int kDragFinger = 1;
constexpr int kTapFinger = 2;
// A thumb's travel in one frame, in pixels at 720 lines.
constexpr float kMaxStep = 48;
// Real time each paced frame takes at least.
constexpr auto kPacedFrame = std::chrono::microseconds(300);

float WrapDegrees(float angle) { return std::remainder(angle, 360.0f); }

struct LevelResult {
  bool complete = false;
  float timeLeft = 0;
  int shots = 0;
  int hits = 0;
  int crows = 0;
};

class Pilot {
 public:
  Pilot(const AutopilotHost& host, std::ostream& out) : host_(host), out_(out) {}

  // One run from launch; false when a level could not be completed.
  bool PlayRun(int run);

 private:
  // -- Frames and waits ------------------------------------------------------
  void Frame() {
    const auto start = std::chrono::steady_clock::now();
    host_.runFrame();
    ++frames_;
    if (host_.paceFrames) std::this_thread::sleep_until(start + kPacedFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  int FramesFor(double seconds) const { return static_cast<int>(std::ceil(seconds / host_.frameSeconds)); }
  // Frames until `done` holds, at most `seconds` worth of frames.
  template <typename Done>
  bool WaitUntil(Done done, double seconds) {
    for (int left = FramesFor(seconds); !done(); --left) {
      if (left <= 0) return false;
      Frame();
    }
    return true;
  }

  World& world() const { return *host_.world; }
  Vector2 ScreenSize() const { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
  float PixelScale() const { return ScreenSize().y / 720.0f; }

  // -- Buttons -----------------------------------------------------------------
  Button* Bound(const char* type, const char* method, int arg = 0) {
    const std::string text = std::to_string(arg);
    return FindBoundButton(world(), type, method, arg != 0 ? &text : nullptr);
  }
  // Down, a frame, up, a frame: a tap through the input queue.
  void Tap(Vector2 at) {
    Input::QueueMouseButton(0, true, at);
    Frame();
    Input::QueueMouseButton(0, false, at);
    Frame();
  }
  // Waits for the button to show, then taps its centre.
  bool Press(const char* type, const char* method, int arg = 0, double wait = 15) {
    Button* button = nullptr;
    if (!WaitUntil([&] { return (button = Bound(type, method, arg)) != nullptr; }, wait)) {
      std::fprintf(stderr, "autopilot: no %s.%s button showed\n", type, method);
      return false;
    }
    Tap(button->GetComponent<RectTransform>()->ScreenRect().center());
    return true;
  }

  // -- Ads ---------------------------------------------------------------------
  // Taps the close control of an interstitial on show; true when that closed it.
  bool DismissAd() {
    if (!AdsSdk::OverlayShown()) return false;
    const AdsSdk::CloseControl close = AdsSdk::CloseControlOn(Screen::width(), Screen::height());
    Tap({close.x + close.size / 2, close.y + close.size / 2});
    if (!WaitUntil([] { return !AdsSdk::OverlayShown(); }, 2)) return false;
    ++adsClosed_;
    return true;
  }

  // -- Aim ---------------------------------------------------------------------
  // A point of the open view, away from every control, for a finger.
  Vector2 OpenPoint(float fx, float fy) const {
    const Vector2 size = ScreenSize();
    for (const Vector2 nudge : {Vector2{0, 0}, Vector2{0, -0.15f}, Vector2{0.15f, 0}, Vector2{-0.15f, 0}}) {
      const Vector2 p{(fx + nudge.x) * size.x, (fy + nudge.y) * size.y};
      if (!Kit::PointerOnControls(p)) return p;
    }
    return {fx * size.x, fy * size.y};
  }
  void LiftFinger() {
    if (!fingerDown_) return;
    Input::QueuePointer({kDragFinger, PointerPhase::kUp, finger_});
    fingerDown_ = false;
  }
  // Moves the drag finger by `delta` pixels, putting it down first and
  // taking a fresh grip when it would run off the middle of the screen.
  void DragBy(Vector2 delta) {
    const Vector2 size = ScreenSize();
    const Vector2 next = finger_ + delta;
    const bool offside =
        next.x < 0.15f * size.x || next.x > 0.85f * size.x || next.y < 0.15f * size.y || next.y > 0.85f * size.y;
    // A short press let go would read as a tap and fire.
    if (fingerDown_ && offside && Vector2::Distance(grip_, finger_) >= 2 * GunHandler::kTapTravel) LiftFinger();
    if (!fingerDown_) {
      grip_ = finger_ = OpenPoint(0.5f, 0.55f);
      Input::QueuePointer({kDragFinger, PointerPhase::kDown, finger_});
      fingerDown_ = true;
    }
    if (delta == Vector2::Zero()) return;
    finger_ = finger_ + delta;
    Input::QueuePointer({kDragFinger, PointerPhase::kMove, finger_});
  }

  struct Track {
    Ref<GameObject> target;
    Vector3 last;
    Vector3 velocity = Vector3::Zero();
    bool seen = false;
  };
  // Where a crow flying its patrol loop will be `seconds` from now: on at
  // its speed, turning for the next point within arrival distance of each.
  static Vector3 AlongPatrol(const PatrolBehavior& patrol, Vector3 at, float seconds) {
    constexpr float kArrival = 0.5f;
    const size_t n = patrol.patrolPoints.size();
    float left = patrol.patrolWalkSpeed * seconds;
    for (size_t i = static_cast<size_t>(std::max(patrol.pointIndex(), 0)), hops = 0; left > 0 && hops < 2 * n;
         i = (i + 1) % n, ++hops) {
      const Transform* point = patrol.patrolPoints[i].Get();
      if (point == nullptr) break;
      const Vector3 to = point->position() - at;
      const float run = std::max(to.Magnitude() - kArrival, 0.0f);
      if (left <= run) return at + to.Normalized() * left;
      at = at + to.Normalized() * run;
      left -= run;
    }
    return at;
  }
  // The yaw and pitch error (degrees) from the aim now to where a shot must
  // leave to meet the target, with its lead.
  Vector2 AimError(GunHandler& gun, FPSController& look, Track& track) {
    const Vector3 now = Kit::AimPoint(*track.target);
    // The body's own path, not the hit zone, which wing beats and idle
    // animations jiggle.
    const Vector3 body = track.target->transform().position();
    if (track.seen && Time::deltaTime > 0) {
      const Vector3 v = (body - track.last) / Time::deltaTime;
      track.velocity = track.velocity * 0.5f + v * 0.5f;
    }
    track.last = body;
    track.seen = true;
    const Vector3 origin = gun.MuzzlePosition();
    // The shot leaves a frame from now.
    const float wait = static_cast<float>(host_.frameSeconds);
    const auto* patrol = track.target->GetComponent<PatrolBehavior>();
    const bool onLoop = patrol != nullptr && patrol->isActiveAndEnabled() && !patrol->patrolPoints.empty() &&
                        patrol->state() == PatrolBehavior::PatrolBehaviorState::MovingToNextPatrolPoint;
    // A loop's sharp corners defeat a straight lead; its points tell where it turns.
    const Vector3 point =
        onLoop ? Kit::LeadPoint(*gun.CurrentGun(), origin,
                                [&](float t) { return AlongPatrol(*patrol, body, t + wait) + (now - body); })
               : Kit::LeadPoint(*gun.CurrentGun(), origin, now + track.velocity * wait, track.velocity);
    const Vector2 want = look.AnglesFacing((point - origin).Normalized());
    const Vector2 got = look.AnglesFacing(gun.AimDirection());
    return {WrapDegrees(want.x - got.x), want.y - got.y};
  }
  // One frame's drag towards the target; the error left after it, degrees.
  float Steer(GunHandler& gun, FPSController& look, Track& track) {
    const Vector2 error = AimError(gun, look, track);
    const float perPixel = std::max(look.DegreesPerPixel(), 1e-4f);
    // Dragging up looks up unless the view is inverted.
    Vector2 pixels{error.x / perPixel, (look.invertY ? 1.0f : -1.0f) * error.y / perPixel};
    const float step = kMaxStep * PixelScale();
    const float length = pixels.Magnitude();
    if (length > step) pixels = pixels * (step / length);
    DragBy(pixels);
    return std::max(0.0f, error.Magnitude() - pixels.Magnitude() * perPixel);
  }
  // Whether the look can reach the target within its limits.
  static bool Reachable(GunHandler& gun, FPSController& look, const GameObject& target) {
    const Vector2 a = look.AnglesFacing((Kit::AimPoint(target) - gun.MuzzlePosition()).Normalized());
    const bool yawFree = look.maxYaw - look.minYaw >= 360;
    return a.y > look.minPitch && a.y < look.maxPitch && (yawFree || (a.x > look.minYaw && a.x < look.maxYaw));
  }
  // How close the aim must be: a share of the hit zone's size at its range.
  static float Tolerance(GunHandler& gun, const GameObject& target) {
    const float range = std::max(Vector3::Distance(gun.MuzzlePosition(), Kit::AimPoint(target)), 1.0f);
    return std::clamp(std::atan(0.06f / range) * Mathf::kRad2Deg, 0.01f, 0.5f);
  }

  // Nothing solid (a tree, a bale, a wall) between the muzzle and the
  // target; a bullet stops at the first solid collider.
  static bool ClearShot(GunHandler& gun, const GameObject& target) {
    const Vector3 origin = gun.MuzzlePosition();
    const Vector3 to = Kit::AimPoint(target) - origin;
    RaycastHit hit;
    if (!Physics::Raycast(origin, to.Normalized(), to.Magnitude(), &hit, false)) return true;
    for (const Transform* t = &hit.gameObject()->transform(); t != nullptr; t = t->parent()) {
      if (&t->gameObject() == &target) return true;
    }
    return false;
  }

  // -- Shots -------------------------------------------------------------------
  static bool Outcome() {
    return GamePlayBtnHandler::isComplete || GamePlayBtnHandler::isCompleteLast || GamePlayBtnHandler::isFail;
  }
  static bool Alive(const Ref<GameObject>& target) {
    const GameObject* t = target.Get();
    if (t == nullptr) return false;
    const auto* crow = t->GetComponent<DummyTarget>();
    return crow == nullptr || !crow->isDead;
  }
  // Every hit zone with its count so far; a killed crow's zones may go
  // inactive in the frame after the hit, so they are kept by handle.
  std::vector<std::pair<Ref<HitReceiver>, int>> HitZones() const {
    std::vector<std::pair<Ref<HitReceiver>, int>> zones;
    for (Component* c : world().FindObjectsOfType(TypeOf<HitReceiver>())) {
      auto* zone = static_cast<HitReceiver*>(c);
      zones.emplace_back(Ref<HitReceiver>(zone), zone->hits());
    }
    return zones;
  }
  static bool AnyStruck(const std::vector<std::pair<Ref<HitReceiver>, int>>& before) {
    return std::any_of(before.begin(), before.end(),
                       [](const auto& z) { return z.first && z.first->hits() > z.second; });
  }
  // The live crow the aim reaches soonest, or null.
  GameObject* PickTarget(GunHandler& gun, FPSController& look) {
    GameObject* best = nullptr;
    float bestAngle = 1e9f;
    const Vector2 aim = look.AnglesFacing(gun.AimDirection());
    for (GameObject* t : Kit::LiveTargets()) {
      if (!Reachable(gun, look, *t) || !ClearShot(gun, *t)) continue;
      const Vector2 a = look.AnglesFacing((Kit::AimPoint(*t) - gun.MuzzlePosition()).Normalized());
      const float angle = std::hypot(WrapDegrees(a.x - aim.x), a.y - aim.y);
      if (angle < bestAngle) {
        bestAngle = angle;
        best = t;
      }
    }
    return best;
  }
  // Steers onto one target and fires when the aim holds on it, until it is
  // dead, out of reach, the level ends or `seconds` pass.
  void Engage(GameObject& target, LevelResult& result, double seconds) {
    Track track;
    track.target = Ref<GameObject>(&target);
    int steady = 0;
    int blocked = 0;
    for (int left = FramesFor(seconds); left > 0 && !Outcome() && Alive(track.target); --left) {
      auto* gun = world().FindObjectOfType<GunHandler>();
      FPSController* look = gun != nullptr ? gun->Controller() : nullptr;
      if (gun == nullptr || look == nullptr || gun->CurrentGun() == nullptr || !Kit::InputOpen()) {
        Frame();
        continue;
      }
      if (!Reachable(*gun, *look, *track.target)) return;
      // Behind cover for a while: another crow may be in the open.
      blocked = ClearShot(*gun, *track.target) ? 0 : blocked + 1;
      if (blocked > FramesFor(0.5)) return;
      const float off = Steer(*gun, *look, track);
      const bool ready = gun->state() == GunState::kReady && gun->LastBullet() == nullptr && blocked == 0;
      steady = ready && off < Tolerance(*gun, *track.target) ? steady + 1 : 0;
      if (steady < 2) {
        Frame();
        continue;
      }
      // The second finger taps; the drag goes on under it, so the aim is
      // still right in the frame the shot leaves.
      const Vector2 tap = OpenPoint(0.5f, 0.3f);
      Input::QueuePointer({kTapFinger, PointerPhase::kDown, tap});
      Frame();
      if (!Alive(track.target) || Outcome()) {
        Input::QueuePointer({kTapFinger, PointerPhase::kCancel, tap});
        Frame();
        return;
      }
      Steer(*gun, *look, track);
      const auto zones = HitZones();
      const int deathsBefore = DummyTarget::noOfDeath;
      const GameObject* before = gun->LastBullet();
      Input::QueuePointer({kTapFinger, PointerPhase::kUp, tap});
      Frame();
      steady = 0;
      gun = world().FindObjectOfType<GunHandler>();
      if (gun == nullptr || gun->LastBullet() == nullptr || gun->LastBullet() == before) continue;
      ++result.shots;
      Ref<GameObject> bullet(gun->LastBullet());
      // Slow motion may follow the shot; the flight is short either way.
      WaitUntil([&] { return !bullet; }, 8);
      Frame();  // the crow's own bookkeeping runs a frame after the hit
      // A crow dies on the bullet entering its trigger, a hit zone counts its strikes.
      if (AnyStruck(zones) || DummyTarget::noOfDeath > deathsBefore) ++result.hits;
      NoteCompletion(result);
    }
  }
  void NoteCompletion(LevelResult& result) {
    if (!result.complete && DummyTarget::TotalNoOfCrow > 0 && DummyTarget::noOfDeath == DummyTarget::TotalNoOfCrow) {
      result.complete = true;
      result.timeLeft = GamePlayBtnHandler::TotalTimeGiven;
    }
  }

  // -- Levels and runs ---------------------------------------------------------
  bool InPlay() const {
    return GamePlayBtnHandler::isRectWork && !Outcome() && world().Find("Canvas_GamePlay") != nullptr &&
           world().Find("Loading_Panel") == nullptr && DummyTarget::TotalNoOfCrow > 0 && DummyTarget::noOfDeath == 0;
  }
  // One try at a level already set up: shoots until an outcome panel shows.
  LevelResult PlayLevel() {
    LevelResult result;
    result.crows = DummyTarget::TotalNoOfCrow;
    const double limit = GamePlayBtnHandler::TotalTimeGiven + 15;
    for (int left = FramesFor(limit); left > 0 && !Outcome(); --left) {
      auto* gun = world().FindObjectOfType<GunHandler>();
      FPSController* look = gun != nullptr ? gun->Controller() : nullptr;
      GameObject* target = gun != nullptr && look != nullptr ? PickTarget(*gun, *look) : nullptr;
      if (target == nullptr || !Kit::InputOpen()) {
        Frame();
        NoteCompletion(result);
        continue;
      }
      Engage(*target, result, 6);
      NoteCompletion(result);
    }
    // The outcome panel shuts the gate; a finger lifted now fires nothing.
    WaitUntil([] { return !Kit::InputOpen(); }, 10);
    LiftFinger();
    Frame();
    result.complete = result.complete && !GamePlayBtnHandler::isFail;
    return result;
  }
  void Report(int level, int attempt, const LevelResult& r) {
    // The stars of a win, as its complete panel showed them.
    const std::string stars =
        r.complete && RunStats::lastLevel == level ? ", stars " + std::to_string(RunStats::lastStars) : "";
    char line[192];
    std::snprintf(line, sizeof line, "level %d: %s, time left %.1f s, shots %d, hits %d, crows %d/%d%s%s", level,
                  r.complete ? "complete" : "failed", r.complete ? r.timeLeft : 0.0f, r.shots, r.hits,
                  DummyTarget::noOfDeath, r.crows, stars.c_str(),
                  attempt > 1 ? (", try " + std::to_string(attempt)).c_str() : "");
    out_ << line << std::endl;
  }
  // From the level screen with the level's button showing.
  bool Level(int level) {
    if (!Press("MenuController", "levelBtnClicked", level) || !Press("MenuController", "playBtnClickedLevel")) {
      return false;
    }
    for (int attempt = 1; attempt <= kTriesPerLevel; ++attempt) {
      if (!WaitUntil([&] { return InPlay(); }, 15)) {
        std::fprintf(stderr, "autopilot: level %d never started\n", level);
        return false;
      }
      const LevelResult result = PlayLevel();
      // The panel asks for an ad as it opens.
      WaitUntil([] { return AdsSdk::OverlayShown(); }, 0.5);
      DismissAd();
      Report(level, attempt, result);
      if (result.complete) {
        const bool last = level == kLevels;
        return Press("GamePlayBtnHandler", last ? "menuBtnClicked" : "nextBtnClickedlevelComplete");
      }
      if (!Press("GamePlayBtnHandler", "restartBtnClicked")) return false;
    }
    return false;
  }

 public:
  void Relaunch() {
    World& w = world();
    for (GameObject* root : w.Roots()) w.DestroyImmediate(*root);
    ResetProcessState(ResetDepth::kRelaunch);
    fingerDown_ = false;
    policyAccepted_ = false;
    Prefs::DeleteAll();
    Prefs::Save();
    host_.scenes->LoadSceneNow(host_.startScene);
  }
  int frames() const { return frames_; }
  bool policyAccepted() const { return policyAccepted_; }
  int adsClosed() const { return adsClosed_; }

 private:
  const AutopilotHost& host_;
  std::ostream& out_;
  int frames_ = 0;
  int adsClosed_ = 0;
  bool policyAccepted_ = false;
  bool fingerDown_ = false;
  Vector2 grip_;
  Vector2 finger_;
};

bool Pilot::PlayRun(int run) {
  (void)run;
  // The policy on a first launch, then the main menu.
  auto policyOrMenu = [&] {
    return Bound("PrivacyPolicyManager", "privacyPolicyAcceptBtnClick") != nullptr ||
           Bound("MenuController", "playBtnClickedMenu") != nullptr;
  };
  if (!WaitUntil(policyOrMenu, 30)) {
    std::fprintf(stderr, "autopilot: neither the privacy policy nor the main menu showed\n");
    return false;
  }
  if (Bound("PrivacyPolicyManager", "privacyPolicyAcceptBtnClick") != nullptr) {
    if (!Press("PrivacyPolicyManager", "privacyPolicyAcceptBtnClick")) return false;
    policyAccepted_ = true;
  }
  if (!Press("MenuController", "playBtnClickedMenu", 0, 30)) return false;
  for (int level = 1; level <= kLevels; ++level) {
    if (!Level(level)) return false;
  }
  return WaitUntil([&] { return Bound("MenuController", "playBtnClickedMenu") != nullptr; }, 10);
}

}  // namespace

int RunAutopilot(const AutopilotHost& host, int runs, std::ostream& out) {
  Pilot pilot(host, out);
  bool all = true;
  for (int run = 1; run <= runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const int framesBefore = pilot.frames();
    const int adsBefore = pilot.adsClosed();
    pilot.Relaunch();
    const bool done = pilot.PlayRun(run);
    all = all && done;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char line[200];
    std::snprintf(line, sizeof line, "run %d: %s, %s, %d ads closed, %d frames (%.1f s of game), %.1f s", run,
                  done ? "all 6 levels complete" : "stopped", pilot.policyAccepted() ? "policy accepted" : "no policy",
                  pilot.adsClosed() - adsBefore, pilot.frames() - framesBefore,
                  (pilot.frames() - framesBefore) * host.frameSeconds, real);
    out << line << std::endl;
    if (!done) break;
  }
  return all ? 0 : 1;
}

}  // namespace rookshot
