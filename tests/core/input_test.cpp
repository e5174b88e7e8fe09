// Queued input becomes this frame's state, and only this frame's.
#include "platform/input.h"

#include "world_fixture.h"

namespace rookshot::testing {
namespace {

// Queues keys, buttons and pointers, runs whole frames, and reads back what the game would see.
// Queued events show only once a frame has run: an edge such as a key going down lasts that one
// frame, while a held key stays until its release. A modal overlay, set through a callback, keeps
// input from the game for as long as the callback returns true. The tests that set that callback
// remove it again at their end, because it refers to their locals.
TEST_F(WorldTest, KeysAndButtonsGoDownAndUpForOneFrame) {
  Input::QueueKey("q", true);
  Input::QueueMouseButton(0, true, {10, 20});
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown("q"));
  EXPECT_TRUE(Input::GetKey("q"));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::touchCount(), 1) << "the left button is the first touch";
  EXPECT_EQ(Input::GetTouch(0).phase, PointerPhase::kDown);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown("q")) << "down lasts one frame";
  EXPECT_TRUE(Input::GetKey("q"));
  EXPECT_EQ(Input::GetTouch(0).phase, PointerPhase::kMove);
  Input::QueueMouseMove({15, 20});
  Input::QueueKey("q", false);
  Input::QueueMouseButton(0, false, {15, 20});
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp("q"));
  EXPECT_FALSE(Input::GetKey("q"));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The move and the release were queued for the same frame and both are kept, in order. The touch
  // moved from (10, 20) to (15, 20), hence the delta of (5, 0).
  ASSERT_EQ(Input::PointerEvents().size(), 2u);
  EXPECT_EQ(Input::PointerEvents()[1].phase, PointerPhase::kUp);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone the frame after";
  EXPECT_TRUE(Input::PointerEvents().empty());
}

TEST_F(WorldTest, TwoFingersAndTheBackKey) {
  Input::QueuePointer({3, PointerPhase::kDown, {100, 100}});
  Input::QueuePointer({1, PointerPhase::kDown, {50, 50}});
  Input::QueueKey("escape", true);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  // Touches do not follow the order of arrival: finger 3 was queued first, yet finger 1 comes
  // first.
  EXPECT_EQ(Input::GetTouch(0).pointer, 1);
  EXPECT_TRUE(Input::BackPressed());
  Input::QueuePointer({1, PointerPhase::kCancel, {50, 50}});
  // The cancelled touch is gone by the second frame, which leaves finger 3 alone.
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FALSE(Input::BackPressed());
}

TEST_F(WorldTest, AModalOverlayTakesAllInput) {
  bool overlay = false;
  Input::SetModalCapture([&] { return overlay; });
  Input::QueueKey("lshift", true);
  Frames(1);
  ASSERT_TRUE(Input::GetKey("lshift"));
  overlay = true;
  Input::QueueMouseButton(0, true, {5, 5});
  Input::QueueKey("escape", true);
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_FALSE(Input::GetKey("lshift")) << "nothing stays held behind the overlay";
  overlay = false;
  // The press queued under the overlay was dropped, not put off, so it does not turn up once the
  // overlay goes.
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);

  // A finger down when the overlay comes is cancelled where it was.
  Input::QueuePointer({2, PointerPhase::kDown, {40, 30}});
  Frames(1);
  overlay = true;
  // This move arrives with the overlay already up, so the cancel carries (40, 30), the last place
  // the game saw, and not (90, 30).
  Input::QueuePointer({2, PointerPhase::kMove, {90, 30}});
  Frames(1);
  ASSERT_EQ(Input::PointerEvents().size(), 1u);
  EXPECT_EQ(Input::PointerEvents()[0].pointer, 2);
  EXPECT_EQ(Input::PointerEvents()[0].phase, PointerPhase::kCancel);
  EXPECT_EQ(Input::PointerEvents()[0].position, (Vector2{40, 30}));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::PointerEvents().empty());
  // The callback holds overlay by reference and must go before that local does.
  Input::SetModalCapture(nullptr);
}

// The back key on an overlay is the overlay's: Escape and the pad's back
// each reach it once, and the game never sees the press, not even its
// release after the overlay has gone.
TEST_F(WorldTest, TheBackKeyOnAModalOverlayIsTheOverlays) {
  bool overlay = true;
  int backs = 0;
  // The third argument is called for a back press the overlay takes. It closes the overlay in the
  // middle of the frame, and the press must still not reach the game in that frame.
  Input::SetModalCapture([&] { return overlay; }, {}, [&] {
    ++backs;
    overlay = false;
  });
  Input::QueueKey("escape", true);
  Frames(1);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(Input::BackPressed());
  // The overlay is gone by now, so this release is withheld because of who took the press, not
  // because of who is on top.
  Input::QueueKey("escape", false);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp("escape")) << "the release of a press the overlay took";
  EXPECT_FALSE(Input::BackPressed());

  // The pad's back comes as an action and not as a key, and the same callback counts it. The "q"
  // beside it is swallowed like other input.
  overlay = true;
  Input::QueueAction(InputAction::kBack, true);
  Input::QueueKey("q", true);
  Frames(1);
  EXPECT_EQ(backs, 2);
  EXPECT_FALSE(Input::GetActionDown(InputAction::kBack));
  EXPECT_FALSE(Input::GetKey("q"));
  Input::QueueAction(InputAction::kBack, false);
  Frames(1);

  // With no overlay the back key is the game's again.
  Input::QueueKey("escape", true);
  Frames(1);
  EXPECT_EQ(backs, 2);
  EXPECT_TRUE(Input::BackPressed());
  Input::SetModalCapture(nullptr);
}

}  // namespace
}  // namespace rookshot::testing
