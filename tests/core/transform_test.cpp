// World and local space through a parent chain, and the component declaration.
#include <functional>
#include <vector>

#include "world_fixture.h"

namespace rookshot::testing {
namespace {

TEST_F(WorldTest, WorldPoseThroughARotatedScaledParent) {
  GameObject& rig = Make("Rig");
  rig.transform().SetPosition({10, 0, 0});
  rig.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // forward becomes +x
  rig.transform().SetLocalScale({2, 2, 2});
  GameObject& gun = Make("Gun", &rig);
  gun.transform().SetLocalPosition({0, 0, 1});

  EXPECT_TRUE(Approximately(gun.transform().position(), Vector3{12, 0, 0}));
  EXPECT_TRUE(Approximately(gun.transform().forward(), Vector3::Right()));
  EXPECT_TRUE(Approximately(gun.transform().lossyScale(), Vector3{2, 2, 2}));

  // Setting a world pose and reading it back goes through the inverse.
  gun.transform().SetPosition({10, 4, -6});
  EXPECT_TRUE(Approximately(gun.transform().position(), Vector3{10, 4, -6}));
  EXPECT_TRUE(Approximately(rig.transform().InverseTransformPoint(gun.transform().position()),
                            gun.transform().localPosition()));

  // Reparenting keeps the world pose.
  const Vector3 before = gun.transform().position();
  gun.transform().SetParent(nullptr);
  EXPECT_TRUE(Approximately(gun.transform().position(), before));
  EXPECT_TRUE(Approximately(gun.transform().lossyScale(), Vector3{2, 2, 2}));

  // Look-at points forward at the target with world up kept up.
  gun.transform().SetPosition({0, 0, 0});
  gun.transform().LookAt(Vector3{0, 5, 5});
  EXPECT_TRUE(Approximately(gun.transform().forward(), Vector3{0, 1, 1}.Normalized()));
  EXPECT_GT(gun.transform().up().y, 0);

  // A parent cannot go under its own child.
  rig.transform().SetParent(&gun.transform());
  gun.transform().SetParent(&rig.transform());
  EXPECT_EQ(gun.transform().parent(), nullptr);
  EXPECT_EQ(log_.Count("cannot go under itself or its own child"), 1);
}

// A cached world pose (a collider's) is trusted while no transform on its
// chain changed; every change of a local pose or parent must show below it,
// and reading must not.
TEST_F(WorldTest, ChangesShowBelowTheChangedTransformAndReadsDoNot) {
  struct Case {
    const char* what;
    std::function<void(Transform&)> act;
    bool changes;
  };
  const std::vector<Case> cases = {
      {"SetLocalPosition", [](Transform& t) { t.SetLocalPosition({1, 2, 3}); }, true},
      {"SetLocalRotation", [](Transform& t) { t.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }, true},
      {"SetLocalScale", [](Transform& t) { t.SetLocalScale({2, 2, 2}); }, true},
      {"SetLocalEulerAngles", [](Transform& t) { t.SetLocalEulerAngles({10, 0, 0}); }, true},
      {"SetPosition", [](Transform& t) { t.SetPosition({4, 0, 0}); }, true},
      {"SetRotation", [](Transform& t) { t.SetRotation(Quaternion::Euler(0, 0, 45)); }, true},
      {"Rotate local", [](Transform& t) { t.Rotate({0, 15, 0}); }, true},
      {"Translate", [](Transform& t) { t.Translate({0, 1, 0}); }, true},
      {"SetParent", [](Transform& t) { t.SetParent(nullptr); }, true},
      {"reads", [](Transform& t) { (void)t.position(), (void)t.rotation(), (void)t.lossyScale(); }, false},
  };
  for (const Case& c : cases) {
    GameObject& top = Make("Top");
    GameObject& middle = Make("Middle", &top);
    GameObject& leaf = Make("Leaf", &middle);
    GameObject& aside = Make("Aside", &top);
    const uint64_t stamp = Transform::LatestStamp();
    c.act(middle.transform());
    EXPECT_EQ(leaf.transform().ChangedSince(stamp), c.changes) << c.what;
    EXPECT_EQ(middle.transform().ChangedSince(stamp), c.changes) << c.what;
    EXPECT_FALSE(aside.transform().ChangedSince(stamp)) << c.what;
    EXPECT_FALSE(top.transform().ChangedSince(stamp)) << c.what;
  }
}

TEST(TypeDeclarationTest, FieldsMethodsDefaultsAndInheritance) {
  const TypeInfo& type = TypeOf<Recorder>();
  EXPECT_EQ(type.Name(), "Recorder");
  EXPECT_TRUE(type.IsA(TypeOf<Behaviour>()));
  EXPECT_TRUE(type.hasUpdate);
  EXPECT_FALSE(type.hasOnGUI);

  const FieldInfo* target = type.FindField("target");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->type.kind, FieldKind::kObjectRef);
  const FieldInfo* peers = type.FindField("peers");
  ASSERT_NE(peers, nullptr);
  EXPECT_EQ(peers->type.kind, FieldKind::kComponentRef);
  EXPECT_TRUE(peers->type.isArray);
  EXPECT_EQ(&peers->type.refType(), &type);
  EXPECT_EQ(type.FindField("recordFrames"), nullptr) << "only declared fields are configurable";

  // The default is what a fresh instance holds.
  auto& prototype = const_cast<Component&>(type.Prototype());
  EXPECT_EQ(type.FindField("label")->Get<std::string>(prototype), Recorder::nextLabel);

  const MethodInfo* take = type.FindMethod("Take");
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->arg, ArgKind::kInt);
  EXPECT_FALSE(take->isRoutine);
  EXPECT_TRUE(type.FindMethod("Wander")->isRoutine);
  EXPECT_EQ(type.FindMethod("Update"), nullptr) << "hooks are not reachable by name";
}

}  // namespace
}  // namespace rookshot::testing
