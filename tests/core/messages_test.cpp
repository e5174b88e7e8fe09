// Messages, finding, references and random draws.
#include <cmath>
#include <set>

#include "platform/random.h"
#include "world_fixture.h"

namespace rookshot::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how messages, lookups, Refs and random draws behave, mostly through the journal and the
// captured log. Messages go out by method name to one object or to its active descendants, and an
// argument of the wrong kind is logged without the method running. Lookups skip inactive objects
// unless asked for them. Quiet declares no messages and writes nothing, so it serves as a second
// type to search for without adding lines to the journal.
class Quiet : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Quiet";
  static void Declare(TypeDecl<Quiet>& d) { d.Base<Behaviour>(); }
};

// Root has two children: On, which is active but whose Recorder is disabled, and Off, which is
// inactive. The constructor ends by emptying the journal, so tests see no lines from waking these
// objects.
class MessageTest : public WorldTest {
 protected:
  MessageTest() {
    root_ = &Make("Root");
    Rec(*root_, "root");
    GameObject& on = Make("On", root_);
    Rec(on, "on", /*enabled=*/false);  // disabled behaviours still receive messages
    GameObject& off = Make("Off", root_);
    Rec(off, "off");
    off.SetActive(false);
    Take();
  }
  GameObject* root_;
};

TEST_F(MessageTest, SendReachesOneObjectBroadcastReachesActiveDescendants) {
  root_->SendMessage("Ping");
  EXPECT_THAT(Take(), ElementsAre("root.Ping@0"));
  root_->BroadcastMessage("Take", 7);
  // Off is missing from the list because it is inactive, while On answers although its behaviour
  // is disabled.
  EXPECT_THAT(Take(), ElementsAre("root.Take7", "on.Take7"));
  root_->BroadcastMessage("Say", "it's \"quoted\"");
  EXPECT_THAT(Take(), ElementsAre("root.Say:it's \"quoted\"", "on.Say:it's \"quoted\""));
}

// Each row sends one message to Root and gives the exact journal that follows, with the log line
// if one is due.
TEST_F(MessageTest, ArgumentsFollowTheDeclaredParameter) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> send;
    Lines journal;
    const char* logged;  // a line that must appear, or null
  };
  const Case cases[] = {
      {"a method without parameter ignores the value", [](GameObject& o) { o.SendMessage("Ping", 3); },
       {"root.Ping@0"}, nullptr},
      {"an int method needs an int", [](GameObject& o) { o.SendMessage("Take"); }, {},
       "Recorder.Take takes an argument of another kind"},
      {"a string is not an int", [](GameObject& o) { o.SendMessage("Take", "3"); }, {},
       "Recorder.Take takes an argument of another kind"},
      {"a routine starts", [](GameObject& o) { o.SendMessage("Count", 1); }, {"root.Count0"}, nullptr},
      {"no receiver is reported", [](GameObject& o) { o.SendMessage("Missing"); }, {},
       "SendMessage Missing has no receiver!"},
      {"unless it need not be", [](GameObject& o) { o.SendMessage("Missing", SendMessageOptions::kDontRequireReceiver); },
       {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, because a row without a log line demands that nothing at all was
    // logged.
    log_.Clear();
    c.send(*root_);
    EXPECT_EQ(Take(), c.journal);
    if (c.logged != nullptr) {
      EXPECT_EQ(log_.Count(c.logged), 1);
    } else {
      EXPECT_THAT(log_.Lines(), IsEmpty());
    }
  }
}

// A float argument's int is read toward zero and held to an int's range,
// never cast past it.
TEST(MethodArgTest, AFloatsIntStaysInAnIntsRange) {
  // In C++, casting a float outside int's range is undefined, so 3e9 has to be held to 2147483647
  // before the cast. NaN has no nearest end and becomes 0.
  const std::pair<float, int> cases[] = {
      {2.7f, 2}, {-2.7f, -2}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {1e38f, INT32_MAX}, {std::nanf(""), 0},
  };
  for (const auto& [given, expected] : cases) {
    const MethodArg arg = MethodArg::Float(given);
    EXPECT_EQ(arg.i, expected) << given;
    EXPECT_EQ(arg.kind, ArgKind::kFloat);
  }
}

TEST_F(WorldTest, FindSeesOnlyActiveObjects) {
  GameObject& canvas = Make("Canvas");
  GameObject& panel = Make("Panel", &canvas);
  GameObject& button = Make("Button", &panel);
  button.SetTag("Respawn");
  Rec(button, "b");
  GameObject& hidden = Make("Hidden");
  hidden.SetTag("Respawn");
  hidden.SetActive(false);
  Quiet& quiet = hidden.AddComponent<Quiet>();

  EXPECT_EQ(world_.Find("Button"), &button);
  // A leading slash starts the path at a root object. A bare name is found at any depth.
  EXPECT_EQ(world_.Find("/Canvas/Panel/Button"), &button);
  EXPECT_EQ(world_.Find("Canvas/Panel"), &panel);
  EXPECT_EQ(world_.Find("Hidden"), nullptr);
  EXPECT_EQ(world_.FindWithTag("Respawn"), &button);
  // The one Quiet sits on the hidden object, so it cannot be found until that object is activated
  // below.
  EXPECT_EQ(FindObjectOfType<Quiet>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), button.GetComponent<Recorder>());
  EXPECT_EQ(canvas.GetComponentInChildren<Recorder>(), button.GetComponent<Recorder>());
  EXPECT_EQ(canvas.transform().Find("Panel/Button"), &button.transform());

  // Button's own flag stays on, but an inactive ancestor is enough to hide it from each lookup
  // except the one that asks for inactive objects.
  panel.SetActive(false);
  EXPECT_EQ(world_.Find("/Canvas/Panel/Button"), nullptr);
  EXPECT_EQ(canvas.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(canvas.GetComponentInChildren<Recorder>(true), nullptr);
  hidden.SetActive(true);
  EXPECT_EQ(FindObjectOfType<Quiet>(), &quiet);
  // Button's Recorder is still hidden under the inactive panel, which leaves Quiet as the one to
  // find.
  EXPECT_EQ(world_.FindObjectOfType(TypeOf<Behaviour>()), &quiet) << "found by base type";
}

TEST_F(WorldTest, RefsReadAbsentOnceTheTargetIsGoneEvenWhenTheSlotIsReused) {
  GameObject& first = Make("First");
  Ref<GameObject> ref = first;
  Ref<Transform> transformRef = &first.transform();
  world_.DestroyImmediate(first);
  Frames(1);
  // If Second does take the slot, a Ref that remembered only the slot would now point at the wrong
  // object.
  GameObject& second = Make("Second");  // may take the freed slot
  EXPECT_FALSE(ref);
  EXPECT_FALSE(transformRef);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(second));
  EXPECT_FALSE(Ref<GameObject>());
}

TEST(RandomTest, DrawsStayInTheirBoundsAndRepeatForASeed) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 1000));
  // The generator is shared state, so seeding it again restarts the same sequence: the five draws
  // must match the first five.
  Random::InitState(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);

  std::set<int> seen;
  // Five values are possible, -2 to 2, and 2000 draws make missing one of them practically
  // impossible.
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(-2, 3));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2})) << "upper bound excluded";
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    // Floats may reach their upper end, unlike the ints above, whose upper end is left out.
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(4.25f, 4.25f), 4.25f);
  EXPECT_EQ(Random::Range(5, 1), 5) << "an empty range gives its lower end";
}

}  // namespace
}  // namespace rookshot::testing
