// Hook order: scene start, activation, destruction, cloning.
#include "platform/host/frame.h"
#include "world_fixture.h"

namespace rookshot::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records each hook as a line in a journal and compares the journal, step by step, with the
// expected order. Most tests wake the same small scene, run some frames, and call Take, which
// returns the lines so far and empties the journal, so each check covers only what happened since
// the last one. Objects belong to the world; the raw pointers kept here are good only until a test
// destroys their object, and tests that do so watch it through a Ref.
class LifecycleTest : public WorldTest {
 protected:
  // A(ra) / B(rb), C(rc, inactive), D(rd, disabled), built dormant and woken
  // the way a scene load does it.
  void BuildScene() {
    a_ = &Make("A", nullptr, true);
    Rec(*a_, "ra");
    b_ = &Make("B", a_, true);
    Rec(*b_, "rb");
    c_ = &Make("C", nullptr, true);
    // Switched off before its Recorder is added and before the scene wakes, so C has no hook run
    // until a test activates it.
    c_->SetActive(false);
    Rec(*c_, "rc");
    d_ = &Make("D", nullptr, true);
    rd_ = &Rec(*d_, "rd", false);
    EXPECT_THAT(Take(), IsEmpty()) << "dormant objects run no hooks";
    // Only the roots are passed. B is woken through its parent A.
    world_.Awaken({a_, c_, d_});
  }
  GameObject *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *d_ = nullptr;
  Recorder* rd_ = nullptr;
};

TEST_F(LifecycleTest, SceneStartRunsAwakeEnableThenStartBeforeFirstUpdate) {
  BuildScene();
  // C is inactive and stays silent. D is active but its behaviour is disabled, so it gets Awake
  // and no OnEnable.
  EXPECT_THAT(Take(), ElementsAre("ra.Awake", "ra.OnEnable", "rb.Awake", "rb.OnEnable", "rd.Awake"));
  Frames(1);
  // Each phase runs over all the objects before the next one begins: both Starts, then both
  // Updates, then both LateUpdates.
  EXPECT_THAT(Take(), ElementsAre("ra.Start", "rb.Start", "ra.Update", "rb.Update", "ra.LateUpdate", "rb.LateUpdate"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("ra.Update", "rb.Update", "ra.LateUpdate", "rb.LateUpdate"));
}

TEST_F(LifecycleTest, ActivationBothWays) {
  BuildScene();
  Frames(1);
  Take();
  // With the per-frame lines off, the journal holds only the hooks this test is about.
  for (auto* r : {a_, b_}) r->GetComponent<Recorder>()->recordFrames = false;

  c_->SetActive(true);  // first activation: Awake now, Start before next Update
  EXPECT_THAT(Take(), ElementsAre("rc.Awake", "rc.OnEnable"));
  c_->GetComponent<Recorder>()->recordFrames = false;
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("rc.Start"));

  a_->SetActive(false);  // children go with their parent
  EXPECT_THAT(Take(), ElementsAre("ra.OnDisable", "rb.OnDisable"));
  EXPECT_FALSE(b_->activeInHierarchy());
  // B's own flag is untouched by its parent going inactive, which is why it comes back with A
  // below.
  EXPECT_TRUE(b_->activeSelf());

  b_->SetActive(false);  // under an inactive parent nothing runs either way
  b_->SetActive(true);
  EXPECT_THAT(Take(), IsEmpty());

  a_->SetActive(true);  // again: no second Awake or Start
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("ra.OnEnable", "rb.OnEnable"));
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsStartUntilEnabled) {
  BuildScene();
  Take();
  Frames(2);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "rd.Start"), 0);
  Take();
  rd_->recordFrames = false;
  rd_->SetEnabled(true);
  EXPECT_THAT(Take(), ElementsAre("rd.OnEnable"));
  rd_->SetEnabled(false);
  rd_->SetEnabled(true);  // disabled again before its Start: Start still runs once
  Frames(2);
  Lines lines = Take();
  // Keeps only the lines that begin with "rd", since A and B go on writing their updates during
  // these frames.
  std::erase_if(lines, [](const std::string& l) { return l.rfind("rd", 0) != 0; });
  EXPECT_THAT(lines, ElementsAre("rd.OnDisable", "rd.OnEnable", "rd.Start"));
}

TEST_F(LifecycleTest, ComponentsAddedToInactiveObjectWakeOnActivation) {
  GameObject& obj = Make("Off");
  obj.SetActive(false);
  Rec(obj, "r");
  EXPECT_THAT(Take(), IsEmpty());
  obj.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("r.Awake", "r.OnEnable"));
}

TEST_F(LifecycleTest, DestroyInsideUpdateTakesEffectAtEndOfFrame) {
  BuildScene();
  Frames(1);
  Take();
  // Refs read as absent once their target is gone, which b_ itself cannot show.
  Ref<GameObject> victim = b_;
  Ref<Recorder> victimRecorder = b_->GetComponent<Recorder>();
  a_->GetComponent<Recorder>()->onUpdate = [&](Recorder&) {
    // The callback stays in place for the next frame, when the victim no longer exists.
    if (!victim) return;
    world_.Destroy(*victim);
    EXPECT_TRUE(victim) << "still there until the end of the frame";
  };
  Frames(1);
  // B still gets its Update and LateUpdate in the frame that destroys it. Its OnDisable and
  // OnDestroy come after both.
  EXPECT_THAT(Take(), ElementsAre("ra.Update", "rb.Update", "ra.LateUpdate", "rb.LateUpdate", "rb.OnDisable",
                                  "rb.OnDestroy"));
  EXPECT_FALSE(victim);
  EXPECT_FALSE(victimRecorder);
  EXPECT_EQ(a_->transform().childCount(), 0);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("ra.Update", "ra.LateUpdate"));
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
  GameObject& crow = Make("Crow");
  Ref<GameObject> ref = crow;
  world_.Destroy(crow, 0.5f);
  Frames(10);
  Time::timeScale = 0;
  Frames(100);
  Time::timeScale = 1;
  // Half a second is 30 frames of 1/60 s. The 10 before the pause and these 19 make 29, and the
  // 100 at time scale 0 add nothing.
  Frames(19);
  EXPECT_TRUE(ref) << "29 frames of game time";
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateOfOwnObjectInsideUpdate) {
  BuildScene();
  Frames(1);
  Take();
  Ref<GameObject> self = a_;
  a_->GetComponent<Recorder>()->onUpdate = [&](Recorder& r) { world_.DestroyImmediate(r.gameObject()); };
  Frames(1);
  // The hooks run inside the call, so B never gets this frame's Update and neither object gets a
  // LateUpdate. Both are disabled, parent first, before either is destroyed.
  EXPECT_THAT(Take(), ElementsAre("ra.Update", "ra.OnDisable", "rb.OnDisable", "ra.OnDestroy", "rb.OnDestroy"));
  EXPECT_FALSE(self);
  EXPECT_EQ(world_.Find("B"), nullptr);
}

TEST_F(LifecycleTest, InstantiateInsideUpdateWakesAtOnceAndStartsNextFrame) {
  GameObject& prefab = Make("Crow");
  // Done before the Recorder is added, so the template itself never wakes and every "clone" line
  // comes from the copy.
  prefab.SetActive(false);  // a template, off in the scene
  Recorder& original = Rec(prefab, "clone");
  GameObject& wing = Make("Wing", &prefab);
  // Both references point inside the template, at its child and at its own Recorder, to test below
  // that a clone gets its own.
  original.target = &wing;
  original.peers = {&original};
  original.recordFrames = false;

  GameObject& spawner = Make("Spawner");
  Recorder& s = Rec(spawner, "s");
  s.recordFrames = false;
  GameObject* clone = nullptr;
  s.onUpdate = [&](Recorder&) {
    if (clone == nullptr) {
      clone = &world_.Instantiate(prefab, Vector3{1, 2, 3}, Quaternion::Identity());
      // The copy starts out inactive like its template. Activating it runs Awake and OnEnable
      // within this call, which is why "s.spawned" comes after them.
      clone->SetActive(true);
      s.Note("spawned");
    }
  };
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("s.Awake", "s.OnEnable", "s.Start", "clone.Awake", "clone.OnEnable", "s.spawned"));
  Frames(1);
  // The copy writes its Update and LateUpdate although the template had recordFrames off: that
  // flag is not carried over, while label, target and peers are.
  EXPECT_THAT(Take(), ElementsAre("clone.Start", "clone.Update", "clone.LateUpdate"));

  auto* copy = clone->GetComponent<Recorder>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->label, "clone");
  EXPECT_EQ(clone->transform().position(), (Vector3{1, 2, 3}));
  // References inside the template now point inside the clone.
  EXPECT_EQ(copy->target.Get(), &clone->transform().GetChild(0)->gameObject());
  ASSERT_EQ(copy->peers.size(), 1u);
  EXPECT_EQ(copy->peers[0].Get(), copy);
  EXPECT_FALSE(prefab.activeSelf());
}

TEST_F(LifecycleTest, SceneDestructionSparesPersistentObjects) {
  BuildScene();
  // B is only a child, so its root A moves to the persistent scene and takes B along. Scene 1 then
  // goes without them, and Other goes with it.
  DontDestroyOnLoad(*b_);  // goes with its root
  GameObject& other = Make("Other");
  world_.DestroyScene(1);
  EXPECT_NE(world_.Find("A"), nullptr);
  EXPECT_EQ(world_.Find("Other"), nullptr);
  EXPECT_EQ(a_->scene(), kPersistentScene);
  (void)other;
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDeactivates) {
  BuildScene();
  Take();
  // C is inactive, so moving B under it disables B just as deactivating a parent would. Moving it
  // back out to the root enables it again.
  b_->transform().SetParent(&c_->transform());
  EXPECT_THAT(Take(), ElementsAre("rb.OnDisable"));
  b_->transform().SetParent(nullptr);
  EXPECT_THAT(Take(), ElementsAre("rb.OnEnable"));
  EXPECT_EQ(b_->scene(), 1);
}

// Notes each fixed step it is given before the physics step runs.
class Stepper : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Stepper";
  static void Declare(TypeDecl<Stepper>& d) { d.Base<Behaviour>(); }
  // Static, so that a Stepper made by AddComponent can find it. It must be set before the first
  // fixed step, which writes through it unchecked.
  static inline std::vector<std::string>* journal = nullptr;
  void FixedUpdate() override { journal->push_back("fixed"); }
};

TEST_F(LifecycleTest, FixedUpdateRunsBeforeEachPhysicsStepOnly) {
  Stepper::journal = &journal_;
  // Stands in for the physics step and writes to the same journal, so the order of the two can be
  // compared.
  world_.SetPhaseHandler(FramePhase::kPhysics, [this] { journal_.push_back("step"); });
  Make("S").AddComponent<Stepper>();
  // 60 frames of 1/60 s hold 50 steps of 1/50 s.
  Frames(60);
  Lines lines = Take();
  // 50 steps with two lines each, strictly in turn, so even places hold "fixed" and odd ones
  // "step".
  ASSERT_EQ(lines.size(), 100u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], i % 2 == 0 ? "fixed" : "step");
  Time::timeScale = 0;
  Frames(10);
  EXPECT_THAT(Take(), IsEmpty());
  Time::timeScale = 1;
  // The journal belongs to the fixture and the static outlives it.
  Stepper::journal = nullptr;
}

}  // namespace
}  // namespace rookshot::testing
