// Bullet, HitReceiver, Damage and ImpactEffect.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/type_info.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// A new object with its components set before it wakes, so colliders are
// built from the values given here.
template <typename Setup>
GameObject& MakeObject(std::string name, const Vector3& position, const Quaternion& rotation, Setup setup) {
  GameObject& obj = World::Current().CreateGameObject(std::move(name));
  obj.SetActive(false);
  obj.transform().SetPositionAndRotation(position, rotation);
  // Setup runs before this function returns, so callers may capture their locals by reference and
  // use the lambda to pass out a pointer to what they built.
  setup(obj);
  obj.SetActive(true);
  return obj;
}

// The threshold is on the squared length, so anything up to 1e-6 long counts as having no
// direction and gives the identity rotation.
Quaternion Facing(const Vector3& direction) {
  return direction.SqrMagnitude() > 1e-12f ? Quaternion::LookRotation(direction) : Quaternion::Identity();
}

// How each surface answers a bullet. Assets the content lacks fall back to
// the plain look, so a bare world still shows specks.
struct SurfaceLook {
  std::string_view kind;
  int puffs;
  const char* puffMaterial;
  float puffSize;
  int specks;
  const char* speckMesh;
  const char* speckMaterial;
  float speckSize;
  float speckSpeed;
  float drag;
  float tumble;
  const char* sound;  // when neither the surface nor the bullet brings one
};

// The rows are filled by position, so a change to the order of SurfaceLook's fields must be made
// in each row too.
constexpr SurfaceLook kSurfaceLooks[] = {
    {"dust", 4, "impact_dust", 0.55f, 8, "cube", "impact_clod", 0.07f, 3.5f, 0.3f, 200, "impact_ground"},
    {"wood", 2, "impact_wood_dust", 0.4f, 10, "splinter", "impact_splinter", 0.18f, 5, 0.6f, 720, "impact_wood"},
    {"stone", 3, "impact_stone_dust", 0.45f, 10, "chip", "impact_chip", 0.09f, 6, 0.2f, 500, "impact_stone"},
};

// The result points into the constant table and stays valid; a kind with no row gives null, which
// both callers handle.
const SurfaceLook* LookFor(std::string_view kind) {
  for (const SurfaceLook& look : kSurfaceLooks) {
    if (look.kind == kind) return &look;
  }
  return nullptr;
}

// The kind and sound a bullet stopping on `collider` makes.
std::pair<std::string, const AudioClip*> SurfaceStruck(const Collider* collider, const AudioClip* bulletSound) {
  // No collider, or no ImpactSurface on it or its parents, ends up as "dust".
  const ImpactSurface* surface = collider != nullptr ? ImpactSurface::Of(collider->gameObject()) : nullptr;
  const std::string kind = surface != nullptr ? surface->kind : "dust";
  // A sound set on the surface itself wins over both the bullet's and the table's.
  if (surface != nullptr && surface->sound) return {kind, surface->sound.Get()};
  // The gun's own impact sound is the earth's; other kinds have their own.
  if (kind == "dust" && bulletSound != nullptr) return {kind, bulletSound};
  // For "wood" the bullet's sound is passed over and "impact_wood" is looked up; a kind missing
  // from the table falls back to the bullet's sound. "dust" gets here only when the bullet has no
  // sound.
  const SurfaceLook* look = LookFor(kind);
  return {kind, look != nullptr ? Assets::Find<AudioClip>(look->sound) : bulletSound};
}

}  // namespace

// -- Bullet -----------------------------------------------------------------------

void Bullet::Declare(TypeDecl<Bullet>& d) {
  d.Base<Behaviour>()
      .Field("velocity", &Bullet::velocity)
      .Field("gravityScale", &Bullet::gravityScale)
      .Field("wind", &Bullet::wind)
      .Field("drift", &Bullet::drift_)
      .Field("lifetime", &Bullet::lifetime)
      .Field("radius", &Bullet::radius)
      .Field("impacts", &Bullet::impacts)
      .Field("impactSound", &Bullet::impactSound);
}

// Without a gun the bullet keeps its default gravity, lifetime and radius, and has no mesh and no
// flight sound. The object is already active on return, and the shooter is left for the caller to
// set, as GunHandler::TryFire does.
Bullet& Bullet::Spawn(const Vector3& position, const Vector3& velocity, const Gun* gun) {
  Bullet* made = nullptr;
  MakeObject(kInstanceName, position, Facing(velocity), [&](GameObject& obj) {
    Bullet& bullet = obj.AddComponent<Bullet>();
    bullet.velocity = velocity;
    // Wind is read once, at the shot; FixedUpdate uses this value for the whole flight.
    bullet.wind = Kit::Wind();
    if (gun != nullptr) {
      bullet.gravityScale = gun->gravityScale;
      bullet.lifetime = gun->bulletLifetime;
      bullet.radius = gun->bulletRadius;
      bullet.impactSound = gun->impactSound;
      if (gun->bulletMesh) {
        auto& look = obj.AddComponent<MeshRenderer>();
        look.mesh = gun->bulletMesh;
        if (gun->bulletMaterial) look.materials.push_back(gun->bulletMaterial);
      }
    }
    auto& sphere = obj.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    // Has to follow the gun block, which may have replaced the default radius.
    sphere.radius = bullet.radius;
    made = &bullet;
  });
  if (gun != nullptr) Kit::PlayEffectAt(gun->bulletSound.Get(), position, 0.5f);
  return *made;
}

void Bullet::FixedUpdate() {
  // Once spent, a bullet must not move or strike again, even if another step reaches it before it
  // is gone.
  if (spent_) return;
  const float dt = Time::fixedDeltaTime;
  age_ += dt;
  // An expired bullet goes without a last move and without an impact effect.
  if (age_ > lifetime) {
    spent_ = true;
    Destroy(gameObject());
    return;
  }
  // Velocity changes before the position does, so the move below already uses this step's gravity
  // and wind.
  velocity += Physics::gravity() * (gravityScale * dt);
  // The wind's push, kept apart as well so the drift can be told.
  const Vector3 push = wind * (Kit::kWindPush * dt);
  velocity += push;
  // Integrated in the same order as velocity and position, so the sum is just the wind's part of
  // the path. With a steady push p, three steps give speeds p, 2p and 3p, and 6p * dt carried.
  windSpeed_ += push;
  windCarried_ += windSpeed_ * dt;
  drift_ = windCarried_.Magnitude();
  const Vector3 from = transform().position();
  Vector3 to = from + velocity * dt;
  const Collider* own = GetComponent<Collider>();

  // OnHit may destroy this bullet; the reference then turns null, and no member may be touched
  // after that.
  Ref<Bullet> self(this);
  RaycastHit stop;
  bool ownImpact = false;  // the receiver stopped on makes its own
  // A ray that starts inside a collider misses it, so each step starts a
  // little behind the last one's end: a path that ended right on a surface
  // still meets it.
  const Vector3 back = velocity.Normalized() * std::max(radius, 0.01f);
  // Triggers are swept as well, since receivers may sit on them. The loop ends at the first solid
  // collider, so it depends on the hits coming nearest first.
  for (const RaycastHit& hit : Physics::SweepSphere(from - back, to, 0, true)) {
    Collider* collider = hit.collider.Get();
    // The bullet's own sphere lies on the path, and a receiver called earlier in this loop may
    // have destroyed a later collider.
    if (collider == nullptr || collider == own) continue;
    // Steps overlap by the length of `back`, so one collider can turn up in two of them.
    // Remembering the ids for the whole flight gives each collider at most one round of OnHit
    // calls per bullet.
    if (std::find(struck_.begin(), struck_.end(), collider->Id()) != struck_.end()) continue;
    struck_.push_back(collider->Id());
    // Held as references because one receiver's OnHit may destroy the next one in the list.
    std::vector<Ref<HitReceiver>> receivers;
    for (HitReceiver* r : collider->gameObject().GetComponents<HitReceiver>()) {
      if (r->isActiveAndEnabled()) receivers.emplace_back(r);
    }
    for (const Ref<HitReceiver>& ref : receivers) {
      if (HitReceiver* r = ref.Get()) r->OnHit(hit, *this);
      if (!self) return;  // a receiver took the bullet away at once
    }
    // A collider destroyed by its own receivers can't be asked whether it was a trigger, and
    // counts as solid. Live triggers let the bullet fly on.
    if (!hit.collider || !hit.collider->isTrigger) {
      // Cuts the step short for both the distance and the move below: a step of 16 units that
      // meets a wall after 5 adds 5 to travelled_.
      to = hit.point;
      stop = hit;
      spent_ = true;
      // Only receivers on the collider that stopped the bullet count here; a prefab spawned by a
      // trigger on the way does not replace the final impact.
      for (const Ref<HitReceiver>& ref : receivers) {
        if (const HitReceiver* r = ref.Get(); r != nullptr && r->impactPrefab) ownImpact = true;
      }
      break;
    }
  }
  travelled_ += Vector3::Distance(from, to);
  // Moved even when it stopped, so the physics step sees the triggers on
  // the way to the stop.
  transform().SetPositionAndRotation(to, Facing(velocity));
  if (spent_) {
    // stop is filled in wherever the loop sets spent_, so its point and normal hold here. Its
    // collider may be gone by now, which SurfaceStruck takes as "dust".
    if (impacts && !ownImpact) {
      const auto [kind, sound] = SurfaceStruck(stop.collider.Get(), impactSound.Get());
      ImpactEffect::Spawn(stop.point, stop.normal, kind, sound);
    }
    Destroy(gameObject());
  }
}

// -- Hit receivers ------------------------------------------------------------------

void HitReceiver::Declare(TypeDecl<HitReceiver>& d) {
  d.Base<Behaviour>()
      .Field("root", &HitReceiver::root)
      .Field("hitSounds", &HitReceiver::hitSounds)
      .Field("hitSoundVolume", &HitReceiver::hitSoundVolume)
      .Field("impactPrefab", &HitReceiver::impactPrefab)
      .Field("damage", &HitReceiver::damage);
}

// Lets a receiver on a child part pass its damage to the object that holds the Damage component;
// unset, the receiver's own object is used.
GameObject& HitReceiver::Root() const {
  GameObject* set = root.Get();
  return set != nullptr ? *set : gameObject();
}

void HitReceiver::PlayHitSound(const Vector3& point) {
  if (hitSounds.empty()) return;
  // The index needs the upper bound to be exclusive: three sounds give 0 to 2. The empty list has
  // to be turned away first.
  const auto& clip = hitSounds[Random::Range(0, static_cast<int>(hitSounds.size()))];
  Kit::PlayEffectAt(clip.Get(), point, hitSoundVolume);
}

void HitReceiver::OnHit(const RaycastHit& hit, Bullet& bullet) {
  // Hits are counted, and the shooter told, even when this receiver deals no damage.
  ++hits_;
  if (GunHandler* shooter = bullet.shooter.Get()) shooter->MarkHit();
  if (damage > 0) {
    if (auto* target = Root().GetComponent<Damage>()) {
      // The body is picked before it is known whether the hit kills; -1 stands for no bodies and
      // makes ApplyDamage skip that part.
      const int bodies = static_cast<int>(target->deadBodies.size());
      target->ApplyDamage(damage, bullet.velocity * 0.05f, bodies > 0 ? Random::Range(0, bodies) : -1);
    }
    PlayHitSound(hit.point);
  }
  // Independent of damage, so a receiver with damage 0 can still show its own impact.
  if (impactPrefab) Instantiate(*impactPrefab, hit.point, Facing(hit.normal));
}

// -- Damage -------------------------------------------------------------------------

void Damage::Declare(TypeDecl<Damage>& d) {
  d.Base<Behaviour>()
      .Field("hp", &Damage::hp)
      .Field("deadBodies", &Damage::deadBodies)
      .Field("velocity", &Damage::velocity)
      .Field("deadBodyLifetime", &Damage::deadBodyLifetime);
}

void Damage::ApplyDamage(int damage, const Vector3& push, int deadIndex) {
  // A target already dead takes nothing more, so a second hit can't make a second body. With hp 3
  // and damage 2, the first hit leaves 1, the next leaves -1 and kills, and a third returns here.
  if (hp < 1) return;
  hp -= damage;
  velocity = push;
  if (hp > 0) return;
  // Death without a usable body still leaves hp at zero or below, but the renderers stay on and
  // deadBody_ stays unset.
  if (deadIndex < 0 || deadIndex >= static_cast<int>(deadBodies.size()) || !deadBodies[deadIndex]) return;
  GameObject* body = Instantiate(*deadBodies[deadIndex], transform().position(), transform().rotation());
  if (body == nullptr) return;
  // The body is created without a parent, so the target's world scale serves as its local scale.
  body->transform().SetLocalScale(transform().lossyScale());
  // Each rigidbody gets the whole push, not a share of it.
  for (Rigidbody* r : body->GetComponentsInChildren<Rigidbody>()) r->AddImpulse(push);
  // A lifetime of zero or less keeps the body for good.
  if (deadBodyLifetime > 0) Destroy(*body, deadBodyLifetime);
  // The target is only hidden, not destroyed, so its hp and deadBody_ can still be read.
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) r->SetEnabled(false);
  deadBody_ = body;
}

// -- Impact effects -----------------------------------------------------------------

void ImpactSurface::Declare(TypeDecl<ImpactSurface>& d) {
  d.Base<Behaviour>().Field("kind", &ImpactSurface::kind).Field("sound", &ImpactSurface::sound);
}

// Searches from the object up through its parents, and the nearest surface wins: a "wood" part
// under a "stone" root answers as wood.
const ImpactSurface* ImpactSurface::Of(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const auto* surface = t->gameObject().GetComponent<ImpactSurface>()) return surface;
  }
  return nullptr;
}

void ImpactEffect::Declare(TypeDecl<ImpactEffect>& d) {
  d.Base<Behaviour>()
      .Field("surface", &ImpactEffect::surface)
      .Field("sound", &ImpactEffect::sound)
      .Field("lifetime", &ImpactEffect::lifetime)
      .Field("puffs", &ImpactEffect::puffs)
      .Field("puffMesh", &ImpactEffect::puffMesh)
      .Field("puffMaterial", &ImpactEffect::puffMaterial)
      .Field("puffSize", &ImpactEffect::puffSize)
      .Field("visibleDegrees", &ImpactEffect::visibleDegrees)
      .Field("specks", &ImpactEffect::specks)
      .Field("speckSpeed", &ImpactEffect::speckSpeed)
      .Field("speckMesh", &ImpactEffect::speckMesh)
      .Field("speckMaterial", &ImpactEffect::speckMaterial)
      .Field("speckSize", &ImpactEffect::speckSize)
      .Field("drag", &ImpactEffect::drag)
      .Field("tumble", &ImpactEffect::tumble);
}

ImpactEffect& ImpactEffect::Spawn(const Vector3& point, const Vector3& normal, std::string_view kind,
                                  const AudioClip* sound) {
  ImpactEffect* made = nullptr;
  MakeObject("Impact", point, Facing(normal), [&](GameObject& obj) {
    ImpactEffect& effect = obj.AddComponent<ImpactEffect>();
    // Copied, since the view may point at a string that lives only as long as the caller.
    effect.surface = std::string(kind);
    effect.sound = sound;
    // An unknown kind leaves the component's default look in place. All of this is set before the
    // object wakes, so Start sees the final values.
    if (const SurfaceLook* look = LookFor(kind)) {
      effect.lifetime = 1.8f;
      // Without the material the puff fields stay at their defaults, while the specks are still
      // set up below.
      if (const auto* material = Assets::Find<Material>(look->puffMaterial)) {
        effect.puffs = look->puffs;
        effect.puffMaterial = material;
        effect.puffMesh = Assets::Find<Mesh>("puff");
        effect.puffSize = look->puffSize;
      }
      effect.specks = look->specks;
      effect.speckMesh = Assets::Find<Mesh>(look->speckMesh);
      effect.speckMaterial = Assets::Find<Material>(look->speckMaterial);
      effect.speckSize = look->speckSize;
      effect.speckSpeed = look->speckSpeed;
      effect.drag = look->drag;
      effect.tumble = look->tumble;
    }
    made = &effect;
  });
  return *made;
}

namespace {

// A card turned to face the eye.
void FaceEye(GameObject& card, const Vector3& eye) {
  const Vector3 away = card.transform().position() - eye;
  // Closer than 1e-4 there is no usable direction, so the card keeps its last rotation.
  if (away.SqrMagnitude() > 1e-8f) card.transform().SetRotation(Quaternion::LookRotation(away));
}

// Puffs swell quickly, hold, then shrink away over the last third.
float PuffScale(float u) {
  // Runs from 0.4 at u = 0 to 1.0 at 0.15 and about 1.31 at 0.67, then down to 0 at 1. The pieces
  // nearly meet at 0.67 (1.312 against 1.297), so no jump shows.
  return u < 0.15f ? 0.4f + 4 * u : (u < 0.67f ? 1.0f + (u - 0.15f) * 0.6f : 1.31f * (1 - u) * 3);
}

}  // namespace

void ImpactEffect::Start() {
  Kit::PlayEffectAt(sound.Get(), transform().position());
  // Far off, everything grows so it still covers a few pixels of the view
  // the player is looking through.
  if (const Camera* eye = Camera::Main()) {
    const float distance = Vector3::Distance(eye->transform().position(), transform().position());
    const float seen = distance * std::tan(visibleDegrees * Mathf::kDeg2Rad);
    // With visibleDegrees 0.5, an eye 200 away needs about 1.75 units, so a 0.55 puff grows about
    // 3.2 times; at 20 away the ratio is 0.32 and the floor of 1 keeps the normal size.
    grow_ = std::max(1.0f, puffSize > 0 ? seen / puffSize : 1.0f);
  }
  const Mesh* mesh = speckMesh ? speckMesh.Get() : Assets::Find<Mesh>("quad");
  const Material* material = speckMaterial ? speckMaterial.Get() : Assets::Find<Material>("default");
  for (int i = 0; i < puffs && puffMesh && puffMaterial; ++i) {
    GameObject& puff = World::Current().CreateGameObject("puff", &transform());
    auto& look = puff.AddComponent<MeshRenderer>();
    look.mesh = puffMesh;
    look.materials.push_back(puffMaterial);
    // Spread over the surface and a little out of it.
    const Vector3 local{Random::Range(-0.35f, 0.35f), Random::Range(-0.35f, 0.35f), Random::Range(0.1f, 0.5f)};
    // Spawn turned the object's forward axis along the surface normal, so positive local z lies
    // outside the surface.
    puff.transform().SetPosition(transform().TransformPoint(local * (puffSize * grow_)));
    // The 0.4 matches PuffScale at age zero, so the first Update carries on from this size.
    puff.transform().SetLocalScale(Vector3::One() * (puffSize * grow_ * 0.4f));
    puffs_.emplace_back(&puff);
    // Kept in step with puffs_, as Update uses one index for both; a puff added without its drift
    // would break that.
    puffDrift_.push_back((transform().TransformDirection(local.Normalized()) * 0.4f + Vector3::Up() * 0.5f) *
                         (puffSize * grow_));
  }
  // Specks grow at a quarter of the puffs' rate and never shrink: grow_ 3 still gives 1, grow_ 8
  // gives 2.
  const float speckGrow = std::max(1.0f, grow_ * 0.25f);
  for (int i = 0; i < specks; ++i) {
    GameObject& speck = World::Current().CreateGameObject("speck", &transform());
    speck.transform().SetLocalScale(Vector3::One() * (speckSize * speckGrow));
    // With no mesh at all, specks are still made and moved but not drawn.
    if (mesh != nullptr) {
      auto& look = speck.AddComponent<MeshRenderer>();
      look.mesh = mesh;
      if (material != nullptr) look.materials.push_back(material);
    }
    // Out of the surface, in a cone around its normal.
    const Vector3 local{Random::Range(-0.6f, 0.6f), Random::Range(-0.6f, 0.6f), 1};
    specks_.emplace_back(&speck);
    // Sideways parts of up to 0.6 against 1 along the normal keep specks within about 40 degrees
    // of it. Speed grows along with size, so distant specks also spread wider.
    speckVelocity_.push_back(transform().TransformDirection(local.Normalized()) * (speckSpeed * speckGrow));
    // Axes are stored for all specks or for none, which Update tells from the list's size. The
    // fixed y of 1 keeps the vector from being zero when normalized.
    if (tumble != 0) {
      speckAxis_.push_back(Vector3{Random::Range(-1.0f, 1.0f), 1, Random::Range(-1.0f, 1.0f)}.Normalized());
    }
  }
  Destroy(gameObject(), lifetime);
}

void ImpactEffect::Update() {
  const float dt = Time::deltaTime;
  age_ += dt;
  if (!puffs_.empty()) {
    const Camera* eye = Camera::Main();
    const float scale = puffSize * grow_ * PuffScale(Mathf::Clamp01(age_ / std::max(lifetime, 1e-3f)));
    for (size_t i = 0; i < puffs_.size(); ++i) {
      GameObject* puff = puffs_[i].Get();
      // Skipped rather than erased, so the later indexes still match puffDrift_.
      if (puff == nullptr) continue;
      // Loses 4 percent in a 0.02 frame; the floor stops a frame longer than half a second from
      // turning the drift backwards.
      puffDrift_[i] *= std::max(0.0f, 1.0f - 2.0f * dt);
      puff->transform().SetPosition(puff->transform().position() + puffDrift_[i] * dt);
      puff->transform().SetLocalScale(Vector3::One() * std::max(scale, 0.0f));
      if (eye != nullptr) FaceEye(*puff, eye->transform().position());
    }
  }
  const Vector3 fall = Physics::gravity() * dt;
  for (size_t i = 0; i < specks_.size(); ++i) {
    GameObject* speck = specks_[i].Get();
    if (speck == nullptr) continue;
    speckVelocity_[i] += fall;
    // The same floor as for the puffs, here with the surface's own drag.
    speckVelocity_[i] *= std::max(0.0f, 1.0f - drag * dt);
    speck->transform().SetPosition(speck->transform().position() + speckVelocity_[i] * dt);
    if (i < speckAxis_.size()) {
      // Multiplied on the left, so the speck turns about a fixed world axis whatever its present
      // rotation; tumble 720 gives 14.4 in a 0.02 frame.
      speck->transform().SetRotation(Quaternion::AngleAxis(tumble * dt, speckAxis_[i]) * speck->transform().rotation());
    }
  }
}

}  // namespace rookshot
