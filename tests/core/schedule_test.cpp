// Scheduled calls and routines against the scaled clock.
#include <algorithm>
#include <thread>

#include "platform/main_loop.h"
#include "world_fixture.h"

namespace rookshot::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A timed thing (a call or a routine) scheduled between frames, with the
// time scale set first; `fires` is the frame it runs in, 0 for never.
struct TimingCase {
  // Becomes part of the GoogleTest test name through CaseName, so it must be unique within its
  // table and made of letters and digits.
  const char* name;
  float timeScale;
  // In scaled seconds. The routine test casts it to int, so a fraction in kWaitCases would be
  // lost.
  float delay;
  int fires;
};

std::string CaseName(const ::testing::TestParamInfo<TimingCase>& info) { return info.param.name; }

// A frame lasts 1/60 s before scaling, so fires is delay * 60 / timeScale: 1 s at half speed is
// 120 frames. 0.2f is slightly more than 0.2, and a strict comparison in double would push that
// call from frame 12 to 13.
const TimingCase kCallCases[] = {
    {"ZeroDelayRunsInTheNextFrame", 1, 0, 1},
    {"OneSecondAtSixtyFrames", 1, 1, 60},
    {"FloatDelayLandsOnItsFrame", 1, 0.2f, 12},
    {"HalfSpeedTakesTwiceAsLong", 0.5f, 1, 120},
    {"DoubleSpeed", 2, 1, 30},
    {"ZeroDelayRunsEvenWhilePaused", 0, 0, 1},
    {"NothingIsDueWhilePaused", 0, 0.5f, 0},
    {"NegativeDelayCountsAsZero", 1, -3, 1},
};

class CallTiming : public WorldTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(CallTiming, FiresOnTheExpectedFrame) {
  const TimingCase& c = GetParam();
  Recorder& r = Rec(Make("Timer"), "t");
  r.recordFrames = false;
  Time::timeScale = c.timeScale;
  r.Invoke("Ping", c.delay);
  // Drops the setup notes. Start is still to come in frame 1, ahead of any call due in that frame,
  // which is why it leads both expected lists.
  Take();
  // Well past the latest expected frame, 120, so this also proves that a plain Invoke fires no
  // second time.
  Frames(300);
  if (c.fires == 0) {
    EXPECT_THAT(Take(), ElementsAre("t.Start"));
    EXPECT_TRUE(r.IsInvoking("Ping"));
  } else {
    EXPECT_THAT(Take(), ElementsAre("t.Start", "t.Ping@" + std::to_string(c.fires)));
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, CallTiming, ::testing::ValuesIn(kCallCases), CaseName);

// Routines: Wait(0) is the next frame at any scale; positive waits are scaled.
const TimingCase kWaitCases[] = {
    {"ZeroWaitIsNextFrame", 1, 0, 3},
    {"ZeroWaitIsNextFrameWhilePaused", 0, 0, 3},
    {"OneSecond", 1, 1, 62},
    {"HalfSpeed", 0.5f, 1, 122},
    {"PositiveWaitStandsStillWhilePaused", 0, 1, 0},
};

class WaitTiming : public WorldTest, public ::testing::WithParamInterface<TimingCase> {};

// Count starts in the update of frame 2, so the expected frame is 2 plus the wait: 2 + 60 = 62 for
// one second, 2 + 120 = 122 at half speed. A zero wait resumes in frame 3.
TEST_P(WaitTiming, ResumesOnTheExpectedFrame) {
  const TimingCase& c = GetParam();
  Recorder& r = Rec(Make("Timer"), "t");
  r.recordFrames = false;
  Frames(1);  // the routine starts inside frame 2, as game code would start it
  Time::timeScale = c.timeScale;
  r.onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    self.StartCoroutine("Count", static_cast<int>(c.delay));
  };
  // Start already ran in frame 1 and is dropped here, so unlike in CallTiming it is absent from
  // the expected notes.
  Take();
  Frames(300);
  if (c.fires == 0) {
    EXPECT_THAT(Take(), ElementsAre("t.Count0"));
    // A routine held by the pause still counts as alive, while one that has run to its end is
    // removed.
    EXPECT_EQ(world_.RoutineCount(), 1u);
  } else {
    EXPECT_THAT(Take(), ElementsAre("t.Count0", "t.Count1@" + std::to_string(c.fires)));
    EXPECT_EQ(world_.RoutineCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Routines, WaitTiming, ::testing::ValuesIn(kWaitCases), CaseName);

TEST_F(WorldTest, PausingTheClockMidDelayHoldsCallsAndWaits) {
  Recorder& r = Rec(Make("Timer"), "t");
  r.recordFrames = false;
  r.Invoke("Ping", 1);
  r.StartCoroutine("Count", 1);
  // StartCoroutine has already journaled Count0 by now; dropping it leaves Start as the one note
  // before the clock resumes.
  Take();
  Frames(30);
  Time::timeScale = 0;
  Frames(100);
  EXPECT_THAT(Take(), ElementsAre("t.Start"));
  Time::timeScale = 1;
  // Runs frames 131 to 161, one more than needed: 30 + 100 paused + 30 puts both at frame 160. The
  // call runs before the routine within that frame.
  Frames(31);
  // 30 frames before the pause, 30 after it.
  EXPECT_THAT(Take(), ElementsAre("t.Ping@160", "t.Count1@160"));
}

TEST_F(WorldTest, RepeatingCallsKeepTheirRhythm) {
  Recorder& r = Rec(Make("Timer"), "t");
  r.recordFrames = false;
  Frames(1);
  Take();
  // The first call is due 30 frames after frame 1, at 31, and the next ones every 15 frames (0.25
  // s). The 76 frames below end at frame 77, before a fifth call at 91.
  r.InvokeRepeating("Ping", 0.5f, 0.25f);  // at time 1/60
  Frames(76);
  EXPECT_THAT(Take(), ElementsAre("t.Ping@31", "t.Ping@46", "t.Ping@61", "t.Ping@76"));
  EXPECT_TRUE(r.IsInvoking());
}

TEST_F(WorldTest, CallsDueTogetherRunInDueOrderThenScheduleOrder) {
  GameObject& obj = Make("Timers");
  Recorder& a = Rec(obj, "a");
  Recorder& b = Rec(obj, "b");
  a.recordFrames = b.recordFrames = false;
  // b is scheduled before a although a was attached first, and the earliest call is scheduled
  // last. The result therefore tells due order, schedule order and attach order apart.
  b.Invoke("Ping", 0.5f);
  a.Invoke("Ping", 0.5f);
  b.Invoke("Take", 1);  // takes an argument: refused, logged
  a.Invoke("Ping", 0.3f);
  Take();
  world_.RunFrame(1.0);  // one long frame makes all three due at once
  // a at 0.3 s first, then the two at 0.5 s in the order they were scheduled.
  EXPECT_THAT(Take(), ElementsAre("a.Start", "b.Start", "a.Ping@1", "b.Ping@1", "a.Ping@1"));
  EXPECT_EQ(log_.Count("Recorder.Take takes an argument"), 1);
}

// No frame runs in this test, so the answers come from the schedule alone. Wander is a routine too
// but is accepted, and cancelling Ping by name leaves it in place.
TEST_F(WorldTest, CancelAndIsInvoking) {
  Recorder& r = Rec(Make("Timer"), "t");
  r.Invoke("Ping", 1);
  r.InvokeRepeating("Count", 1, 1);  // a routine reached by Invoke is refused (it takes an int)
  r.InvokeRepeating("Wander", 2, 1);
  EXPECT_TRUE(r.IsInvoking("Ping"));
  EXPECT_TRUE(r.IsInvoking("Wander"));
  EXPECT_FALSE(r.IsInvoking("Count"));
  r.CancelInvoke("Ping");
  EXPECT_FALSE(r.IsInvoking("Ping"));
  EXPECT_TRUE(r.IsInvoking());
  r.CancelInvoke();
  EXPECT_FALSE(r.IsInvoking());
}

TEST_F(WorldTest, RepeatingCallThatCancelsItselfStops) {
  Recorder& r = Rec(Make("Timer"), "t");
  r.recordFrames = false;
  int pings = 0;
  r.onPing = [&](Recorder& self) {
    EXPECT_TRUE(self.IsInvoking("Ping")) << "a repeating call is still scheduled while it runs";
    // A cancel made from inside the call must hold once the call returns. The interval is six
    // frames, so without it 60 frames would give about ten pings.
    if (++pings == 2) self.CancelInvoke("Ping");
  };
  r.InvokeRepeating("Ping", 0, 0.1f);
  Frames(60);
  EXPECT_EQ(pings, 2);
  EXPECT_FALSE(r.IsInvoking());
}

TEST_F(WorldTest, ZeroDelayCallFromACallWaitsForTheNextFrame) {
  Recorder& r = Rec(Make("Timer"), "t");
  r.recordFrames = false;
  int pings = 0;
  r.onPing = [&](Recorder& self) {
    // If the new call ran in the same frame, a call that keeps rescheduling itself would never let
    // the frame end. The third ping schedules nothing, and the two spare frames show that none
    // follows.
    if (++pings < 3) self.Invoke("Ping", 0);
  };
  r.Invoke("Ping", 0);
  Take();
  Frames(5);
  EXPECT_THAT(Take(), ElementsAre("t.Start", "t.Ping@1", "t.Ping@2", "t.Ping@3"));
}

TEST_F(WorldTest, CallsSurviveDisablingAndDeactivationButNotDestruction) {
  GameObject& obj = Make("Timer");
  Recorder& r = Rec(obj, "t");
  r.recordFrames = false;
  r.Invoke("Ping", 0.1f);
  // Disabled and deactivated before the first frame, so Start never runs and the ping at 0.1 s,
  // frame 6, is the single note.
  r.SetEnabled(false);
  obj.SetActive(false);
  Take();
  Frames(10);
  EXPECT_THAT(Take(), ElementsAre("t.Ping@6"));

  obj.SetActive(true);
  r.InvokeRepeating("Ping", 0.1f, 0.1f);
  // Ten frames have passed, so the first repeat would come around frame 16. The 20 frames below go
  // well beyond that.
  world_.Destroy(obj);
  Frames(20);
  // Still disabled, so no OnDisable; the repeating call died with the object.
  EXPECT_THAT(Take(), ElementsAre("t.OnDestroy"));
}

// A tree goes in one piece: its children's calls and routines end with it,
// everyone else's go on.
TEST_F(WorldTest, DestroyingATreeEndsItsChildrensCallsAndRoutinesOnly) {
  GameObject& flock = Make("Flock");
  Recorder& child = Rec(Make("Crow", &flock), "c");
  Recorder& other = Rec(Make("Other"), "o");
  // Both recorders get identical schedules, so a difference in their notes can come from nothing
  // but the destroyed tree.
  for (Recorder* r : {&child, &other}) {
    r->recordFrames = false;
    r->InvokeRepeating("Ping", 0.05f, 0.05f);
    r->StartCoroutine("Wander");
  }
  Frames(1);
  world_.Destroy(flock);
  // Gives the destruction a frame to take effect; Take() then discards its notes. The six frames
  // after that are enough for two pings at an interval of three frames.
  Frames(1);
  Take();
  Frames(6);
  const std::vector<std::string> notes = Take();
  auto any = [&](const char* prefix) {
    return std::any_of(notes.begin(), notes.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  };
  EXPECT_FALSE(any("c."));
  EXPECT_TRUE(any("o.Ping@"));
  EXPECT_TRUE(any("o.Wander@"));
}

// The three rounds repeat the same mistakes, yet each message is logged once. Invoke and
// InvokeRepeating are counted apart because their texts differ.
TEST_F(WorldTest, UnknownNamesAreLoggedOnceAndNeverCrash) {
  Recorder& r = Rec(Make("Timer"), "t");
  for (int i = 0; i < 3; ++i) {
    r.Invoke("Nope", 0);
    r.InvokeRepeating("Nope", 0, 1);
    r.StartCoroutine("Nope");
  }
  // An interval of 0 is refused, not treated as a single call, so nothing is scheduled at the end.
  r.InvokeRepeating("Ping", 0, 0);
  Frames(2);
  EXPECT_EQ(log_.Count("Invoke: Recorder has no method named \"Nope\""), 1);
  EXPECT_EQ(log_.Count("InvokeRepeating: Recorder has no method named \"Nope\""), 1);
  EXPECT_EQ(log_.Count("StartCoroutine: Recorder has no routine named \"Nope\""), 1);
  EXPECT_EQ(log_.Count("needs an interval above 0"), 1);
  EXPECT_FALSE(r.IsInvoking());
}

TEST_F(WorldTest, RoutinesStopOnDeactivationDestructionAndRequest) {
  GameObject& obj = Make("Walker");
  Recorder& r = Rec(obj, "w");
  r.recordFrames = false;
  Frames(1);
  Take();

  struct Stopper {
    const char* name;
    std::function<void(Recorder&)> stop;
  };
  const Stopper stoppers[] = {
      {"deactivation", [](Recorder& self) { self.gameObject().SetActive(false); }},
      {"disabling does not stop", [](Recorder& self) { self.SetEnabled(false); }},
      {"StopCoroutine by name", [](Recorder& self) { self.StopCoroutine("Wander"); }},
      {"StopAllCoroutines", [](Recorder& self) { self.StopAllCoroutines(); }},
  };
  for (const Stopper& s : stoppers) {
    SCOPED_TRACE(s.name);
    // The cases share one recorder, so the effects of the previous stopper are undone first; a
    // routine cannot start on an inactive object.
    obj.SetActive(true);
    r.SetEnabled(true);
    r.StartCoroutine("Wander");
    Frames(2);
    s.stop(r);
    Take();
    Frames(2);
    // Matches the text in the table above, so renaming that case means changing it here too.
    // Wander leaves one note per frame, hence 2 for two frames.
    const bool keepsGoing = std::string(s.name) == "disabling does not stop";
    EXPECT_EQ(Take().size(), keepsGoing ? 2u : 0u);
    // Ends the routine that survives the disabling case, which would otherwise add its notes to
    // the next one.
    r.StopAllCoroutines();
    Frames(1);
  }

  RoutineHandle handle = r.StartCoroutine(r.Wander());
  r.StopCoroutine(handle);
  world_.Destroy(obj);
  // Uses r after Destroy, which relies on the object lasting until a frame runs. The count below
  // must be 0 whether this start is refused or the routine ends with its object.
  r.StartCoroutine("Wander");
  Frames(3);
  EXPECT_EQ(world_.RoutineCount(), 0u);
}

TEST_F(WorldTest, RoutineOnInactiveObjectIsRefusedAndFailuresAreContained) {
  GameObject& obj = Make("Walker");
  Recorder& r = Rec(obj, "w");
  obj.SetActive(false);
  EXPECT_FALSE(r.StartCoroutine("Wander"));
  EXPECT_EQ(log_.Count("cannot start a routine while its object is inactive"), 1);

  obj.SetActive(true);
  // Throws after the wait, so the exception surfaces while a frame resumes the routine and not
  // inside StartCoroutine. The frame must log it and drop the routine. The lambda has no captures,
  // which a suspended routine would reach through the lambda object.
  auto failing = []() -> Coroutine {
    co_await Wait(0);
    throw std::runtime_error("boom");
  };
  r.StartCoroutine(failing());
  Frames(3);
  EXPECT_EQ(log_.Count("routine of Recorder failed: boom"), 1);
  EXPECT_EQ(world_.RoutineCount(), 0u);
}

TEST_F(WorldTest, ActionsPostedFromOtherThreadsRunOnTheMainLoopNextFrame) {
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      // i is captured by value because the loop variable is gone when the action runs; ran
      // outlives both frames and can be a reference.
      MainLoop::Post([&ran, i] {
        EXPECT_TRUE(MainLoop::OnMainThread());
        ran.push_back(i);
      });
    }
  });
  // After the join all three actions are queued, so the empty check cannot race with the worker
  // and the action posted next comes after them.
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs until a frame";
  MainLoop::Post([&] { MainLoop::Post([&] { ran.push_back(99); }); });
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99})) << "posted while running: the next frame";
}

}  // namespace
}  // namespace rookshot::testing
