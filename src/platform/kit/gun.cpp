// Gun and GunHandler: scope, sway, breath, fire, bolt and reload, the
// weapon switch and the overlay.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/anim.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/kit/kit_internal.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/type_info.h"

namespace rookshot {
namespace {

// A gun without an Animation, or without this clip, simply stays still. Only the gun's own object
// is searched, not its children.
void PlayAnimation(const Gun& gun, std::string_view clip) {
  if (auto* anim = gun.GetComponent<Animation>(); anim != nullptr && anim->GetClip(clip) != nullptr) {
    anim->Play(clip);
  }
}

// Every renderer at or under `object`, inactive parts too, in the order
// GetComponentsInChildren gives; walked in place, since this runs every frame.
void ShowRenderers(const GameObject& object, bool shown) {
  for (const auto& c : object.components()) {
    if (!c->Id()) continue;  // destroyed
    if (auto* renderer = dynamic_cast<MeshRenderer*>(c.get())) renderer->SetEnabled(shown);
  }
  for (const Transform* child : object.transform().children()) ShowRenderers(child->gameObject(), shown);
}

}  // namespace

void Gun::Declare(TypeDecl<Gun>& d) {
  d.Base<Behaviour>()
      .Field("displayName", &Gun::displayName)
      .Field("zoomFov", &Gun::zoomFov)
      .Field("muzzleSpeed", &Gun::muzzleSpeed)
      .Field("gravityScale", &Gun::gravityScale)
      .Field("bulletLifetime", &Gun::bulletLifetime)
      .Field("bulletRadius", &Gun::bulletRadius)
      .Field("magazineSize", &Gun::magazineSize)
      .Field("ammo", &Gun::ammo)
      .Field("boltSeconds", &Gun::boltSeconds)
      .Field("reloadSeconds", &Gun::reloadSeconds)
      .Field("sway", &Gun::sway)
      .Field("swayPerZoomStep", &Gun::swayPerZoomStep)
      .Field("recoil", &Gun::recoil)
      .Field("fireSound", &Gun::fireSound)
      .Field("boltStartSound", &Gun::boltStartSound)
      .Field("boltEndSound", &Gun::boltEndSound)
      .Field("reloadStartSound", &Gun::reloadStartSound)
      .Field("reloadEndSound", &Gun::reloadEndSound)
      .Field("bulletSound", &Gun::bulletSound)
      .Field("shellSound", &Gun::shellSound)
      .Field("impactSound", &Gun::impactSound)
      .Field("scopeTexture", &Gun::scopeTexture)
      .Field("crosshairTexture", &Gun::crosshairTexture)
      .Field("bulletMesh", &Gun::bulletMesh)
      .Field("bulletMaterial", &Gun::bulletMaterial);
}

void GunHandler::Declare(TypeDecl<GunHandler>& d) {
  d.Base<Behaviour>()
      .Field("guns", &GunHandler::guns)
      .Field("current", &GunHandler::current)
      .Field("view", &GunHandler::view)
      .Field("controller", &GunHandler::controller)
      .Field("actionCamera", &GunHandler::actionCamera)
      .Field("actionChance", &GunHandler::actionChance)
      .Field("actionMinDistance", &GunHandler::actionMinDistance)
      .Field("baseFov", &GunHandler::baseFov)
      .Field("breathSeconds", &GunHandler::breathSeconds)
      .Field("breathSway", &GunHandler::breathSway)
      .Field("breathRecover", &GunHandler::breathRecover)
      .Field("touchControls", &GunHandler::touchControls)
      .Field("holdToScope", &GunHandler::holdToScope)
      .Field("leftHanded", &GunHandler::leftHanded)
      .Field("hitMarkerSeconds", &GunHandler::hitMarkerSeconds)
      .Field("muzzleFlashSeconds", &GunHandler::muzzleFlashSeconds)
      .Field("windCue", &GunHandler::windCue)
      // Working state, declared so checks can read it: seconds of breath
      // left, and whether a reload is under way.
      .Field("breath", &GunHandler::breath_)
      .Field("reloading", &GunHandler::reloading_)
      .Static("zoomed", &GunHandler::zoomed)
      .Method("Zoom", &GunHandler::Zoom)
      .Method("ZoomIn", &GunHandler::ZoomIn)
      .Method("ZoomOut", &GunHandler::ZoomOut)
      .Method("Fire", &GunHandler::Fire)
      .Method("Reload", &GunHandler::Reload)
      .Method("Rearm", &GunHandler::Rearm)
      .Method("ChangeGun", &GunHandler::ChangeGun)
      .Method("ChangeGunTo", &GunHandler::ChangeGunTo);
}

// Returns null for an index outside the list and for a gun that no longer exists, so callers have
// to test the result, also after each wait in a coroutine.
Gun* GunHandler::CurrentGun() const {
  if (current < 0 || current >= static_cast<int>(guns.size())) return nullptr;
  return guns[current].Get();
}

// The assigned controller wins; otherwise the search starts at this object and climbs through its
// parents. A null result only means that a shot has no kick.
FPSController* GunHandler::Controller() const {
  if (FPSController* set = controller.Get()) return set;
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (auto* found = t->gameObject().GetComponent<FPSController>()) return found;
  }
  return nullptr;
}

Camera* GunHandler::View() const {
  if (Camera* set = view.Get()) return set;
  return GetComponent<Camera>();
}

void GunHandler::Awake() {
  if (guns.empty()) {
    // Inactive children are included, because guns other than the current one may already be
    // switched off. A list filled in beforehand is left as it is.
    for (Gun* gun : gameObject().GetComponentsInChildren<Gun>(true)) guns.emplace_back(gun);
  }
  // Update builds each frame's rotation from this resting pose plus the sway. Adding sway to the
  // previous frame's rotation instead would let the aim wander off.
  rest_ = transform().localRotation();
  breath_ = breathSeconds;
  // Brings a configured index into range: 5 with three guns becomes 2.
  current = guns.empty() ? 0 : Mathf::Clamp(current, 0, static_cast<int>(guns.size()) - 1);
}

void GunHandler::Start() { ShowCurrentGun(); }

void GunHandler::OnDisable() {
  // Routines stop with the object; a half-done cycle must not jam the gun.
  if (state_ == GunState::kReloading) {
    if (Gun* gun = CurrentGun()) gun->ammo = gun->magazineSize;
  }
  SetState(GunState::kReady);
  presses_.clear();
  breathHeld_ = breathToggled_ = false;
  scopePointer_ = -1;
  scopeHeld_ = false;
}

// Leaves exactly the current gun active, then lets ApplyFov set its renderers, which depend on the
// scope as well.
void GunHandler::ShowCurrentGun() {
  for (size_t i = 0; i < guns.size(); ++i) {
    if (Gun* gun = guns[i].Get()) gun->gameObject().SetActive(static_cast<int>(i) == current);
  }
  ApplyFov();
}

// With zoomFov {20, 10, 5} and step 1 the result is 10 while zoomed. The base value applies with
// the scope down, without a gun, or when the gun has no zoom list.
float GunHandler::ViewFov() const {
  const Gun* gun = CurrentGun();
  if (!zoomed || gun == nullptr || gun->zoomFov.empty()) return baseFov;
  return gun->zoomFov[std::min(step_, static_cast<int>(gun->zoomFov.size()) - 1)];
}

void GunHandler::ApplyFov() {
  Gun* gun = CurrentGun();
  if (gun != nullptr && !gun->zoomFov.empty()) step_ = std::min(step_, static_cast<int>(gun->zoomFov.size()) - 1);
  if (Camera* camera = View()) camera->fieldOfView = ViewFov();
  // The rifle model goes out of sight behind the scope picture, and on a
  // screen too narrow to hold it beside the buttons.
  if (gun != nullptr) {
    ShowRenderers(gun->gameObject(), RifleShown());
  }
}

// The zoom step is left alone, so the scope comes back up at the magnification it had before.
void GunHandler::Zoom() {
  if (!Kit::InputOpen()) return;
  zoomed = !zoomed;
  ApplyFov();
}

// The first call only raises the scope, at the remembered step; later calls move one step up and
// stay at the last. With two steps, starting from 0 with the scope down, the calls give 0, 1, 1.
void GunHandler::ZoomIn() {
  if (!Kit::InputOpen()) return;
  const Gun* gun = CurrentGun();
  if (!zoomed) {
    zoomed = true;
  } else if (gun != nullptr) {
    step_ = std::min(step_ + 1, static_cast<int>(gun->zoomFov.size()) - 1);
  }
  ApplyFov();
}

// The reverse of ZoomIn: from step 2 the calls give 1, then 0, and the third lowers the scope.
void GunHandler::ZoomOut() {
  if (!Kit::InputOpen() || !zoomed) return;
  if (step_ > 0) {
    --step_;
  } else {
    zoomed = false;
  }
  ApplyFov();
}

float GunHandler::SwayAmplitude(int zoomStep, bool held) const {
  const Gun* gun = CurrentGun();
  if (gun == nullptr) return 0;
  const float zoom = std::pow(gun->swayPerZoomStep, static_cast<float>(std::max(zoomStep, 0)));
  float amplitude = gun->sway * zoom;
  // Grown by the steps but held to a share of what the scope shows: past
  // it the view drifts like a slide, not a rifle's wobble.
  if (zoomStep > 0 && !gun->zoomFov.empty()) {
    const float fov = gun->zoomFov[std::min(zoomStep, static_cast<int>(gun->zoomFov.size())) - 1];
    amplitude = std::min(amplitude, fov * kMaxSwayShare);
  }
  return amplitude * (held ? breathSway : 1.0f);
}

float GunHandler::reloadProgress() const {
  const Gun* gun = CurrentGun();
  if (state_ != GunState::kReloading || gun == nullptr) return 0;
  return Mathf::Clamp01((Time::time - reloadStarted_) / std::max(gun->reloadSeconds, 0.01f));
}

void GunHandler::SetState(GunState state) {
  state_ = state;
  reloading_ = state == GunState::kReloading;
  if (reloading_) reloadStarted_ = Time::time;
}

Vector3 GunHandler::MuzzlePosition() const { return transform().position(); }

// Update turns this same transform by the sway, so a shot goes where the sway points at that
// moment, not along the resting aim.
Vector3 GunHandler::AimDirection() const { return transform().forward(); }

// Once the breath has run out, breathSpent_ refuses a new hold until the button has been let go.
// Without it, a button kept down would take hold again with every bit of breath that came back.
void GunHandler::HoldBreath(bool held) {
  if (!held) breathSpent_ = false;
  breathHeld_ = held && !breathSpent_ && breath_ > 0;
}

namespace {

// The first thing on the line of fire that takes the bullet is a hit
// receiver at least `minDistance` off. A trigger round receivers (a crow's
// outer box) counts as them; one round none is looked through, as the
// bullet flies through it.
bool HeadsForReceiver(const Vector3& origin, const Vector3& direction, float range, float minDistance) {
  for (const RaycastHit& hit : Physics::RaycastAll(origin, direction, range, true)) {
    const Collider* collider = hit.collider.Get();
    if (collider == nullptr) continue;
    const GameObject& obj = collider->gameObject();
    const bool receiver = collider->isTrigger ? obj.GetComponentInChildren<HitReceiver>() != nullptr
                                              : obj.GetComponent<HitReceiver>() != nullptr;
    // The first receiver decides, near or far: with a minimum of 50, one at 30 gives false even if
    // another stands at 80.
    if (receiver) return hit.distance >= minDistance;
    // The bullet just spawned at the origin has a trigger collider and no receiver, so it does not
    // block this check.
    if (!collider->isTrigger) return false;
  }
  return false;
}

}  // namespace

bool GunHandler::TryFire(bool mayFollow) {
  if (!Kit::InputOpen()) return false;
  Gun* gun = CurrentGun();
  if (gun == nullptr || state_ != GunState::kReady || !isActiveAndEnabled()) return false;
  if (gun->ammo <= 0) {
    Reload();
    return false;
  }
  --gun->ammo;
  const Vector3 origin = MuzzlePosition();
  const Vector3 direction = AimDirection();
  Bullet& bullet = Bullet::Spawn(origin, direction * gun->muzzleSpeed, gun);
  lastBullet_ = &bullet.gameObject();
  bullet.shooter = this;
  Kit::PlayEffectAt(gun->fireSound.Get(), origin);
  flashLeft_ = muzzleFlashSeconds;
  PlayAnimation(*gun, "fire");
  if (FPSController* look = Controller()) look->Kick(gun->recoil);

  // Drawn even when it may not follow, so a seeded run draws the same
  // numbers after the shot whoever fired it.
  if (ActionCamera* action = actionCamera.Get();
      action != nullptr && Random::Value() < actionChance && mayFollow &&
      HeadsForReceiver(origin, direction, gun->muzzleSpeed * gun->bulletLifetime, actionMinDistance)) {
    action->Follow(bullet);
  }
  SetState(GunState::kBolting);
  StartCoroutine(BoltCycle());
  StartCoroutine(ShellLands(origin + Vector3::Down() * 1.5f + transform().right() * 0.4f));
  return true;
}

Coroutine GunHandler::BoltCycle() {
  co_await Wait(0.15f);
  Gun* gun = CurrentGun();
  if (gun != nullptr) {
    Kit::PlayEffectAt(gun->boltStartSound.Get(), transform().position());
    PlayAnimation(*gun, "bolt");
  }
  co_await Wait(std::max(gun != nullptr ? gun->boltSeconds : 0.0f, 0.01f));
  gun = CurrentGun();
  if (gun != nullptr) Kit::PlayEffectAt(gun->boltEndSound.Get(), transform().position());
  SetState(GunState::kReady);
  if (gun != nullptr && gun->ammo <= 0) Reload();
}

void GunHandler::Reload() {
  Gun* gun = CurrentGun();
  if (gun == nullptr || state_ != GunState::kReady || gun->ammo >= gun->magazineSize || !isActiveAndEnabled()) return;
  SetState(GunState::kReloading);
  StartCoroutine(ReloadCycle());
}

Coroutine GunHandler::ReloadCycle() {
  Gun* gun = CurrentGun();
  Kit::PlayEffectAt(gun->reloadStartSound.Get(), transform().position());
  PlayAnimation(*gun, "reload");
  co_await Wait(std::max(gun->reloadSeconds, 0.01f));
  if (Gun* now = CurrentGun()) {
    now->ammo = now->magazineSize;
    Kit::PlayEffectAt(now->reloadEndSound.Get(), transform().position());
  }
  SetState(GunState::kReady);
}

// The position is taken by value because the coroutine outlives the call; a reference would point
// to a temporary that is gone after the wait.
Coroutine GunHandler::ShellLands(Vector3 where) {
  co_await Wait(0.6f);
  if (const Gun* gun = CurrentGun()) Kit::PlayEffectAt(gun->shellSound.Get(), where, 0.6f);
}

void GunHandler::Rearm() {
  StopAllCoroutines();
  SetState(GunState::kReady);
  for (const Ref<Gun>& ref : guns) {
    if (Gun* gun = ref.Get()) gun->ammo = gun->magazineSize;
  }
}

void GunHandler::ChangeGun() {
  // Wraps round, so after index 2 of three guns comes 0. The test for an empty list also prevents
  // a division by zero.
  if (!guns.empty()) ChangeGunTo((current + 1) % static_cast<int>(guns.size()));
}

void GunHandler::ChangeGunTo(int index) {
  if (index < 0 || index >= static_cast<int>(guns.size()) || index == current) return;
  // A cycle in progress belongs to the gun being put away.
  StopAllCoroutines();
  if (state_ == GunState::kReloading) {
    if (Gun* gun = CurrentGun()) gun->ammo = gun->magazineSize;
  }
  SetState(GunState::kReady);
  current = index;
  step_ = 0;
  ShowCurrentGun();
}

GunHandler::TouchLayout GunHandler::TouchButtons(float w, float h) const {
  // Two columns at the screen's edges, clear of the rifle between them:
  // fire, scope and the zoom steps under the firing thumb, the breath hold,
  // reload and switch under the other, with the magazine above them.
  TouchLayout l;
  const float unit = std::min(h, w * 0.75f);  // a tall screen sizes by its width
  l.fontSize = std::round(std::max(21.0f, unit * 0.039f));
  const float big = std::max(56.0f, unit * 0.18f);
  const float small = std::max(44.0f, unit * 0.1f);
  const float margin = std::max(8.0f, unit * 0.03f);
  // The labels' font draws each glyph about 0.55 of its size wide; a
  // button keeps a glyph's width clear on either side of its label.
  const auto widthFor = [&](int glyphs) { return l.fontSize * (0.55f * static_cast<float>(glyphs) + 1.2f); };
  const float column = std::max(big, widthFor(7));          // "UNSCOPE"
  const float side = std::max(small * 1.8f, widthFor(11));  // "HOLD BREATH"
  const float fireX = w - margin - column;
  l.fire = {fireX, h - margin - big, column, big};
  l.scope = {fireX, l.fire.y - margin - small, column, small};
  if (zoomed) {
    // Side by side over the scope button, + on the outside.
    const float half = (column - margin / 2) / 2;
    l.zoomIn = {fireX + column - half, l.scope.y - margin - small, half, small};
    l.zoomOut = {fireX, l.zoomIn.y, half, small};
  }
  const float meter = std::max(6.0f, unit * 0.014f);
  l.breath = {margin, h - margin - small, side, small};
  l.breathMeter = {margin, l.breath.y - margin / 2 - meter, side, meter};
  l.reload = {margin, l.breathMeter.y - margin / 2 - small, side, small};
  float top = l.reload.y;
  if (guns.size() > 1) {
    l.change = {margin, top - margin - small, side, small};
    top = l.change.y;
  }
  const float magazine = l.fontSize * 1.5f;
  l.magazine = {margin, top - margin / 2 - magazine, side, magazine};
  if (zoomed && Kit::WindShown()) {
    // Over the magazine, where the eye goes between shots.
    const float cue = l.fontSize * 2.4f;
    l.wind = {margin, l.magazine.y - margin - cue, side, cue};
  }
  if (leftHanded) {
    for (Rect* r : {&l.fire, &l.scope, &l.zoomIn, &l.zoomOut, &l.breath, &l.reload, &l.change, &l.breathMeter,
                    &l.magazine, &l.wind}) {
      if (r->width > 0) r->x = w - r->x - r->width;
    }
  }
  return l;
}

void GunHandler::HandleInput() {
  // A closed gate (a panel on show) takes the play keys too.
  if (!Kit::InputOpen()) {
    presses_.clear();
    HoldBreath(false);
    scopePointer_ = -1;
    scopeHeld_ = false;
    return;
  }
  const Rect scopeButton =
      touchControls ? TouchButtons(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())).scope
                    : Rect{};
  // Taps on the open view fire; drags only look.
  for (const PointerEvent& e : Input::PointerEvents()) {
    auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == e.pointer; });
    if (holdToScope && e.phase == PointerPhase::kDown && scopePointer_ < 0 && scopeButton.Contains(e.position)) {
      scopePointer_ = e.pointer;
    } else if (e.pointer == scopePointer_ && (e.phase == PointerPhase::kUp || e.phase == PointerPhase::kCancel)) {
      scopePointer_ = -1;
    }
    switch (e.phase) {
      case PointerPhase::kDown:
        if (press == presses_.end() && e.pointer != scopePointer_ && !Kit::PointerOnControls(e.position)) {
          presses_.push_back({e.pointer, e.position, e.position, 0, Time::unscaledTime});
        }
        break;
      case PointerPhase::kMove:
        if (press != presses_.end()) {
          press->at = e.position;
          press->travel = std::max(press->travel, Vector2::Distance(press->start, e.position));
        }
        break;
      case PointerPhase::kUp:
        if (press != presses_.end()) {
          const float travel = std::max(press->travel, Vector2::Distance(press->start, e.position));
          const bool tap = travel < kTapTravel * Screen::dpiScale() && Time::unscaledTime - press->since <= kTapSeconds;
          presses_.erase(press);
          if (tap) TryFire();
        }
        break;
      case PointerPhase::kCancel:
        if (press != presses_.end()) presses_.erase(press);
        break;
    }
  }
  Pinch();
  if (holdToScope) {
    // Only the change counts, so the game may still put the scope down.
    const bool held = scopePointer_ >= 0 || Input::GetMouseButton(1) || Input::GetAction(InputAction::kZoom);
    if (held != scopeHeld_) {
      zoomed = held;
      ApplyFov();
    }
    scopeHeld_ = held;
  } else {
    if (Input::GetMouseButtonDown(1)) Zoom();
    if (Input::GetActionDown(InputAction::kZoom)) Zoom();
  }
  if (const float scroll = Input::mouseScrollDelta(); scroll > 0) {
    ZoomIn();
  } else if (scroll < 0) {
    ZoomOut();
  }
  if (Input::GetKeyDown("space") || Input::GetActionDown(InputAction::kFire)) TryFire();
  if (Input::GetKeyDown("r")) Reload();
  if (Input::GetKeyDown("q") || Input::GetActionDown(InputAction::kSwitchWeapon)) ChangeGun();
  HoldBreath(Input::GetKey("lshift") || Input::GetAction(InputAction::kBreath) || breathToggled_);
}

void GunHandler::Pinch() {
  // Both fingers travel in a pinch; a finger that taps while another drags
  // the view is a shot, not a pinch.
  const float travel = kPinchTravel * Screen::dpiScale();
  if (presses_.size() < 2 || presses_[0].travel < travel || presses_[1].travel < travel) {
    pinchSpan_ = 0;
    return;
  }
  if (pinchSpan_ <= 0) pinchSpan_ = Vector2::Distance(presses_[0].start, presses_[1].start);
  const float span = Vector2::Distance(presses_[0].at, presses_[1].at);
  if (span > pinchSpan_ * kPinchStep) {
    ZoomIn();
    pinchSpan_ = span;
  } else if (span * kPinchStep < pinchSpan_) {
    ZoomOut();
    pinchSpan_ = span;
  }
}

void GunHandler::Update() {
  HandleInput();
  // Real time, so a slow-motion kill still shows it briefly.
  hitMarkerLeft_ = std::max(0.0f, hitMarkerLeft_ - Time::unscaledDeltaTime);
  flashLeft_ = std::max(0.0f, flashLeft_ - Time::unscaledDeltaTime);
  // Breath runs out while held and comes back while let go.
  const float dt = Time::deltaTime;
  breath_ = std::min(breath_, breathSeconds);
  if (breathHeld_) {
    breath_ -= dt;
    if (breath_ <= 0) {
      breath_ = 0;
      breathHeld_ = false;
      breathSpent_ = true;
      breathToggled_ = false;
    }
  } else if (breathRecover > 0) {
    breath_ = std::min(breathSeconds, breath_ + dt * breathSeconds / breathRecover);
  }
  // Held breath steadies at once; let go or spent, the sway comes back
  // over kSwayReturn rather than with a jump.
  if (breathHeld_) {
    steady_ = breathSway;
  } else {
    steady_ = std::min(1.0f, steady_ + dt * (1.0f - breathSway) / kSwayReturn);
  }
  // Sway: two slow waves, so the reticle drifts in a lazy figure.
  swayClock_ += dt;
  const float amplitude = SwayAmplitude(zoomStep(), false) * steady_;
  sway_ = {amplitude * std::sin(swayClock_ * 1.3f), amplitude * 0.7f * std::sin(swayClock_ * 2.1f + 0.9f)};
  transform().SetLocalRotation(rest_ * Quaternion::Euler(-sway_.y, sway_.x, 0));
  // The game may clear the shared flag; the view follows it.
  ApplyFov();
  PlaceRifle();
}

void GunHandler::PlaceRifle() {
  // The rifle sits on the side of the shooting hand, the mirror image of
  // its place for the other hand, and a narrower screen draws it in towards
  // the middle, so the buttons' columns at the edges stay clear of it.
  Gun* gun = CurrentGun();
  if (gun == nullptr) return;
  if (gunRest_.size() != guns.size()) {
    gunRest_.clear();
    for (const Ref<Gun>& g : guns) gunRest_.push_back(g ? g->transform().localPosition() : Vector3::Zero());
  }
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  const float inward = 1.0f - 0.6f * Mathf::Clamp(kWideAspect - aspect, 0.0f, kWideAspect - kRifleMinAspect);
  Vector3 at = gunRest_[static_cast<size_t>(current)];
  at.x = (leftHanded ? -1.0f : 1.0f) * std::fabs(at.x) * inward;
  if (at != gun->transform().localPosition()) gun->transform().SetLocalPosition(at);
}

bool GunHandler::RifleShown() const {
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  return !zoomed && aspect >= kRifleMinAspect;
}

namespace {

// The game's button picture behind the touch controls, so they match its
// screens; the skin's plain button when the content has none. Labels
// centred, with the layout's size.
GUIStyle TouchButtonStyle(float fontSize) {
  GUIStyle style = GUI::CurrentSkin().button;
  style.fontSize = fontSize;
  style.alignment = TextAnchor::kMiddleCenter;
  const Texture* picture = Assets::Find<Texture>("button");
  if (picture == nullptr) return style;
  const Texture* pressed = Assets::Find<Texture>("button_pressed");
  style.normal.background = style.hover.background = picture;
  style.active.background = pressed != nullptr ? pressed : picture;
  style.normal.textColor = style.hover.textColor = style.active.textColor = {0.17f, 0.13f, 0.09f};
  return style;
}

// A filled bar: a dark track, `share` of it in `fill`.
void DrawBar(const Rect& r, float share, const Color& fill, const Texture* white) {
  const Color keep = GUI::color;
  GUI::color = {0, 0, 0, 0.55f * keep.a};
  GUI::DrawTexture(r, white);
  GUI::color = {fill.r, fill.g, fill.b, fill.a * keep.a};
  const float inset = std::max(1.0f, r.height * 0.2f);
  GUI::DrawTexture(
      {r.x + inset, r.y + inset, std::max(0.0f, (r.width - 2 * inset) * Mathf::Clamp01(share)), r.height - 2 * inset},
      white);
  GUI::color = keep;
}

}  // namespace

void GunHandler::DrawMuzzleFlash(float w, float h) {
  if (flashLeft_ <= 0) return;
  const float fade = Mathf::Clamp01(flashLeft_ / std::max(muzzleFlashSeconds, 1e-3f));
  const Texture* flash = Assets::Find<Texture>("muzzle_flash");
  const Texture* white = Assets::Find<Texture>("white");
  const Color keep = GUI::color;
  if (zoomed) {
    // Through the scope the flash is a warm wash over the whole view.
    GUI::color = {1.0f, 0.82f, 0.5f, 0.35f * fade};
    GUI::DrawTexture({0, 0, w, h}, flash != nullptr ? flash : white);
  } else if (Camera* camera = View(); camera != nullptr && flash != nullptr) {
    // Where the barrel ends, as the view sees it: the rifle's farthest point
    // ahead of the camera.
    const Gun* gun = CurrentGun();
    const Vector3 tip = gun->transform().position() + gun->transform().forward() * 0.72f;
    const Transform& eye = camera->transform();
    const Vector3 local = eye.InverseTransformPoint(tip);
    if (local.z > 0.01f) {
      const float focal = h * 0.5f / std::tan(camera->fieldOfView * 0.5f * Mathf::kDeg2Rad);
      const Vector2 at{w * 0.5f + local.x / local.z * focal, h * 0.5f - local.y / local.z * focal};
      const float size = h * 0.22f * (0.7f + 0.3f * fade);
      GUI::color = {1, 1, 1, fade};
      GUI::DrawTexture({at.x - size / 2, at.y - size / 2, size, size}, flash);
    }
  }
  GUI::color = keep;
}

void GunHandler::DrawMagazine(const TouchLayout& l, const GUIStyle& look) {
  const Gun* gun = CurrentGun();
  const Texture* white = Assets::Find<Texture>("white");
  if (gun == nullptr || l.magazine.width <= 0) return;
  GUIStyle label = GUI::CurrentSkin().label;
  label.fontSize = look.fontSize;
  label.normal.textColor = {0.96f, 0.92f, 0.82f};
  label.alignment = leftHanded ? TextAnchor::kMiddleRight : TextAnchor::kMiddleLeft;
  const Color keep = GUI::color;
  // A plate behind it, so it reads over sky and scope alike.
  GUI::color = {0.07f, 0.08f, 0.1f, 0.72f};
  GUI::DrawTexture(l.magazine, white);
  GUI::color = keep;
  const float pad = l.fontSize * 0.4f;
  const Rect inner{l.magazine.x + pad, l.magazine.y, l.magazine.width - 2 * pad, l.magazine.height};
  if (state_ == GunState::kReloading) {
    const float textWidth = l.fontSize * 0.55f * 9;
    GUI::Label({inner.x, inner.y, textWidth, inner.height}, words.reloading, label);
    const float barX = leftHanded ? inner.x : inner.x + textWidth + pad;
    const Rect bar{leftHanded ? inner.xMax() - (inner.width - textWidth - pad) : barX, inner.y + inner.height * 0.35f,
                   inner.width - textWidth - pad, inner.height * 0.3f};
    DrawBar(bar, reloadProgress(), {0.95f, 0.75f, 0.3f, 1}, white);
    return;
  }
  // A round a pip, lit while still in the magazine, then the count.
  const std::string count = std::to_string(gun->ammo) + "/" + std::to_string(gun->magazineSize);
  const float textWidth = l.fontSize * 0.55f * static_cast<float>(count.size() + 1);
  const int rounds = std::clamp(gun->magazineSize, 0, 12);
  const float room = inner.width - textWidth;
  const float pitch = rounds > 0 ? std::min(room / static_cast<float>(rounds), l.fontSize * 0.6f) : 0;
  const float pipH = inner.height * 0.62f;
  for (int i = 0; i < rounds; ++i) {
    const float x =
        leftHanded ? inner.xMax() - pitch * static_cast<float>(i + 1) : inner.x + pitch * static_cast<float>(i);
    GUI::color = i < gun->ammo ? Color{0.86f, 0.68f, 0.3f, keep.a} : Color{0.3f, 0.3f, 0.32f, keep.a};
    GUI::DrawTexture({x + pitch * 0.15f, inner.y + (inner.height - pipH) / 2, pitch * 0.7f, pipH}, white);
  }
  GUI::color = keep;
  const Rect text = leftHanded ? Rect{inner.x, inner.y, textWidth, inner.height}
                               : Rect{inner.xMax() - textWidth, inner.y, textWidth, inner.height};
  label.alignment = leftHanded ? TextAnchor::kMiddleLeft : TextAnchor::kMiddleRight;
  GUI::Label(text, count, label);
}

namespace {

// The wind cue's unit, after the number.
constexpr const char* kWindUnit = " m/s";
// Arrow pictures, one every 360 / kArrowTurns degrees, made on first use.
constexpr int kArrowTurns = 32;
constexpr int kArrowSide = 64;

// A white arrow on clear ground pointing up the picture, turned `degrees`
// clockwise, in a faint ring (the ring alone without `arrow`); edges
// smoothed by 4x4 samples a pixel.
std::vector<uint8_t> ArrowPixels(float degrees, bool arrow) {
  const float a = degrees * Mathf::kDeg2Rad;
  const float c = std::cos(a), s = std::sin(a);
  std::vector<uint8_t> rgba(static_cast<size_t>(kArrowSide) * kArrowSide * 4, 255);
  const float half = kArrowSide / 2.0f;
  for (int y = 0; y < kArrowSide; ++y) {
    for (int x = 0; x < kArrowSide; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // The point in the arrow's own frame: u across, v along (up).
          const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - half) / half;
          const float py = (half - static_cast<float>(y) - (static_cast<float>(sy) + 0.5f) / 4) / half;
          const float u = px * c - py * s;
          const float v = px * s + py * c;
          const bool shaft = v > -0.78f && v < 0.15f && std::fabs(u) < 0.13f;
          const bool head = v >= 0.1f && v < 0.85f && std::fabs(u) < 0.42f * (0.85f - v) / 0.75f;
          inside += arrow && (shaft || head) ? 1 : 0;
        }
      }
      // A faint dial round it, so a slant reads as a bearing.
      const float px = (static_cast<float>(x) + 0.5f - half) / half;
      const float py = (static_cast<float>(y) + 0.5f - half) / half;
      const float r = std::sqrt(px * px + py * py);
      const int ring = r > 0.9f && r < 0.98f ? 6 : 0;
      rgba[(static_cast<size_t>(y) * kArrowSide + x) * 4 + 3] = static_cast<uint8_t>(std::max(inside, ring) * 255 / 16);
    }
  }
  return rgba;
}

// The dial turned `degrees`; the empty ring when `calm`.
const Texture* WindDial(float degrees, bool calm) {
  static std::vector<std::unique_ptr<Texture>> dials;
  if (dials.empty()) {
    for (int i = 0; i <= kArrowTurns; ++i) {
      const float turn = 360.0f * static_cast<float>(i) / kArrowTurns;
      dials.push_back(std::make_unique<Texture>("wind_dial", kArrowSide, kArrowSide, ArrowPixels(turn, i < kArrowTurns)));
    }
  }
  const int i = static_cast<int>(std::lround(Mathf::Repeat(degrees, 360) / (360.0f / kArrowTurns))) % kArrowTurns;
  return dials[static_cast<size_t>(calm ? kArrowTurns : i)].get();
}

}  // namespace

void GunHandler::DrawWind(const TouchLayout& l, const GUIStyle& look) {
  windCue.clear();
  if (l.wind.width <= 0) return;
  const Texture* white = Assets::Find<Texture>("white");
  const Color keep = GUI::color;
  GUI::color = {0.07f, 0.08f, 0.1f, 0.72f};
  GUI::DrawTexture(l.wind, white);
  GUI::color = keep;
  const Vector3 air = Kit::Wind();
  const float speed = std::hypot(air.x, air.z);
  const float pad = l.fontSize * 0.4f;
  const float icon = l.wind.height - 2 * pad;
  // Seen from above, as the view faces: up the screen is away from the
  // player, right is the view's right.
  const Camera* eye = View();
  const Vector3 forward = eye != nullptr ? eye->transform().forward() : Vector3::Forward();
  const Vector3 ahead = Vector3{forward.x, 0, forward.z}.Normalized();
  const Vector3 right{ahead.z, 0, -ahead.x};
  const float across = air.x * right.x + air.z * right.z;
  const float along = air.x * ahead.x + air.z * ahead.z;
  const float iconX = leftHanded ? l.wind.xMax() - pad - icon : l.wind.x + pad;
  GUI::color = {0.96f, 0.92f, 0.82f, keep.a};
  GUI::DrawTexture({iconX, l.wind.y + pad, icon, icon},
                   WindDial(std::atan2(across, along) * Mathf::kRad2Deg, speed < 0.05f));
  GUI::color = keep;
  char text[24];
  if (speed >= 0.05f) {
    std::snprintf(text, sizeof text, "%.1f%s", speed, kWindUnit);
  } else {
    std::snprintf(text, sizeof text, "0%s", kWindUnit);
  }
  windCue = text;
  GUIStyle label = GUI::CurrentSkin().label;
  label.fontSize = look.fontSize;
  label.normal.textColor = {0.96f, 0.92f, 0.82f};
  label.alignment = leftHanded ? TextAnchor::kMiddleLeft : TextAnchor::kMiddleRight;
  const float textX = leftHanded ? l.wind.x + pad : iconX + icon + pad;
  GUI::Label({textX, l.wind.y, l.wind.width - icon - 3 * pad, l.wind.height}, text, label);
}

void GunHandler::OnGUI() {
  if (!Kit::InputOpen()) {
    windCue.clear();
    return;
  }
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  const Gun* gun = CurrentGun();
  const Texture* white = Assets::Find<Texture>("white");
  const Color keep = GUI::color;

  if (zoomed) {
    // The scope picture in a centred square, black on either side.
    const float side = h;
    const float left = (w - side) / 2;
    GUI::color = Color::Black();
    GUI::DrawTexture({0, 0, left, h}, white);
    GUI::DrawTexture({left + side, 0, w - left - side, h}, white);
    GUI::color = keep;
    if (gun != nullptr && gun->scopeTexture) {
      GUI::DrawTexture({left, 0, side, h}, gun->scopeTexture.Get());
    } else {
      GUI::color = Color::Black();
      GUI::DrawTexture({left, h / 2 - 1, side, 2}, white);
      GUI::DrawTexture({w / 2 - 1, 0, 2, h}, white);
      GUI::color = keep;
    }
  } else if (gun != nullptr && gun->crosshairTexture) {
    GUI::DrawTexture({w / 2 - 16, h / 2 - 16, 32, 32}, gun->crosshairTexture.Get());
  } else {
    GUI::DrawTexture({w / 2 - 10, h / 2 - 1, 20, 2}, white);
    GUI::DrawTexture({w / 2 - 1, h / 2 - 10, 2, 20}, white);
  }
  DrawMuzzleFlash(w, h);

  if (hitMarkerLeft_ > 0) {
    // Fades as it runs out; the generated marker, else four plain ticks.
    const float fade = std::min(1.0f, hitMarkerLeft_ / std::max(hitMarkerSeconds, 1e-3f) * 2);
    GUI::color = {1, 1, 1, fade};
    if (const Texture* marker = Assets::Find<Texture>("hit_marker")) {
      GUI::DrawTexture({w / 2 - 24, h / 2 - 24, 48, 48}, marker);
    } else {
      for (const Vector2 d : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}, Vector2{1, 1}}) {
        GUI::DrawTexture({w / 2 + d.x * 14 - 3, h / 2 + d.y * 14 - 3, 6, 6}, white);
      }
    }
    GUI::color = keep;
  }

  const TouchLayout l = TouchButtons(w, h);
  const GUIStyle look = TouchButtonStyle(l.fontSize);
  DrawWind(l, look);
  if (!touchControls) return;
  if (GUI::Button(l.fire, words.fire, look)) TryFire();
  // A held scope button works on its press and release (HandleInput).
  if (GUI::Button(l.scope, zoomed ? words.unscope : words.scope, look) && !holdToScope) Zoom();
  if (zoomed) {
    if (GUI::Button(l.zoomIn, "+", look)) ZoomIn();
    if (GUI::Button(l.zoomOut, "-", look)) ZoomOut();
  }
  if (GUI::Button(l.breath, breathToggled_ ? words.breathe : words.holdBreath, look)) {
    breathToggled_ = !breathToggled_;
    HoldBreath(breathToggled_);
  }
  // The breath meter: drains while held, refills once let go; red when
  // nearly spent or still coming back after running out.
  const float share = breathSeconds > 0 ? breath_ / breathSeconds : 0;
  const Color fill = breathSpent_ || share < 0.25f ? Color{0.9f, 0.3f, 0.25f, 1} : Color{0.45f, 0.8f, 0.95f, 1};
  DrawBar(l.breathMeter, share, fill, white);
  if (GUI::Button(l.reload, words.reload, look)) Reload();
  if (l.change.width > 0 && GUI::Button(l.change, words.change, look)) ChangeGun();
  DrawMagazine(l, look);
}

}  // namespace rookshot
