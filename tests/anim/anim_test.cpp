// Keyframe animation: wrap modes, interpolation, rotations, cross-fades,
// per-clip speed, the frame phase and content faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim.h"
#include "platform/host/jobs.h"
#include "platform/host/register.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Tests either run whole frames through world_, or call Advance and Sample themselves when they
// need an exact elapsed time. Time is reset on both sides because its values are static and some
// tests change the time scale.
class AnimTest : public ::testing::Test {
 protected:
  AnimTest() {
    SetLogToStderr(false);
    Time::Reset();
    InstallAnimation(world_);
  }
  ~AnimTest() override {
    Time::Reset();
    SetLogToStderr(true);
  }

  // A crow: a root with "Body" and "Body/Head" under it.
  GameObject& MakeCrow(const std::string& name = "Crow", bool dormant = false) {
    // The dormant flag goes to the children as well as the root. Clips find these objects by their
    // path from the animated object, so the names "Body" and "Head" must match the tracks.
    GameObject& root = world_.CreateGameObject(name, nullptr, dormant);
    GameObject& body = world_.CreateGameObject("Body", &root.transform(), dormant);
    world_.CreateGameObject("Head", &body.transform(), dormant);
    return root;
  }
  // Find's result is dereferenced unchecked, so this is only for objects that have a "Body" child.
  static Transform& Body(GameObject& crow) { return *crow.transform().Find("Body"); }

  // Body slides along x from `from` to `to` over one second.
  AnimationClip& Slide(const std::string& name, float from, float to, WrapMode wrap = WrapMode::kLoop) {
    // Clips are held through unique_ptr so that the references handed out, and the pointers passed
    // to Animate, stay good when the vector grows.
    auto& clip = *clips_.emplace_back(std::make_unique<AnimationClip>(name, 1.0f));
    clip.wrapMode = wrap;
    // The keys span the clip's full second, so x is from + (to - from) * t, and a test can read
    // the clip's time off the body's position.
    clip.AddPositionKey("Body", 0, {from, 0, 0}).AddPositionKey("Body", 1, {to, 0, 0});
    return clip;
  }
  // Only adds the clips; nothing plays until the test asks for it.
  Animation& Animate(GameObject& crow, std::vector<const AnimationClip*> list) {
    auto& anim = crow.AddComponent<Animation>();
    for (const AnimationClip* c : list) anim.AddClip(*c);
    return anim;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.RunFrame(kStep);
  }

  LogCapture log_;
  World world_;
  std::vector<std::unique_ptr<AnimationClip>> clips_;
};

// -- Wrap modes -------------------------------------------------------------------

struct WrapCase {
  // One row is a fresh crow, a single Advance by elapsed, and the state expected right after it.
  WrapMode mode;
  bool loopFlag;  // only read by kDefault
  float elapsed;
  float x;
  bool playing;
};

TEST_F(AnimTest, WrapModesSampleAndEndAsDocumented) {
  // The clip slides from 0 to 10. Under kLoop 1.25 s wraps to 0.25 s, so x is 2.5. The last two
  // rows show kDefault acting as kLoop or kOnce according to the clip's loop flag.
  const WrapCase cases[] = {
      {WrapMode::kLoop, false, 0.25f, 2.5f, true},
      {WrapMode::kLoop, false, 1.25f, 2.5f, true},  // past its length it plays on
      {WrapMode::kOnce, false, 0.5f, 5.0f, true},
      {WrapMode::kOnce, false, 1.5f, 0.0f, false},  // back to the first pose
      {WrapMode::kClamp, false, 0.5f, 5.0f, true},
      {WrapMode::kClamp, false, 1.5f, 10.0f, false},  // holds the last pose
      {WrapMode::kDefault, true, 1.25f, 2.5f, true},
      {WrapMode::kDefault, false, 1.5f, 0.0f, false},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.elapsed);
    GameObject& crow = MakeCrow();
    AnimationClip& clip = Slide("slide", 0, 10, c.mode);
    clip.loop = c.loopFlag;
    Animation& anim = Animate(crow, {&clip});
    ASSERT_TRUE(anim.Play("slide"));
    // Advance moves the clip's time and Sample writes the pose; without the second call the body
    // would not move.
    anim.Advance(c.elapsed);
    anim.Sample();
    EXPECT_NEAR(Body(crow).localPosition().x, c.x, 1e-4f);
    EXPECT_EQ(anim.IsPlaying("slide"), c.playing);
    EXPECT_EQ(anim.isPlaying(), c.playing);

    // After the end only a clamp clip keeps its grip on the pose.
    Body(crow).SetLocalPosition({-1, 0, 0});
    anim.Advance(0.1f);
    anim.Sample();
    // The clip's x stays within 0 to 10, so a body still at -1 has not been written to. A finished
    // kOnce clip leaves it there, while a finished kClamp clip writes 10 again although it no
    // longer counts as playing.
    const bool heldByClip = c.playing || c.mode == WrapMode::kClamp;
    EXPECT_EQ(Body(crow).localPosition().x != -1.0f, heldByClip);
    DestroyImmediate(crow);
  }
}

// -- Interpolation ------------------------------------------------------------------

struct InterpCase {
  AnimationClip::Interpolation interpolation;
  float time;
  float x;
};

TEST_F(AnimTest, StepHoldsEachKeyWhileLinearBlends) {
  using I = AnimationClip::Interpolation;
  // The keys are 0 at 0 s, 4 at 0.5 s and 10 at 1 s. Linear at 0.75 s is halfway from 4 to 10, so
  // 7. Step keeps 4 right up to 0.99 s and takes 10 only at the last key's own time.
  const InterpCase cases[] = {
      {I::kLinear, 0.25f, 2.0f}, {I::kLinear, 0.75f, 7.0f}, {I::kStep, 0.25f, 0.0f},
      {I::kStep, 0.5f, 4.0f},    {I::kStep, 0.99f, 4.0f},   {I::kStep, 1.0f, 10.0f},
  };
  for (const InterpCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "interpolation " << static_cast<int>(c.interpolation) << " at " << c.time);
    AnimationClip clip("keys", 1.0f);
    // Added out of order on purpose: the builder sorts.
    clip.AddPositionKey("Body", 1.0f, {10, 0, 0}).AddPositionKey("Body", 0, {0, 0, 0}).AddPositionKey("Body", 0.5f, {4, 0, 0});
    clip.SetInterpolation("Body", AnimationClip::Channel::kPosition, c.interpolation);
    // Evaluates the track by itself, with no object or Animation, so only the key lookup and
    // blending are tested.
    EXPECT_NEAR(AnimationClip::Evaluate(clip.FindTrack("Body")->position, c.time).x, c.x, 1e-5f);
  }
}

TEST_F(AnimTest, RotationKeysSlerpTheShortWay) {
  struct Case {
    Quaternion from;
    Quaternion to;
    float expectedYaw;
  };
  const Quaternion thirty = Quaternion::Euler(0, 30, 0);
  // Both halfway points depend on the sign. q and -q are the same rotation, but their dot product
  // with the start differs in sign, and a slerp that ignored this would take the long arc. From 10
  // to 30 degrees the middle must be 20.
  const Case cases[] = {
      // 170 to 190 crosses 180, not back through 0.
      {Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0), 180.0f},
      // The same turn stored as -q must not spin the long way round.
      {Quaternion::Euler(0, 10, 0), Quaternion(-thirty.x, -thirty.y, -thirty.z, -thirty.w), 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "to yaw " << c.expectedYaw);
    GameObject& crow = MakeCrow();
    AnimationClip clip("turn", 1.0f);
    clip.wrapMode = WrapMode::kClamp;
    clip.AddRotationKey("Body/Head", 0, c.from).AddRotationKey("Body/Head", 1, c.to);
    Animation& anim = Animate(crow, {&clip});
    anim.Play("turn");
    anim.Advance(0.5f);
    anim.Sample();
    const Quaternion got = crow.transform().Find("Body/Head")->localRotation();
    // Compares by angle, not by component, because the result may correctly come out as either q
    // or -q.
    EXPECT_LT(Quaternion::Angle(got, Quaternion::Euler(0, c.expectedYaw, 0)), 0.05f) << got;
    DestroyImmediate(crow);
  }
}

// -- Cross-fades ---------------------------------------------------------------------

TEST_F(AnimTest, CrossFadeMovesWeightsLinearlyAndBlendsThePose) {
  GameObject& crow = MakeCrow();
  // Each clip holds the body still, perch at 0 and fly at 10, so the blended x is simply ten times
  // fly's weight.
  AnimationClip& perch = Slide("perch", 0, 0);
  AnimationClip& fly = Slide("fly", 10, 10);
  Animation& anim = Animate(crow, {&perch, &fly});
  anim.Play("perch");
  // A fade of 0.5 s is ten steps of 0.05 s, so each step moves 0.1 of weight: after 2 steps perch
  // has 0.8, fly 0.2 and the body is at 2.
  anim.CrossFade("fly", 0.5f);

  struct Row {
    int steps;  // of 0.05 s since the fade began
    float perchWeight;
    float flyWeight;
    bool perchPlaying;
  };
  const Row rows[] = {
      {0, 1.0f, 0.0f, true}, {2, 0.8f, 0.2f, true},  {5, 0.5f, 0.5f, true},
      {8, 0.2f, 0.8f, true}, {10, 0.0f, 1.0f, false}, {12, 0.0f, 1.0f, false},
  };
  // Counts steps across the rows, which share one running fade. The rows must therefore stay in
  // rising order of steps.
  int done = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "step " << row.steps);
    for (; done < row.steps; ++done) anim.Advance(0.05f);
    anim.Sample();
    // The faded-out clip has stopped by step 10; from then on the test asks only that it is not
    // playing, not what its weight reads.
    if (row.perchPlaying) {
      EXPECT_NEAR(anim["perch"].weight, row.perchWeight, 1e-4f);
    }
    EXPECT_NEAR(anim["fly"].weight, row.flyWeight, 1e-4f);
    EXPECT_EQ(anim.IsPlaying("perch"), row.perchPlaying);
    EXPECT_TRUE(anim.IsPlaying("fly"));
    EXPECT_NEAR(Body(crow).localPosition().x, 10 * row.flyWeight, 1e-3f);
  }
}

TEST_F(AnimTest, CrossFadeToThePlayingClipKeepsItsTime) {
  GameObject& crow = MakeCrow();
  AnimationClip& fly = Slide("fly", 0, 10);
  Animation& anim = Animate(crow, {&fly});
  anim.Play("fly");
  anim.Advance(0.4f);
  // Fading to the clip that already plays must not rewind it: 0.4 + 0.1 gives 0.5 s, where a
  // restart would give 0.1 s. The body at 5.0 also shows the pose at full strength with the 0.2 s
  // fade only half done.
  anim.CrossFade("fly", 0.2f);
  anim.Advance(0.1f);
  anim.Sample();
  EXPECT_NEAR(anim["fly"].time, 0.5f, 1e-5f);
  EXPECT_NEAR(Body(crow).localPosition().x, 5.0f, 1e-4f);
}

// -- Speed --------------------------------------------------------------------------

TEST_F(AnimTest, PerClipSpeedScalesTimeAndSurvivesPlay) {
  struct Case {
    float speed;
    bool byIndexer;
    float elapsed;
    float x;
  };
  // Clip time is speed times elapsed: 2 * 0.25 = 0.5 s gives 5, and 0.5 * 0.5 = 0.25 s gives 2.5.
  // A negative speed starts from the end, so 1 - 0.25 = 0.75 s gives 7.5.
  const Case cases[] = {
      {2.0f, true, 0.25f, 5.0f},
      {0.5f, false, 0.5f, 2.5f},
      {-1.0f, true, 0.25f, 7.5f},  // backwards from the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed);
    GameObject& crow = MakeCrow();
    AnimationClip& other = Slide("other", 3, 3);
    AnimationClip& slide = Slide("slide", 0, 10, WrapMode::kClamp);
    Animation& anim = Animate(crow, {&other, &slide});
    // Set before playing, as the store does for its item planes.
    if (c.byIndexer) {
      // The indexer returns the clip's live state, so writing to it has the same effect as
      // SetSpeed.
      anim["slide"].speed = c.speed;
    } else {
      anim.SetSpeed("slide", c.speed);
    }
    // Another clip plays first, so that the second Play has something to stop and the speed has to
    // survive the switch.
    anim.Play("other");
    anim.Play("slide");
    anim.Advance(c.elapsed);
    anim.Sample();
    EXPECT_NEAR(Body(crow).localPosition().x, c.x, 1e-4f);
    EXPECT_FALSE(anim.IsPlaying("other"));
    DestroyImmediate(crow);
  }
}

// -- The frame ----------------------------------------------------------------------

// Stands for game code that moves the body late in the frame.
class LatePusher : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LatePusher";
  static void Declare(TypeDecl<LatePusher>& d) { d.Base<Behaviour>(); }
  // 99 lies outside the clip's range, so the body reads 99 only when nothing wrote the pose after
  // LateUpdate.
  void LateUpdate() override { transform().Find("Body")->SetLocalPosition({99, 0, 0}); }
};

TEST_F(AnimTest, ThePhaseRunsAfterLateUpdateOnScaledTime) {
  GameObject& crow = MakeCrow();
  crow.AddComponent<LatePusher>();
  AnimationClip& slide = Slide("slide", 0, 10, WrapMode::kClamp);
  // Only the length is cut; the keys still span a full second, so the slope stays at 10 per
  // second.
  slide.length = 0.5f;  // reaches 10 at 1 s, so it is cut off at 5
  Animation& anim = Animate(crow, {&slide});
  anim.Play("slide");

  // Six frames are 0.1 s, so x is 1. Had the animation run before LateUpdate, this would read 99.
  Frames(6);
  EXPECT_NEAR(Body(crow).localPosition().x, 1.0f, 1e-3f);  // 0.1 s in, LateUpdate overwritten

  // With the game paused the clip's time stands still, but the pose is still written each frame.
  // Otherwise LateUpdate's 99 would show during the pause.
  Time::timeScale = 0;
  Frames(10);
  EXPECT_NEAR(Body(crow).localPosition().x, 1.0f, 1e-3f);
  EXPECT_NEAR(anim["slide"].time, 0.1f, 1e-4f);

  Time::timeScale = 1;
  // Adds 0.5 s to the 0.1 s already played, past the clip's 0.5 s length. The clamp clip ends but
  // goes on holding x at 5.
  Frames(30);
  EXPECT_FALSE(anim.IsPlaying("slide"));
  EXPECT_NEAR(Body(crow).localPosition().x, 5.0f, 1e-3f);  // still held over LateUpdate

  // A disabled Animation lets go of the pose, even one held by a clamp clip, and LateUpdate's
  // value stays.
  anim.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Body(crow).localPosition().x, 99.0f);
}

TEST_F(AnimTest, ClonesPlayTheirDefaultClipOnTheirOwnChildren) {
  GameObject& templ = MakeCrow("CrowTemplate", /*dormant=*/true);
  AnimationClip& fly = Slide("fly", 0, 10);
  // Only the default clip is set, with no AddClip or Play, so the clones must start it on their
  // own.
  templ.AddComponent<Animation>().clip = &fly;

  GameObject& a = world_.Instantiate(templ);
  Frames(6);
  // The second clone starts six frames after the first: nine frames put one body at 1.5 and three
  // put the other at 0.5. Each keeps its own time, and the template's body never moves.
  GameObject& b = world_.Instantiate(templ);
  Frames(3);
  EXPECT_TRUE(a.GetComponent<Animation>()->IsPlaying("fly"));
  EXPECT_NEAR(Body(a).localPosition().x, 1.5f, 1e-3f);
  EXPECT_NEAR(Body(b).localPosition().x, 0.5f, 1e-3f);
  EXPECT_EQ(Body(templ).localPosition().x, 0.0f);
}

// -- Content faults -----------------------------------------------------------------

TEST_F(AnimTest, MissingChildrenAndClipsAreLoggedOnceAndSkipped) {
  AnimationClip& flap = Slide("flap", 0, 10);
  flap.AddPositionKey("Body/Wing", 0, {1, 1, 1});
  // Both crows carry the same name and lack the same child, and the pair gives a single log line.
  // In the flock test below, where each crow has its own name, the count is one line per crow.
  std::vector<GameObject*> crows = {&MakeCrow(), &MakeCrow()};
  for (GameObject* crow : crows) Animate(*crow, {&flap}).Play("flap");
  Frames(6);

  EXPECT_EQ(log_.Count("Body/Wing"), 1);
  // A track without a target does not stop the others: the "Body" track is at 0.1 s on both crows.
  for (GameObject* crow : crows) EXPECT_NEAR(Body(*crow).localPosition().x, 1.0f, 1e-3f);

  Animation& anim = *crows[0]->GetComponent<Animation>();
  EXPECT_FALSE(anim.Play("nope"));
  // Writing to the state of an unknown clip must be harmless. Together with the failed Play and
  // CrossFade this makes three uses of the name, but one log line.
  anim["nope"].speed = 2;
  anim.CrossFade("nope", 0.2f);
  Frames(2);
  EXPECT_EQ(log_.Count("'nope'"), 1);
  // A fade to an unknown clip must not fade out the one that is playing.
  EXPECT_TRUE(anim.IsPlaying("flap"));
}

// -- Many threads -------------------------------------------------------------------

// Enough crows for the phase to spread over the workers, some with a second
// animation on their body that moves the head theirs turns (those two share
// a transform, so they play on one thread, in order), some asking for a
// child they lack. Returns every
// local pose, exactly, and how many lines were logged.
std::vector<std::string> AnimateFlock(int workers, int* logged) {
  // The worker count is shared by the process and is not put back here, so the caller has to
  // restore it.
  Jobs::SetWorkers(workers);
  // Made afresh for each run, so the count returned belongs to this run alone.
  LogCapture log;
  Time::Reset();
  World world;
  InstallAnimation(world);
  AnimationClip sway("sway", 1.0f);
  sway.AddPositionKey("Body", 0, {0, 0, 0}).AddPositionKey("Body", 1, {1, 0, 0});
  sway.AddRotationKey("Body/Head", 0, Quaternion::Euler({0, -30, 0})).AddRotationKey("Body/Head", 1, Quaternion::Euler({0, 30, 0}));
  // From the body, "Head" is the same transform that sway turns as "Body/Head". One clip sets its
  // position and the other its rotation.
  AnimationClip nod("nod", 0.7f);
  nod.AddPositionKey("Head", 0, {0, 0.1f, 0}).AddPositionKey("Head", 0.7f, {0, 0.2f, 0.05f});
  AnimationClip lost("lost", 1.0f);
  lost.AddPositionKey("Body/Wing", 0, {0, 0, 0}).AddPositionKey("Body/Wing", 1, {0, 1, 0});
  std::vector<GameObject*> crows;
  for (int i = 0; i < 900; ++i) {
    GameObject& crow = world.CreateGameObject("Crow" + std::to_string(i));
    GameObject& body = world.CreateGameObject("Body", &crow.transform());
    world.CreateGameObject("Head", &body.transform());
    crows.push_back(&crow);
  }
  // Ahead of the crows' own in the list, so playing them in any other order
  // would show.
  for (size_t i = 3; i < crows.size(); i += 10) {
    // Every tenth crow from index 3 gets the second animation, which makes 90 of the 900.
    auto& second = crows[i]->transform().Find("Body")->gameObject().AddComponent<Animation>();
    second.AddClip(nod);
    second.Play("nod");
  }
  for (size_t i = 0; i < crows.size(); ++i) {
    auto& anim = crows[i]->AddComponent<Animation>();
    anim.AddClip(sway);
    anim.AddClip(lost);
    // Indices divisible by 7, from 0 to 896, play the clip with the missing child: 129 crows.
    anim.Play(i % 7 == 0 ? "lost" : "sway");
    // Five speeds from 0.5 to 1.5 keep neighbouring crows in different poses, so a pose written to
    // the wrong crow would be noticed.
    anim["sway"].speed = 0.5f + static_cast<float>(i % 5) * 0.25f;
  }
  for (int i = 0; i < 50; ++i) world.RunFrame(kStep);
  std::vector<std::string> out;
  for (GameObject* crow : crows) {
    for (const Transform* t : {&crow->transform(), crow->transform().Find("Body"), crow->transform().Find("Body/Head")}) {
      const Vector3 p = t->localPosition();
      const Quaternion q = t->localRotation();
      char line[160];
      // %a prints the exact value in hexadecimal, so comparing the strings compares the floats
      // with no rounding or tolerance. Seven floats take well under the 160 bytes.
      std::snprintf(line, sizeof line, "%a %a %a %a %a %a %a", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
      out.emplace_back(line);
    }
  }
  *logged = log.Count("no child at");
  return out;
}

TEST_F(AnimTest, AFlockPosesTheSameOnOneThreadAsOnMany) {
  // Remembered so that it can be restored before the first assertion that could leave the test
  // early.
  const int workers = Jobs::Workers();
  int aloneLogged = 0, sharedLogged = 0;
  // With no workers the phase runs on the calling thread alone, which gives the reference result.
  const std::vector<std::string> alone = AnimateFlock(0, &aloneLogged);
  const std::vector<std::string> shared = AnimateFlock(4, &sharedLogged);
  Jobs::SetWorkers(workers);
  EXPECT_EQ(aloneLogged, 129);  // one line for each crow of the lost clip
  EXPECT_EQ(sharedLogged, aloneLogged);
  ASSERT_EQ(alone.size(), shared.size());
  // Each crow adds three lines, root, body and head, so i / 3 is the crow and i % 3 the part. The
  // loop stops at the first difference.
  for (size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(alone[i], shared[i]) << "crow " << i / 3 << " part " << i % 3;
}

}  // namespace
}  // namespace rookshot
