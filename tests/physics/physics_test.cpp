// Colliders, triggers, rigid bodies and queries on a headless world.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../core/world_fixture.h"
#include "platform/host/jobs.h"
#include "platform/host/register.h"
#include "platform/physics.h"

namespace rookshot::testing {
namespace {

// Notes every physics hook as "label.Kind:otherObject".
class Probe : public Behaviour, public TriggerExitReceiver {
 public:
  static constexpr const char* kTypeName = "Probe";
  static void Declare(TypeDecl<Probe>& d) { d.Base<Behaviour>(); }

  static inline std::vector<std::string>* journal = nullptr;
  std::function<void(Probe&)> onEnter;
  Collision lastCollision;

  void Note(const std::string& what, Collider& other) {
    if (journal != nullptr) journal->push_back(gameObject().name() + "." + what + ":" + other.gameObject().name());
  }
  void OnTriggerEnter(Collider& other) override {
    Note("Enter", other);
    if (onEnter) onEnter(*this);
  }
  void OnTriggerExit(Collider& other) override { Note("Exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    lastCollision = c;
    Note("Hit", *c.collider);
    if (onEnter) onEnter(*this);
  }
};

// Moves its object by a constant velocity every frame, as a bullet would.
class Mover : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Mover";
  static void Declare(TypeDecl<Mover>& d) { d.Base<Behaviour>(); }
  Vector3 velocity;
  void Update() override { transform().Translate(velocity * Time::deltaTime, true); }
};

class PhysicsTest : public WorldTest {
 protected:
  PhysicsTest() {
    Time::Reset();
    InstallPhysics(world_);
    Probe::journal = &journal_;
  }
  ~PhysicsTest() override { Probe::journal = nullptr; }

  template <typename C>
  C& Body(const std::string& name, const Vector3& at, bool trigger = false) {
    GameObject& obj = Make(name);
    obj.transform().SetPosition(at);
    auto& c = obj.AddComponent<C>();
    c.isTrigger = trigger;
    // Fields are read at enable: cycle to apply them.
    c.SetEnabled(false);
    return c;
  }
  template <typename C>
  static C& Enable(C& c) {
    c.SetEnabled(true);
    return c;
  }
  BoxCollider& Box(const std::string& name, const Vector3& at, const Vector3& size, bool trigger = false) {
    auto& box = Body<BoxCollider>(name, at, trigger);
    box.size = size;
    return Enable(box);
  }
  SphereCollider& Ball(const std::string& name, const Vector3& at, float radius, bool trigger = false) {
    auto& ball = Body<SphereCollider>(name, at, trigger);
    ball.radius = radius;
    return Enable(ball);
  }
  // One frame is one physics step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world_.RunFrame(Time::fixedDeltaTime);
  }
  std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject() ? h.gameObject()->name() : "?");
    return out;
  }
};

// A small fast sphere crosses a gate 0.05 thick: both sides hear one enter
// and one exit whatever the speed, also when a step ends inside the gate or
// the sphere overlaps it for several steps.
TEST_F(PhysicsTest, FastSphereEntersThinTriggerOnce) {
  for (float speed : {0.5f, 2.5f, 5.0f, 37.0f, 250.0f, 500.0f, 999.0f, 1000.0f}) {
    SCOPED_TRACE(speed);
    GameObject& gate = Box("Gate", {0, 0, 10}, {4, 4, 0.05f}, true).gameObject();
    gate.AddComponent<Probe>();
    GameObject& bullet = Ball("Bullet", {0, 0, speed < 10 ? 9.0f : 0.0f}, 0.02f).gameObject();
    bullet.AddComponent<Probe>();
    bullet.AddComponent<Mover>().velocity = {0, 0, speed};
    while (bullet.transform().position().z < 12) Steps(1);
    Steps(2);
    EXPECT_EQ(Take(), (Lines{"Gate.Enter:Bullet", "Bullet.Enter:Gate", "Gate.Exit:Bullet", "Bullet.Exit:Gate"}));
    world_.DestroyImmediate(gate);
    world_.DestroyImmediate(bullet);
  }
}

// A small fast sphere passes a crow-sized sphere, either one the trigger: a
// path through it is one enter and one exit for both at any speed, a path
// beside it is nothing.
TEST_F(PhysicsTest, FastSpherePassesSphereTriggerOnce) {
  struct Case {
    float offset;  // of the crow from the bullet's line
    bool bulletIsTrigger;
    bool meets;
  };
  const Case cases[] = {
      {0, false, true}, {0.4f, false, true}, {0.6f, false, false}, {0.4f, true, true}, {0.6f, true, false},
  };
  for (const Case& c : cases) {
    for (float speed : {2.5f, 37.0f, 250.0f, 1000.0f}) {
      SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " trigger bullet " << c.bulletIsTrigger << " speed "
                                        << speed);
      GameObject& crow = Ball("Crow", {c.offset, 0, 10}, 0.5f, !c.bulletIsTrigger).gameObject();
      crow.AddComponent<Probe>();
      GameObject& bullet = Ball("Bullet", {0, 0, speed < 10 ? 8.0f : 0.0f}, 0.02f, c.bulletIsTrigger).gameObject();
      bullet.AddComponent<Probe>();
      bullet.AddComponent<Mover>().velocity = {0, 0, speed};
      while (bullet.transform().position().z < 12) Steps(1);
      Steps(2);
      const Lines crossed{"Crow.Enter:Bullet", "Bullet.Enter:Crow", "Crow.Exit:Bullet", "Bullet.Exit:Crow"};
      EXPECT_EQ(Take(), c.meets ? crossed : Lines{});
      world_.DestroyImmediate(crow);
      world_.DestroyImmediate(bullet);
    }
  }
}

// Triggers count for queries only when asked; sweeps list every collider on
// the way, nearest first, for a sphere and for a bare ray.
TEST_F(PhysicsTest, QueriesIncludeTriggersOnlyWhenAsked) {
  Box("NearGate", {0, 0, 5}, {2, 2, 0.05f}, true);
  Box("Wall", {0, 0, 10}, {2, 2, 1});
  Box("FarGate", {0, 0, 7}, {2, 2, 0.05f}, true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit, false));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_TRUE(Approximately(hit.normal, {0, 0, -1}, 1e-3f));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit, true));
  EXPECT_EQ(hit.gameObject()->name(), "NearGate");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4, &hit, true));
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, true)), (Lines{"NearGate", "FarGate", "Wall"}));
  ASSERT_TRUE(Physics::SphereCast({0, 1.5f, 0}, 0.6f, {0, 0, 1}, &hit, 100, false));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");

  for (float radius : {0.0f, 0.1f}) {
    SCOPED_TRACE(radius);
    const auto hits = Physics::SweepSphere({0, 0, 0}, {0, 0, 20}, radius);
    ASSERT_EQ(Names(hits), (Lines{"NearGate", "FarGate", "Wall"}));
    EXPECT_NEAR(hits[0].distance, 5 - 0.025f - radius, 2e-3f);
    EXPECT_EQ(Names(Physics::SweepSphere({0, 0, 0}, {0, 0, 20}, radius, false)), (Lines{"Wall"}));
    EXPECT_EQ(Names(Physics::SweepSphere({0, 0, 0}, {0, 0, 6}, radius)), (Lines{"NearGate"}));
  }
}

// Queries between steps see objects where their transforms are now, and the
// step still knows where they came from: a move made before a query and one
// made after it both count toward the step's trigger crossings.
TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheStep) {
  GameObject& wall = Box("Wall", {0, 0, 10}, {2, 2, 1}).gameObject();
  Ball("Runner", {-20, 0, 0}, 0.1f, true).gameObject().AddComponent<Probe>();
  Box("Gate", {-15, 0, 0}, {0.05f, 2, 2}, true);
  Steps(1);
  wall.transform().SetPosition({0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  GameObject& runner = *world_.Find("Runner");
  runner.transform().SetPosition({-12, 0, 0});
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));  // syncs the runner past the gate
  runner.transform().SetPosition({-5, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"Runner.Enter:Gate"}));

  // A collider gone between the query and the step leaves nothing behind.
  runner.transform().SetPosition({-25, 0, 0});
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  world_.DestroyImmediate(runner);
  Steps(1);
  EXPECT_EQ(Take(), Lines{});
}

// A hook may destroy its own object, the other one, or both, at once or at
// the end of the frame; later hooks about a destroyed collider are dropped.
TEST_F(PhysicsTest, DestroyingInsideAHookIsSafe) {
  struct Case {
    const char* name;
    bool selfFirst;  // the gate (first enabled) destroys
    bool immediate;
    bool destroyOther;
    Lines expected;
  };
  const Case cases[] = {
      {"gate destroys itself", true, true, false, {"Gate.Enter:Bullet"}},
      {"gate destroys the bullet", true, true, true, {"Gate.Enter:Bullet"}},
      {"bullet destroys itself", false, true, false, {"Gate.Enter:Bullet", "Bullet.Enter:Gate"}},
      {"gate destroys itself later", true, false, false, {"Gate.Enter:Bullet", "Bullet.Enter:Gate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& gate = Box("Gate", {0, 0, 1}, {2, 2, 0.05f}, true).gameObject();
    GameObject& bullet = Ball("Bullet", {0, 0, 0}, 0.05f).gameObject();
    Ref<GameObject> gateRef = gate, bulletRef = bullet;
    auto& gateProbe = gate.AddComponent<Probe>();
    auto& bulletProbe = bullet.AddComponent<Probe>();
    bullet.AddComponent<Mover>().velocity = {0, 0, 100};
    Probe& actor = c.selfFirst ? gateProbe : bulletProbe;
    GameObject& victim = c.destroyOther ? (c.selfFirst ? bullet : gate) : actor.gameObject();
    actor.onEnter = [&victim, immediate = c.immediate](Probe&) {
      if (immediate) {
        World::Current().DestroyImmediate(victim);
      } else {
        Destroy(victim);
      }
    };
    Steps(4);
    EXPECT_EQ(Take(), c.expected);
    if (gateRef) world_.DestroyImmediate(*gateRef);
    if (bulletRef) world_.DestroyImmediate(*bulletRef);
    Steps(1);
  }
}

// Gravity pulls a dynamic body; kinematic bodies and bodies without gravity
// stay; an impulse changes velocity by impulse / mass.
TEST_F(PhysicsTest, GravityMovesOnlyDynamicBodies) {
  struct Case {
    bool kinematic;
    bool gravity;
    Vector3 impulse;
    Vector3 expected;  // after one second
  };
  // Bullet integrates semi-implicitly: 50 steps fall g * dt^2 * 50 * 51 / 2.
  const float fall = -9.81f * 0.02f * 0.02f * 50 * 51 / 2;
  const Case cases[] = {
      {false, true, {}, {0, fall, 0}},
      {true, true, {}, {0, 0, 0}},
      {false, false, {}, {0, 0, 0}},
      {false, false, {4, 0, 0}, {2, 0, 0}},
      {true, false, {4, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kinematic " << c.kinematic << " gravity " << c.gravity);
    GameObject& obj = Ball("Ball", {0, 0, 0}, 0.5f).gameObject();
    auto& body = obj.AddComponent<Rigidbody>();
    body.mass = 2;
    body.isKinematic = c.kinematic;
    body.useGravity = c.gravity;
    body.AddImpulse(c.impulse);
    Steps(50);
    EXPECT_TRUE(Approximately(obj.transform().position(), c.expected, 2e-3f)) << obj.transform().position();
    world_.DestroyImmediate(obj);
  }
}

// A kinematic body follows its transform and pushes a dynamic one aside.
TEST_F(PhysicsTest, KinematicBodyFollowsItsTransform) {
  GameObject& pusher = Box("Pusher", {0, 0, 0}, {1, 1, 1}).gameObject();
  pusher.AddComponent<Rigidbody>().isKinematic = true;
  pusher.AddComponent<Mover>().velocity = {2, 0, 0};
  GameObject& crate = Box("Crate", {2, 0, 0}, {1, 1, 1}).gameObject();
  crate.AddComponent<Rigidbody>().useGravity = false;
  crate.AddComponent<Probe>();
  Steps(50);
  EXPECT_NEAR(pusher.transform().position().x, 2, 1e-3f);
  EXPECT_GT(crate.transform().position().x, 2.9f);
  EXPECT_EQ(Take(), (Lines{"Crate.Hit:Pusher"}));
}

// A falling body meets ground tagged "terrain" of each kind, and a thin slab
// at a speed that crosses it within one step: a solid body lands and hears
// one collision, a trigger body passes through and hears one trigger enter.
// The ground's top is at y = 1 in every case.
TEST_F(PhysicsTest, FallingBodyMeetsTerrain) {
  Mesh quad("quad");
  quad.positions = {{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}};
  quad.indices = {0, 1, 2, 0, 2, 3};
  struct Ground {
    std::function<Collider&()> make;
    float dropSpeed;
  };
  const Ground grounds[] = {
      {[&]() -> Collider& { return Box("Ground", {0, 0.5f, 0}, {10, 1, 10}); }, 0},
      {[&]() -> Collider& { return Box("Ground", {0, 0.95f, 0}, {10, 0.1f, 10}); }, 400},
      {[&]() -> Collider& {
         auto& t = Body<TerrainCollider>("Ground", {-5, 0, -5});
         t.width = t.length = 10;
         t.resolution = 3;
         t.heights.assign(9, 1.0f);
         t.heights[0] = 3;  // an uneven far corner
         return Enable(t);
       },
       0},
      {[&]() -> Collider& {
         auto& m = Body<MeshCollider>("Ground", {0, 0, 0});
         m.mesh = &quad;
         return Enable(m);
       },
       0},
  };
  for (const Ground& g : grounds) {
    for (bool trigger : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (trigger ? "trigger" : "solid") << " drop " << g.dropSpeed);
      GameObject& ground = g.make().gameObject();
      ground.SetTag("terrain");
      ground.AddComponent<Probe>();
      GameObject& crow = Ball("Crow", {0.5f, 3, 0.5f}, 0.25f, trigger).gameObject();
      auto& probe = crow.AddComponent<Probe>();
      crow.AddComponent<Rigidbody>().SetVelocity({0, -g.dropSpeed, 0});
      Steps(75);
      if (trigger) {
        EXPECT_EQ(Take(), (Lines{"Ground.Enter:Crow", "Crow.Enter:Ground", "Ground.Exit:Crow", "Crow.Exit:Ground"}));
        EXPECT_LT(crow.transform().position().y, 0);
      } else {
        EXPECT_EQ(Take(), (Lines{"Ground.Hit:Crow", "Crow.Hit:Ground"}));
        EXPECT_TRUE(probe.lastCollision.gameObject->CompareTag("terrain"));
        EXPECT_TRUE(Approximately(probe.lastCollision.normal, {0, 1, 0}, 1e-2f)) << probe.lastCollision.normal;
        EXPECT_LT(probe.lastCollision.relativeVelocity.y, -3);
        EXPECT_NEAR(crow.transform().position().y, 1.25f, 0.03f);
      }
      world_.DestroyImmediate(ground);
      world_.DestroyImmediate(crow);
    }
  }
}

// Trigger spheres, some still, most wandering through each other's cells
// and out of their broadphase boxes, a few larger than a cell: after every
// step the enters and exits heard so far leave exactly the pairs that
// overlap now.
TEST_F(PhysicsTest, AFlockOfMovingTriggersHearsEveryMeetingAndParting) {
  struct Sphere {
    Transform* transform = nullptr;
    Vector3 base, swing;
    float radius = 0, rate = 0, phase = 0;
  };
  auto poseAt = [](const Sphere& s, float t) {
    const Vector3 wave{std::sin(s.rate * t + s.phase), std::sin(s.rate * t * 1.3f + s.phase), std::cos(s.rate * t + s.phase)};
    return s.base + Vector3::Scale(s.swing, wave);
  };
  std::vector<Sphere> flock;
  for (int i = 0; i < 240; ++i) {
    const float f = static_cast<float>(i);
    Sphere s;
    s.radius = i % 40 == 0 ? 5.0f : 0.5f + static_cast<float>(i % 5) * 0.25f;
    s.base = {std::fmod(f * 7.3f, 50.0f), std::fmod(f * 3.1f, 12.0f), std::fmod(f * 11.7f, 50.0f)};
    // Never more than 0.2 a step, less than half the smallest radius, so
    // no move is fast enough to sweep.
    s.rate = i % 4 == 0 ? 0.0f : 0.5f + static_cast<float>(i % 3) * 0.25f;
    s.swing = Vector3{std::sin(f), std::cos(f * 0.7f) * 0.3f, std::cos(f)} * (s.rate > 0 ? 12 / s.rate * 0.9f : 0);
    s.phase = f;
    SphereCollider& c = Ball("S" + std::to_string(i), poseAt(s, 0), s.radius, true);
    c.gameObject().AddComponent<Probe>();
    s.transform = &c.transform();
    flock.push_back(s);
  }
  auto indexOf = [](const std::string& name) { return std::stoi(name.substr(1)); };
  std::set<std::pair<int, int>> heard;
  int checked = 0, touching = 0;
  for (int step = 0; step < 180; ++step) {
    for (Sphere& s : flock) s.transform->SetPosition(poseAt(s, static_cast<float>(step) * Time::fixedDeltaTime));
    Steps(1);
    for (const std::string& line : Take()) {
      const size_t dot = line.find('.'), colon = line.find(':');
      const std::pair<int, int> pair{indexOf(line.substr(0, dot)), indexOf(line.substr(colon + 1))};
      if (line.compare(dot + 1, 5, "Enter") == 0) {
        EXPECT_TRUE(heard.insert(pair).second) << "entered twice: " << line;
      } else {
        EXPECT_EQ(heard.erase(pair), 1u) << "left without entering: " << line;
      }
    }
    for (size_t i = 0; i < flock.size(); ++i) {
      for (size_t j = i + 1; j < flock.size(); ++j) {
        const float gap = Vector3::Distance(flock[i].transform->position(), flock[j].transform->position()) -
                          flock[i].radius - flock[j].radius;
        if (std::fabs(gap) < 0.05f) continue;  // too close to call
        const bool expected = gap < 0;
        const auto a = static_cast<int>(i), b = static_cast<int>(j);
        ASSERT_EQ(heard.count({a, b}) == 1, expected) << "S" << a << " and S" << b << " at step " << step << ", gap " << gap;
        ASSERT_EQ(heard.count({b, a}) == 1, expected) << "S" << b << " and S" << a << " at step " << step;
        ++checked;
        touching += expected ? 1 : 0;
      }
    }
  }
  // The flock meets and parts often enough to mean something.
  EXPECT_GT(touching, 2000);
  EXPECT_GT(checked, 1000000);
}

// -- Many threads ----------------------------------------------------------------

// A crowd big enough for the step to spread over the workers, in every
// state a crow can be in: perched, flying by its transform, falling onto
// the ground, shoved, kinematic and fast through its neighbours' triggers,
// and falling with a resting body on its back that must stay where Bullet
// holds it. Returns every pose, exactly, after the hooks heard, in order;
// `riderDrift` is how far the furthest rider left its place.
std::vector<std::string> StepCrowd(int workers, float* riderDrift) {
  Jobs::SetWorkers(workers);
  std::vector<std::string> heard;
  Probe::journal = &heard;
  Time::Reset();
  World world;
  InstallPhysics(world);
  GameObject& ground = world.CreateGameObject("Ground");
  ground.transform().SetPosition({60, -0.5f, 60});
  auto& floor = ground.AddComponent<BoxCollider>();
  floor.SetEnabled(false);
  floor.size = {200, 1, 200};
  floor.SetEnabled(true);
  // Shapes are read when a collider is enabled.
  auto shaped = [](auto& c, bool trigger, auto shape) {
    c.SetEnabled(false);
    c.isTrigger = trigger;
    shape(c);
    c.SetEnabled(true);
  };
  auto box = [](Vector3 size) { return [size](BoxCollider& b) { b.size = size; }; };
  auto ball = [](float radius) { return [radius](SphereCollider& b) { b.radius = radius; }; };
  constexpr int kCrows = 1200;
  for (int i = 0; i < kCrows; ++i) {
    const std::string name = "C" + std::to_string(i);
    GameObject& crow = world.CreateGameObject(name);
    const int row = i / 40;
    crow.transform().SetPosition({static_cast<float>(i % 40) * 3, 2 + static_cast<float>(i % 3), static_cast<float>(row) * 3});
    auto& body = crow.AddComponent<Rigidbody>();
    body.useGravity = false;
    shaped(crow.AddComponent<BoxCollider>(), true, box({0.6f, 0.6f, 0.6f}));
    crow.AddComponent<Probe>();
    GameObject& torso = world.CreateGameObject(name + ".Body", &crow.transform());
    torso.transform().SetLocalPosition({0, 0.1f, 0});
    shaped(torso.AddComponent<BoxCollider>(), false, box({0.2f, 0.2f, 0.3f}));
    GameObject& head = world.CreateGameObject(name + ".Head", &torso.transform());
    head.transform().SetLocalPosition({0, 0.1f, 0.15f});
    shaped(head.AddComponent<SphereCollider>(), false, ball(0.05f));
    switch (i % 6) {
      case 0:  // perched
        break;
      case 1:
        body.useGravity = true;
        break;
      case 2:
        crow.AddComponent<Mover>().velocity = {1.5f, 0, -1};
        break;
      case 3:
        body.isKinematic = true;
        crow.AddComponent<Mover>().velocity = {0, 0, 60};
        break;
      case 4: {
        body.useGravity = true;
        GameObject& rider = world.CreateGameObject(name + ".Rider", &crow.transform());
        rider.transform().SetLocalPosition({0, 1.5f, 0});
        rider.AddComponent<Rigidbody>().useGravity = false;
        shaped(rider.AddComponent<SphereCollider>(), false, ball(0.1f));
        break;
      }
      default:
        body.AddImpulse({2, 0, 1});
        break;
    }
  }
  for (int i = 0; i < 60; ++i) world.RunFrame(Time::fixedDeltaTime);
  *riderDrift = 0;
  for (int i = 4; i < kCrows; i += 6) {
    const GameObject* rider = world.Find("C" + std::to_string(i) + ".Rider");
    const float start = 3.5f + static_cast<float>(i % 3);
    *riderDrift = std::max(*riderDrift, rider != nullptr ? std::fabs(rider->transform().position().y - start) : 1e9f);
  }

  std::vector<std::string> out = heard;
  std::vector<GameObject*> objects = world.Roots();
  for (size_t i = 0; i < objects.size(); ++i) {
    for (Transform* child : objects[i]->transform().children()) objects.push_back(&child->gameObject());
  }
  for (GameObject* obj : objects) {
    const Vector3 p = obj->transform().position();
    const Quaternion q = obj->transform().rotation();
    char line[256];
    std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a", obj->name().c_str(), p.x, p.y, p.z, q.x, q.y, q.z, q.w);
    out.emplace_back(line);
  }
  for (GameObject* root : world.Roots()) world.DestroyImmediate(*root);
  Probe::journal = nullptr;
  return out;
}

TEST(PhysicsThreadsTest, ACrowdStepsTheSameOnOneThreadAsOnMany) {
  const int workers = Jobs::Workers();
  SetLogToStderr(false);
  float aloneDrift = 0, sharedDrift = 0;
  const std::vector<std::string> alone = StepCrowd(0, &aloneDrift);
  const std::vector<std::string> shared = StepCrowd(4, &sharedDrift);
  Jobs::SetWorkers(workers);
  SetLogToStderr(true);
  // The crowd does what it is there for.
  auto heard = [&](const std::string& what) {
    return std::count_if(alone.begin(), alone.end(), [&](const std::string& line) { return line.find(what) != std::string::npos; });
  };
  EXPECT_GT(heard(".Enter:Ground"), 0);
  EXPECT_GT(heard(".Enter:C"), 0);
  EXPECT_LT(aloneDrift, 1e-4f);
  ASSERT_EQ(alone.size(), shared.size());
  for (size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(alone[i], shared[i]) << "line " << i;
}

}  // namespace
}  // namespace rookshot::testing
