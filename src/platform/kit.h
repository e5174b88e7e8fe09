// The first-person shooting kit: look, scope, fire, bullets, hits, damage,
// the bullet-time camera and the small look behaviours.
//
// Index
//   - Gates:      Kit (the game's input gate and sound-effects switch, the
//                 live-target finder the automation aims at, the wind)
//   - Look:       FPSController (drag, mouse and stick look from a reference
//                 rotation), MouseLook (free mouse look on one or two axes)
//   - Gun:        Gun (one weapon's data), GunHandler (scope, sway, breath,
//                 fire, bolt, reload, weapon switch, overlay and the
//                 scope's wind cue)
//   - Flight:     Bullet (gravity and the wind, a sweep each physics step)
//   - Hits:       HitReceiver (base of hit zones), Damage (hit points and
//                 dead-body variants), ImpactSurface, ImpactEffect
//   - Slow motion: ActionCamera, ActionPreset
//   - Wiring (the host's, platform/host/register.h): RegisterKitTypes,
//                 RegisterKitDrive
//
// A rig as the kit expects it:
//
//   player            FPSController (turns this object)
//     head            Camera, AudioListener, GunHandler
//       rifle_a       Gun (+ Animation with "fire", "bolt", "reload")
//       rifle_b       Gun
//   ActionCam         Camera (disabled), ActionCamera
//
// Every sound the kit starts asks Kit::SoundOn() at that moment; every zoom,
// shot and overlay asks Kit::InputOpen().
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/coroutine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace rookshot {

class ActionCamera;
class AudioClip;
class Camera;
class GameObject;
class Gun;
struct GUIStyle;
class Texture;

// -- Gates ------------------------------------------------------------------------

class Kit {
 public:
  Kit() = delete;
  // The game's input gate: zoom, fire and the gun overlay only while it
  // answers true. Null (the default) is always open.
  static void SetInputGate(std::function<bool()> gate);
  static bool InputOpen();
  // The game's sound-effects switch. Null (the default) is always on.
  static void SetSoundGate(std::function<bool()> gate);
  static bool SoundOn();
  // What `shoot` and `kill-all` aim at, in any order. Null: the objects of
  // the active Damage components with hit points left.
  static void SetTargetFinder(std::function<std::vector<GameObject*>()> finder);
  static std::vector<GameObject*> LiveTargets();
  // Plays `clip` at `point` when the sound gate is open; false when it did not.
  static bool PlayEffectAt(const AudioClip* clip, const Vector3& point, float volume = 1);
  // A UI widget or an immediate-mode button of the last pass is under the
  // point: a press there is the interface's, not the view's.
  static bool PointerOnControls(Vector2 screen);
  // Where to aim on a target: a hit zone, else any collider, else its origin.
  static Vector3 AimPoint(const GameObject& target);
  // Where to aim so a bullet of `gun` from `origin` meets a target whose
  // point `where(t)` is where it will be t seconds from now: led for the
  // flight, lifted for the drop.
  static Vector3 LeadPoint(const Gun& gun, const Vector3& origin, const std::function<Vector3(float)>& where);
  // The same for a point now at `at` moving straight on with `velocity`.
  static Vector3 LeadPoint(const Gun& gun, const Vector3& origin, const Vector3& at, const Vector3& velocity);
  // The air the bullets fly through: its velocity (m/s, world). Each bullet
  // takes the wind of the moment it leaves and is pushed by kWindPush per
  // m/s of it, so the drift over a flight of t seconds is
  // kWindPush x wind x t^2 / 2 and the lead allows for it. Setting a wind
  // also shows it on the scope; ClearWind calms the air and hides it.
  static constexpr float kWindPush = 8;  // m/s^2 per m/s of wind
  static void SetWind(const Vector3& air);
  static void ClearWind();
  static Vector3 Wind();
  static bool WindShown();
  // Drops every hook (tests, a new world).
  static void Reset();
};

// -- Look -------------------------------------------------------------------------

// Turns its object to referenceRotation * Euler(-pitch, yaw, 0). The look
// state is shared, so the game can reset it for a new level. Yaw and pitch
// are degrees from the reference; positive pitch looks up.
class FPSController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "FPSController";
  static void Declare(TypeDecl<FPSController>& d);

  static inline float yaw = 0;
  static inline float pitch = 0;
  // Where the look was when the last shot left; recoil settles back to it.
  static inline float savedYaw = 0;
  static inline float savedPitch = 0;
  static inline Quaternion referenceRotation = Quaternion::Identity();

  // Degrees per pixel of drag (or mouse travel), at the camera's widest view.
  float sensitivity = 0.15f;
  // The same with the scope up, at its widest step; narrower steps turn
  // slower still.
  float scopeSensitivity = 0.15f;
  // Degrees per second at full stick.
  float stickSpeed = 90;
  float minPitch = -40;
  float maxPitch = 50;
  // A span of 360 or more turns freely.
  float minYaw = -180;
  float maxYaw = 180;
  bool dragLook = true;
  // Mouse travel turns the view without a button held.
  bool mouseLook = false;
  bool invertY = false;
  // Seconds for recoil to settle back onto the saved look.
  float recoilSettle = 0.25f;

  // All four angles to 0 and the reference to the object's local rotation.
  void ResetLook();
  void SaveLook();
  // Kicks the view up; it settles back to the saved look.
  void Kick(float degreesUp);
  // The yaw and pitch (from the reference, in this object's parent space)
  // that face `direction` (world).
  Vector2 AnglesFacing(const Vector3& direction) const;
  // Applies the angles now (clamped).
  void Apply();
  // Degrees one pixel of drag turns the view now (scope and zoom step
  // included; invertY not).
  float DegreesPerPixel() const;

  void Update() override;

 private:
  float settle_ = 0;  // seconds of recoil settle left
  int dragPointer_ = -1;
  Vector2 lastPointer_;
  Vector2 lastMouse_;
  bool haveMouse_ = false;
};

// Turns its own object by mouse travel: axis "MouseXAndY", "MouseX" (yaw)
// or "MouseY" (pitch), from the rotation it woke with.
class MouseLook final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MouseLook";
  static void Declare(TypeDecl<MouseLook>& d);

  std::string axes = "MouseXAndY";
  float sensitivityX = 0.2f;
  float sensitivityY = 0.2f;
  float minimumY = -60;
  float maximumY = 60;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  Quaternion start_ = Quaternion::Identity();
  float x_ = 0;
  float y_ = 0;
  Vector2 lastMouse_;
  bool haveMouse_ = false;
};

// -- Gun --------------------------------------------------------------------------

// One weapon. The handler shows the current one and hides the others.
class Gun final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Gun";
  static void Declare(TypeDecl<Gun>& d);

  std::string displayName = "Rifle";
  // Field of view of each scope step (the first is the lowest zoom).
  std::vector<float> zoomFov{24, 12, 6};
  float muzzleSpeed = 400;  // units per second
  float gravityScale = 1;   // of Physics::gravity()
  float bulletLifetime = 4;
  float bulletRadius = 0.03f;
  int magazineSize = 5;
  int ammo = 5;
  float boltSeconds = 0.9f;
  float reloadSeconds = 2.2f;
  // Peak sway in degrees with the scope down; each zoom step multiplies it.
  float sway = 0.25f;
  float swayPerZoomStep = 1.6f;
  float recoil = 2.5f;  // degrees up
  AssetRef<AudioClip> fireSound;
  AssetRef<AudioClip> boltStartSound;
  AssetRef<AudioClip> boltEndSound;
  AssetRef<AudioClip> reloadStartSound;
  AssetRef<AudioClip> reloadEndSound;
  AssetRef<AudioClip> bulletSound;
  AssetRef<AudioClip> shellSound;
  AssetRef<AudioClip> impactSound;
  AssetRef<Texture> scopeTexture;
  AssetRef<Texture> crosshairTexture;
  // Optional looks of the bullet.
  AssetRef<Mesh> bulletMesh;
  AssetRef<Material> bulletMaterial;
};

enum class GunState { kReady, kBolting, kReloading };

class GunHandler final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "GunHandler";
  static void Declare(TypeDecl<GunHandler>& d);

  // True while the scope view is on (shared, so the game can clear it).
  static inline bool zoomed = false;
  // A press on the open view is a shot only when it is short and stays put:
  // it lets go within kTapSeconds (real time) and never strays kTapTravel
  // window points (pixels over the display's scale) from where it went
  // down, at any zoom and window size. Any other press only aims, so a small
  // correction at high zoom never fires.
  static constexpr float kTapTravel = 4;
  static constexpr float kTapSeconds = 0.25f;
  // Both fingers of a pinch travel at least this far (window points).
  static constexpr float kPinchTravel = 12;
  // Two fingers on the view that spread (or close) by this factor step the
  // zoom in (or out) once; the factor counts again from there.
  static constexpr float kPinchStep = 1.3f;
  // Peak sway never passes this share of the scope's field of view, so the
  // highest step still holds still enough to aim.
  static constexpr float kMaxSwayShare = 0.025f;
  // Seconds for the sway to come back in full once the breath is let go or
  // spent.
  static constexpr float kSwayReturn = 1.2f;
  // The rifle model sits where the scene put it on a 16:9 screen, closer to
  // the middle on narrower ones, and is not drawn below kRifleMinAspect
  // (portrait), where it would stand under the buttons.
  static constexpr float kWideAspect = 16.0f / 9.0f;
  static constexpr float kRifleMinAspect = 1.2f;

  std::vector<Ref<Gun>> guns;
  int current = 0;
  // The view the scope narrows; null: the Camera on this object.
  Ref<Camera> view;
  // Null: the FPSController on this object or a parent.
  Ref<FPSController> controller;
  // Null: none follows the shots.
  Ref<ActionCamera> actionCamera;
  // Chance that a shot at a hit receiver is followed in slow motion.
  float actionChance = 0.25f;
  float actionMinDistance = 30;
  float baseFov = 60;
  // Breath: how long it holds, the share of sway left while held, and how
  // long it takes to come back once let go or spent.
  float breathSeconds = 4;
  float breathSway = 0.15f;
  float breathRecover = 3;
  // Draws the touch buttons (fire, scope, zoom, breath, reload, switch).
  bool touchControls = true;
  // The words on the touch buttons and the magazine, in the game's language
  // (the game sets them; the kit's own are English).
  struct TouchWords {
    std::string fire = "FIRE";
    std::string scope = "SCOPE";
    std::string unscope = "UNSCOPE";
    std::string holdBreath = "HOLD BREATH";
    std::string breathe = "BREATHE";
    std::string reload = "RELOAD";
    std::string change = "SWITCH";
    std::string reloading = "RELOADING";
  };
  TouchWords words;
  // The scope is up only while its button, the right mouse button or the
  // controller's zoom is held; otherwise each press toggles it.
  bool holdToScope = false;
  // The fire cluster on the left thumb and breath, reload and switch on the
  // right.
  bool leftHanded = false;
  // Real seconds the hit marker shows after a bullet of this handler
  // strikes a hit receiver.
  float hitMarkerSeconds = 0.35f;
  // Real seconds the muzzle flash shows after a shot.
  float muzzleFlashSeconds = 0.12f;
  // What the scope's wind cue read in the last GUI pass ("" when none
  // showed), for drive checks.
  std::string windCue;

  // Where the touch buttons sit on a screen of this size (empty rectangles
  // for the ones not shown now).
  struct TouchLayout {
    Rect fire, scope, zoomIn, zoomOut, breath, reload, change;
    // Not buttons: the breath meter, the magazine readout and, with the
    // scope up and a wind set, the wind cue.
    Rect breathMeter, magazine, wind;
    // The label size every button of the layout uses.
    float fontSize = 0;
  };
  TouchLayout TouchButtons(float width, float height) const;

  // Scope on/off; ZoomIn/ZoomOut step it (ZoomIn raises it first). Refused
  // while the input gate is closed.
  void Zoom();
  void ZoomIn();
  void ZoomOut();
  // Fires when the gate is open and the gun is ready and loaded; an empty
  // magazine starts the reload instead. True when a bullet left. Without
  // `mayFollow` the action camera leaves the shot alone.
  bool TryFire(bool mayFollow = true);
  void Fire() { TryFire(); }
  void Reload();
  // Every gun's magazine full and a bolt or reload under way dropped: a
  // fresh run starts loaded.
  void Rearm();
  // The next gun, wrapping.
  void ChangeGun();
  void ChangeGunTo(int index);
  void HoldBreath(bool held);
  // A bullet of this handler struck a hit receiver: the marker shows.
  void MarkHit() { hitMarkerLeft_ = hitMarkerSeconds; }
  // Real seconds of hit marker left (0: none on show).
  float hitMarkerLeft() const { return hitMarkerLeft_; }

  Gun* CurrentGun() const;
  // The controller field, else the FPSController on this object or a parent.
  FPSController* Controller() const;
  GunState state() const { return state_; }
  // 0 with the scope down, 1..N for the scope steps.
  int zoomStep() const { return zoomed ? step_ + 1 : 0; }
  // The field of view the view has with the scope as it is now.
  float ViewFov() const;
  bool breathHeld() const { return breathHeld_; }
  // Seconds of breath left.
  float breath() const { return breath_; }
  // Share of the sway in use now: breathSway while the breath is held, back
  // up to 1 over kSwayReturn once it is let go.
  float steadiness() const { return steady_; }
  // Share of the reload done (0 when none is under way).
  float reloadProgress() const;
  // Real seconds of muzzle flash left (0: none on show).
  float muzzleFlashLeft() const { return flashLeft_; }
  // Peak sway in degrees for a zoom step (0 = scope down) and breath.
  float SwayAmplitude(int zoomStep, bool breathHeld) const;
  // The sway offset now, degrees (x yaw, y pitch).
  Vector2 SwayOffset() const { return sway_; }
  // Where a shot leaves from and goes, with sway.
  Vector3 MuzzlePosition() const;
  Vector3 AimDirection() const;
  // The last bullet fired (null once gone).
  GameObject* LastBullet() const { return lastBullet_.Get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;
  void OnDisable() override;

 private:
  Camera* View() const;
  void ShowCurrentGun();
  void ApplyFov();
  Coroutine BoltCycle();
  Coroutine ReloadCycle();
  Coroutine ShellLands(Vector3 where);
  void HandleInput();
  void SetState(GunState state);
  // The rifle on the side of the shooting hand.
  void PlaceRifle();
  bool RifleShown() const;
  void DrawMuzzleFlash(float w, float h);
  void DrawMagazine(const TouchLayout& l, const GUIStyle& look);
  void DrawWind(const TouchLayout& l, const GUIStyle& look);

  struct Press {
    int pointer = 0;
    Vector2 start;
    Vector2 at;
    float travel = 0;
    float since = 0;  // unscaled time it went down
  };
  void Pinch();

  GunState state_ = GunState::kReady;
  std::vector<Press> presses_;  // pointers down on the open view
  Quaternion rest_ = Quaternion::Identity();  // the view's own rotation
  int step_ = 0;
  bool breathHeld_ = false;
  bool breathSpent_ = false;
  float breath_ = 0;
  float swayClock_ = 0;
  Vector2 sway_;
  Ref<GameObject> lastBullet_;
  bool breathToggled_ = false;  // by the touch button
  int scopePointer_ = -1;       // holding the scope button (holdToScope)
  bool scopeHeld_ = false;      // anything held the scope last frame
  float pinchSpan_ = 0;         // finger spread the next pinch step counts from
  float hitMarkerLeft_ = 0;
  float flashLeft_ = 0;
  float steady_ = 1;              // share of the sway in use
  bool reloading_ = false;        // mirrors state_ for drive checks
  float reloadStarted_ = 0;       // scaled time the reload began
  std::vector<Vector3> gunRest_;  // each gun's place as the scene set it
};

// -- Flight -----------------------------------------------------------------------

// A bullet in flight. Each physics step it falls, sweeps the path it is about
// to take, strikes every hit receiver on it and stops at the first solid
// collider; the triggers it crosses see it enter.
class Bullet final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Bullet";
  static void Declare(TypeDecl<Bullet>& d);

  // Every live bullet's object carries this name.
  static constexpr const char* kInstanceName = "Bullet";

  Vector3 velocity = Vector3::Zero();
  float gravityScale = 1;
  // The air's velocity it flies through (Kit::Wind() as it left).
  Vector3 wind = Vector3::Zero();
  float lifetime = 4;
  float radius = 0.03f;
  // An ImpactEffect where the bullet stops, with this sound.
  bool impacts = true;
  AssetRef<AudioClip> impactSound;
  // The handler that fired it (null for a bullet spawned any other way):
  // its hit marker shows when the bullet strikes a hit receiver.
  Ref<GunHandler> shooter;

  // A bullet object at `position` flying with `velocity`: a trigger sphere
  // and this component, named kInstanceName, in the active scene.
  static Bullet& Spawn(const Vector3& position, const Vector3& velocity, const Gun* gun);

  bool spent() const { return spent_; }
  // Distance flown so far.
  float travelled() const { return travelled_; }
  // How far the wind has carried it from the path it would fly in calm air.
  float drift() const { return windCarried_.Magnitude(); }

  void FixedUpdate() override;

 private:
  bool spent_ = false;
  float age_ = 0;
  float travelled_ = 0;
  float drift_ = 0;  // drift() as of the last step, for drive checks
  Vector3 windCarried_ = Vector3::Zero();
  Vector3 windSpeed_ = Vector3::Zero();  // the wind's share of the velocity
  std::vector<ObjectId> struck_;  // colliders already struck
};

// -- Hits -------------------------------------------------------------------------

// A collider that a bullet strikes calls OnHit on the receivers of its
// object. Derived zones override OnHit and call the base's at the end.
class HitReceiver : public Behaviour {
 public:
  static constexpr const char* kTypeName = "HitReceiver";
  static void Declare(TypeDecl<HitReceiver>& d);

  // The object that carries the Damage; null: this object.
  Ref<GameObject> root;
  std::vector<AssetRef<AudioClip>> hitSounds;
  float hitSoundVolume = 1;
  // Made at the hit point (facing the normal) when set; the bullet's own
  // impact is left out where a receiver makes its own.
  AssetRef<Prefab> impactPrefab;
  // What the base's OnHit does to the root's Damage (0: nothing; zones
  // that apply their own damage leave it so).
  int damage = 0;

  GameObject& Root() const;
  // One hit sound, picked at random, at `point`; gated by the sound switch.
  void PlayHitSound(const Vector3& point);
  virtual void OnHit(const RaycastHit& hit, Bullet& bullet);

  int hits() const { return hits_; }

 private:
  int hits_ = 0;
};

// Hit points and the dead bodies that replace the live one.
class Damage final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Damage";
  static void Declare(TypeDecl<Damage>& d);

  int hp = 1;
  std::vector<AssetRef<Prefab>> deadBodies;
  // The velocity of the last damage taken.
  Vector3 velocity = Vector3::Zero();
  // Seconds a dead body stays.
  float deadBodyLifetime = 10;

  // Nothing below 1 hit point. Else hp -= damage, keeps the velocity, and at
  // 0 or below puts deadBodies[deadIndex] in the body's place, pushed by the
  // velocity as an impulse, and hides the live body's renderers (the object
  // itself stays, for the game's own bookkeeping). An index outside the
  // list changes nothing more.
  void ApplyDamage(int damage, const Vector3& velocity, int deadIndex);

  // The dead body made by the killing hit, if any.
  GameObject* deadBody() const { return deadBody_.Get(); }

 private:
  Ref<GameObject> deadBody_;
};

// What a bullet that stops on this object (or below it) throws up:
// "dust" (earth, the default for anything without one), "wood" or "stone";
// with its own impact sound, else the kind's generated one.
class ImpactSurface final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ImpactSurface";
  static void Declare(TypeDecl<ImpactSurface>& d);

  std::string kind = "dust";
  AssetRef<AudioClip> sound;

  // The surface of `object`: its own, else its nearest parent's; null for none.
  static const ImpactSurface* Of(const GameObject& object);
};

// A short-lived object at a hit: its sound (gated), a few puffs of dust
// that swell and fade, and specks that fly out and fall (not gated). Gone
// after `lifetime`, puffs and specks all. Feathers are specks with their own
// mesh, air drag and a tumble.
class ImpactEffect final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ImpactEffect";
  static void Declare(TypeDecl<ImpactEffect>& d);

  // An effect dressed for a surface kind ("dust", "wood", "stone"; anything
  // else: plain specks), facing `normal` at `point`, with `sound`.
  static ImpactEffect& Spawn(const Vector3& point, const Vector3& normal, std::string_view kind,
                             const AudioClip* sound);

  // What was struck, as Spawn was told.
  std::string surface;
  AssetRef<AudioClip> sound;
  int puffs = 0;
  AssetRef<Mesh> puffMesh;
  AssetRef<Material> puffMaterial;
  float puffSize = 0.5f;
  // Seen from the main camera, puffs and specks are never drawn smaller
  // than this many degrees (puffs) or a quarter of it (specks), so a miss
  // far off still shows where it landed.
  float visibleDegrees = 1.8f;
  float lifetime = 1.5f;
  int specks = 6;
  float speckSpeed = 3;
  // Null: a small quad of the default material.
  AssetRef<Mesh> speckMesh;
  AssetRef<Material> speckMaterial;
  float speckSize = 0.05f;
  // Share of speed lost per second to the air; 0 falls like a stone.
  float drag = 0;
  // Degrees per second each speck turns about its own axis.
  float tumble = 0;

  void Start() override;
  void Update() override;

 private:
  float age_ = 0;
  float grow_ = 1;  // the distance's enlargement of puffs and specks
  std::vector<Ref<GameObject>> puffs_;
  std::vector<Vector3> puffDrift_;
  std::vector<Ref<GameObject>> specks_;
  std::vector<Vector3> speckVelocity_;
  std::vector<Vector3> speckAxis_;
};

// -- Slow motion ------------------------------------------------------------------

struct ActionPreset {
  std::string name;
  float timeScale = 0.2f;
  // Camera offset from the bullet, in the bullet's frame (x right, y up,
  // z along the flight).
  Vector3 offset;
  // Real seconds the view may last at most.
  float duration = 2;
};

// Follows a bullet in slow motion with one of its presets. A tap, a click,
// space or return skips it. Time::timeScale goes back to 1 at the end unless
// something else changed it meanwhile.
class ActionCamera final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ActionCamera";
  static void Declare(TypeDecl<ActionCamera>& d);

  // -1: a random preset each time; 0 and up: that preset.
  int presetIndex = -1;
  // The presets, as parallel lists (a missing entry takes the first
  // preset's value).
  std::vector<std::string> presetNames;
  std::vector<float> presetTimeScales;
  std::vector<Vector3> presetOffsets;
  std::vector<float> presetDurations;
  // The camera it drives; null: the Camera on this object.
  Ref<Camera> view;
  // Real seconds it stays on the spot where the bullet stopped.
  float linger = 0.6f;

  ActionCamera();
  std::vector<ActionPreset> Presets() const;
  // The preset the next Follow uses (-1 draws one).
  ActionPreset PickPreset() const;
  void Follow(Bullet& bullet);
  void Skip();
  bool following() const { return following_; }

  void Update() override;
  void LateUpdate() override;
  void OnDisable() override { Skip(); }

 private:
  void End();

  bool following_ = false;
  int startFrame_ = 0;
  Ref<GameObject> bullet_;
  ActionPreset preset_;
  float realLeft_ = 0;
  float lingerLeft_ = 0;
  Vector3 lastPoint_;
  Vector3 lastDirection_ = Vector3::Forward();
};

}  // namespace rookshot
