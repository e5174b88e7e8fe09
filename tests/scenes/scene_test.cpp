// Scene files: every field kind round trip, broken files with exact places,
// background loads, held switches, the persistent set.
#include <future>
#include <optional>

#include "platform/host/scene_manager.h"
#include "scene_fixture.h"

namespace rookshot::testing {
namespace {

// Drives the scene manager through real YAML files and checks the world that results, or the exact
// text of the problem reported. Most tests write scenes and prefabs, call Start, ask for the first
// problem and then load, either at once, at the next frame boundary or in the background over
// several frames. The broken-file cases share one parameterised test fed from a table. Problem
// positions are line and column counted from 1, so changing the indentation of a YAML string also
// changes the numbers expected for it. The last test reads a build list without any world.
constexpr const char* kEgg = R"(objects:
  - name: Egg
    components:
      - type: Perch
        fields: {height: 0.5}
)";

// The target and buddy paths start at the prefab's own root name, CrowRig. They must still land
// inside an instance that a scene has renamed, which is what the Flock object in kField relies on.
// The nested Egg is there so that an override can reach a component below the root.
constexpr const char* kCrowPrefab = R"(objects:
  - name: CrowRig
    components:
      - type: Crow
        fields:
          label: from prefab
          target: /CrowRig/Beak
          buddy: /CrowRig
    children:
      - name: Beak
      - prefab: Egg
)";

// Rook refers to /Flock, which is declared after it, so references can be resolved only once the
// objects of the file exist. The ~ in the flock list is an empty reference that still takes up a
// slot. The inactive Post and the disabled Crow check that both states survive the load. The
// second override uses a path relative to the instance root to reach the Perch on Egg.
constexpr const char* kField = R"(objects:
  - name: Field
    tag: Ground
    transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: [2, 2, 2]}
    components:
      - type: Perch
        fields: {height: 3}
    children:
      - name: Post
        active: false
        transform: {position: [0, 0, 1]}
  - name: Rook
    components:
      - type: Crow
        enabled: false
        fields:
          speed: 2.5
          count: -7
          alive: false
          label: "it's \"quoted\""
          home: [1, 2, 3]
          uv: [0.25, 0.75]
          facing: [0, 90, 0]
          tint: "#ff000080"
          target: /Field/Post
          buddy: /Flock
          flock: [/Flock, /Rook, ~]
          waypoints: [/Field, /Field/Post]
          skin: crow_feathers
          calls: [caw, croak]
          egg: Egg
          prices: [100, 250]
          onTap: [Crow.Caw, Crow.Hop(3)]
  - prefab: CrowRig
    name: Flock
    transform: {position: [0, 5, 0]}
    overrides:
      - type: Crow
        fields: {speed: 9, target: /Field}
      - path: Egg
        type: Perch
        fields: {height: 7}
)";

TEST_F(SceneTest, EveryFieldKindRoundTrips) {
  Write("prefabs/Egg.yaml", kEgg);
  Write("prefabs/CrowRig.yaml", kCrowPrefab);
  Write("scenes/Field.yaml", kField);
  SceneManager& scenes = Start({"Field"});
  ASSERT_EQ(FirstProblem(), "");
  ASSERT_TRUE(scenes.LoadSceneNow("Field"));
  EXPECT_EQ(scenes.ActiveSceneName(), "Field");
  EXPECT_EQ(scenes.LoadCount("Field"), 1);

  GameObject* field = world_->Find("/Field");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->tag(), "Ground");
  EXPECT_TRUE(Approximately(field->transform().position(), Vector3{1, 2, 3}));
  // A yaw of 90 degrees turns forward onto the right axis, which also fixes the sign of the
  // rotation.
  EXPECT_TRUE(Approximately(field->transform().forward(), Vector3::Right()));
  // A lookup by path through the world skips inactive objects, while Transform::Find on the parent
  // and references such as Rook's target still reach Post.
  EXPECT_EQ(world_->Find("/Field/Post"), nullptr) << "inactive";
  Transform* post = field->transform().Find("Post");
  ASSERT_NE(post, nullptr);
  // Post sits at local (0, 0, 1). The parent's scale of 2 makes that (0, 0, 2), its yaw turns it
  // into (2, 0, 0), and its position (1, 2, 3) brings it to (3, 2, 3).
  EXPECT_TRUE(Approximately(post->position(), Vector3{3, 2, 3}));

  Crow* rook = world_->Find("Rook")->GetComponent<Crow>();
  ASSERT_NE(rook, nullptr);
  EXPECT_FALSE(rook->enabled());
  EXPECT_EQ(rook->speed, 2.5f);
  EXPECT_EQ(rook->count, -7);
  EXPECT_FALSE(rook->alive);
  EXPECT_EQ(rook->label, "it's \"quoted\"");
  EXPECT_EQ(rook->home, (Vector3{1, 2, 3}));
  EXPECT_EQ(rook->uv, (Vector2{0.25f, 0.75f}));
  EXPECT_TRUE(Approximately(rook->facing, Quaternion::Euler(0, 90, 0)));
  EXPECT_EQ(rook->tint.ToHex(), "#ff000080");
  EXPECT_EQ(rook->target.Get(), &post->gameObject());
  GameObject* flock = world_->Find("Flock");
  ASSERT_NE(flock, nullptr);
  Crow* flockCrow = flock->GetComponent<Crow>();
  EXPECT_EQ(rook->buddy.Get(), flockCrow);
  ASSERT_EQ(rook->flock.size(), 3u);
  EXPECT_EQ(rook->flock[0].Get(), flockCrow);
  EXPECT_EQ(rook->flock[1].Get(), rook);
  EXPECT_FALSE(rook->flock[2]);
  ASSERT_EQ(rook->waypoints.size(), 2u);
  EXPECT_EQ(rook->waypoints[1].Get(), post);
  EXPECT_EQ(rook->skin.Get(), Assets::Find<Texture>("crow_feathers"));
  ASSERT_EQ(rook->calls.size(), 2u);
  EXPECT_EQ(rook->calls[1]->name(), "croak");
  EXPECT_EQ(rook->prices, (std::vector<int>{100, 250}));
  ASSERT_EQ(rook->onTap.size(), 2u);
  EXPECT_EQ(rook->onTap[0].method, "Caw");
  EXPECT_EQ(rook->onTap[1].arg, ArgKind::kInt);
  // The argument in Crow.Hop(3) is stored already parsed, with its kind taken to be the int that
  // Hop declares.
  EXPECT_EQ(rook->onTap[1].intArg, 3);

  // The prefab instance: renamed, placed, overridden, references kept inside.
  EXPECT_TRUE(Approximately(flock->transform().position(), Vector3{0, 5, 0}));
  EXPECT_EQ(flockCrow->label, "from prefab");
  EXPECT_EQ(flockCrow->speed, 9);
  // The same Crow now holds references from two files: target was replaced by the scene's override
  // and resolves from the scene's roots, while buddy was left alone and resolves inside the
  // instance.
  EXPECT_EQ(flockCrow->target.Get(), field) << "an override in the scene speaks of the scene";
  EXPECT_EQ(flockCrow->buddy.Get(), flockCrow) << "the prefab's own reference points into its instance";
  GameObject* egg = world_->Find("/Flock/Egg");
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->GetComponent<Perch>()->height, 7);

  // Instantiating the prefab a field names gives a fresh, awake copy.
  const int awake = Crow::awakeCount;
  GameObject* hatched = Instantiate(*rook->egg, Vector3{0, 0, 9}, Quaternion::Identity());
  ASSERT_NE(hatched, nullptr);
  // The copy has the 0.5 of the Egg file and not the 7 that the scene set on Flock's egg, so an
  // override stays with its own instance.
  EXPECT_EQ(hatched->GetComponent<Perch>()->height, 0.5f);
  // Egg holds a Perch and no Crow, so making a copy of it must leave the Crow count alone.
  EXPECT_EQ(Crow::awakeCount, awake);
  // The three are the Perch on Field, the one on Flock's Egg and the one just hatched.
  EXPECT_EQ(world_->FindObjectsOfType(TypeOf<Perch>()).size(), 3u) << "the template itself is never found";
}

struct BrokenCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  const char* scene;
  const char* problem;  // "scenes/Broken.yaml:line:column: message"
};

// Each position points at the offending value or key itself. In "        fields: {width: 1}" the
// eight spaces and "fields: " fill columns 1 to 16, the brace is 17 and width starts at 18.
// References that fail are reported where they are written, not at their target, and a bad handler
// argument is reported at the start of its entry, hence 5:26 for Crow.Hop(high). The value
// 2147483648 is one more than a 32-bit int can hold.
const BrokenCase kBroken[] = {
    {"UnknownComponentType", "objects:\n  - name: A\n    components:\n      - type: Sparrow\n",
     "scenes/Broken.yaml:4:15: unknown component type \"Sparrow\""},
    {"UnknownField", "objects:\n  - name: A\n    components:\n      - type: Perch\n        fields: {width: 1}\n",
     "scenes/Broken.yaml:5:18: Perch has no field \"width\""},
    {"WrongValueType", "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields:\n          count: 1.5\n",
     "scenes/Broken.yaml:6:18: field \"count\" wants a whole number, not \"1.5\""},
    {"WrongArrayElement",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields:\n          prices: [1, two]\n",
     "scenes/Broken.yaml:6:23: field \"prices\" wants a whole number, not \"two\""},
    {"DanglingPath",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields:\n          target: /A/Nope\n",
     "scenes/Broken.yaml:6:19: no object at path \"/A/Nope\""},
    {"ComponentMissingOnTarget",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields:\n          buddy: /B\n  - name: B\n",
     "scenes/Broken.yaml:6:18: the object at \"/B\" has no Crow"},
    {"UnknownAsset",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields:\n          calls: [caw, hoot]\n",
     "scenes/Broken.yaml:6:24: no clip named \"hoot\""},
    {"DuplicatePath",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields: {target: /Twin}\n  - name: Twin\n"
     "  - name: Twin\n",
     "scenes/Broken.yaml:5:26: path \"/Twin\" names more than one object"},
    {"PrefabIncludesItself", "objects:\n  - prefab: Loop\n", "prefabs/Loop.yaml:4:17: prefab \"Loop\" includes itself"},
    {"YamlSyntax", "objects:\n  - name: [A\n", "scenes/Broken.yaml:2:11: a [ list is not closed"},
    {"UnknownObjectKey", "objects:\n  - name: A\n    colour: red\n",
     "scenes/Broken.yaml:3:5: unknown object key \"colour\" (name, tag, active, transform, components, children, "
     "prefab)"},
    {"HandlerNotDeclared",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields: {onTap: [Crow.Fly]}\n",
     "scenes/Broken.yaml:5:26: Crow has no method \"Fly\" reachable by name"},
    {"HandlerArgumentOfTheWrongKind",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields: {onTap: [Crow.Hop(high)]}\n",
     "scenes/Broken.yaml:5:26: Crow.Hop takes a whole number, not \"high\""},
    {"ActiveIsNotABool", "objects:\n  - name: A\n    active: maybe\n",
     "scenes/Broken.yaml:3:13: \"active\" wants true or false, not \"maybe\""},
    // Numbers a float cannot hold would read as infinity.
    {"ScalePastAFloat", "objects:\n  - name: A\n    transform: {scale: [1, 1e39, 1]}\n",
     "scenes/Broken.yaml:3:28: the number 1e39 is too large (at most about 3.4e38)"},
    {"FieldPastAFloat",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields: {speed: -4e38}\n",
     "scenes/Broken.yaml:5:25: the number -4e38 is too large (at most about 3.4e38)"},
    {"ColourPastAFloat",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields: {tint: [1, 1, 1, 1e39]}\n",
     "scenes/Broken.yaml:5:34: the number 1e39 is too large (at most about 3.4e38)"},
    {"HandlerArgumentPastAFloat",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields: {onTap: [Crow.Glide(1e39)]}\n",
     "scenes/Broken.yaml:5:26: the number 1e39 is too large (at most about 3.4e38)"},
    {"HandlerArgumentPastAnInt",
     "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields: {onTap: [Crow.Hop(2147483648)]}\n",
     "scenes/Broken.yaml:5:26: Crow.Hop takes a whole number, not \"2147483648\""},
};

class BrokenFiles : public SceneTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFiles, AreReportedWithTheirExactPlace) {
  // Loop is written for every case, although one case alone includes it from the scene. The other
  // cases therefore also depend on a scene's problems being reported ahead of those in a prefab
  // that no scene uses.
  Write("prefabs/Loop.yaml", "objects:\n  - name: Loop\n    children:\n      - prefab: Loop\n");
  Write("scenes/Broken.yaml", GetParam().scene);
  SceneManager& scenes = Start({"Broken"});
  EXPECT_EQ(FirstProblem(), GetParam().problem);
  // And a load of it builds nothing: the scene stays as it was.
  EXPECT_FALSE(scenes.LoadSceneNow("Broken"));
  auto load = scenes.LoadSceneAsync("Broken");
  // A background load learns of the problem while frames run, so the failure shows on the
  // operation and not in the call's return value.
  Frames(3);
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  // A failed load counts as done but never reaches full progress, so code that waits must look at
  // isDone and failed, not wait for 1.
  EXPECT_LT(load->progress(), 1.0f);
  EXPECT_EQ(world_->Roots().size(), 0u);
  EXPECT_EQ(scenes.ActiveSceneName(), "");
}

// The lambda turns the name field into the test suffix, so a failing case is listed by what is
// wrong with its file and not by its index.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFiles, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A prefab built on another: its root is an instance of CrowRig, renamed, with
// an override that points into the outer file. Both files' references must
// land, in the scene and in a prefab made at run time.
TEST_F(SceneTest, APrefabWhoseRootIsAnotherPrefabKeepsBothFilesReferences) {
  Write("prefabs/Egg.yaml", kEgg);
  Write("prefabs/CrowRig.yaml", kCrowPrefab);
  Write("prefabs/Flyer.yaml", R"(objects:
  - prefab: CrowRig
    name: Flyer
    overrides:
      - type: Crow
        fields: {target: /Flyer/Egg, waypoints: [/Flyer, /Flyer/Beak]}
)");
  Write("scenes/Sky.yaml", R"(objects:
  - prefab: Flyer
    name: High
  - name: Spawner
    components:
      - type: Crow
        fields: {egg: Flyer}
)");
  SceneManager& scenes = Start({"Sky"});
  ASSERT_EQ(FirstProblem(), "");
  ASSERT_TRUE(scenes.LoadSceneNow("Sky"));
  // The list holds two instances of Flyer: the one the scene placed and renamed to High, and one
  // made at run time from Spawner's egg field. The override's path /Flyer/Egg must find the Egg
  // child in both, whatever the instance root is called. The initialiser list is evaluated before
  // the first pass, so both exist by then.
  for (GameObject* flyer : {world_->Find("High"), Instantiate(*world_->Find("Spawner")->GetComponent<Crow>()->egg)}) {
    ASSERT_NE(flyer, nullptr);
    const Crow* crow = flyer->GetComponent<Crow>();
    EXPECT_EQ(crow->buddy.Get(), crow) << "the inner file's reference";
    EXPECT_EQ(crow->target.Get(), &flyer->transform().Find("Egg")->gameObject()) << "the outer file's override";
    ASSERT_EQ(crow->waypoints.size(), 2u);
    EXPECT_EQ(crow->waypoints[0].Get(), &flyer->transform());
    EXPECT_EQ(crow->waypoints[1].Get(), flyer->transform().Find("Beak"));
  }
}

// Ten instances a level: each prefab file makes ten times the objects of the
// one below it, and the check stops at the instance that passes the bound
// instead of filling memory.
TEST_F(SceneTest, InstancesOfInstancesPastTheBoundAreReportedWhereTheyPassIt) {
  Write("prefabs/Nest0.yaml", "objects:\n  - name: Twig\n");
  for (int level = 1; level <= 6; ++level) {
    std::string text = "objects:\n  - name: Nest\n    children:\n";
    for (int i = 0; i < 10; ++i) text += "      - prefab: Nest" + std::to_string(level - 1) + "\n";
    Write("prefabs/Nest" + std::to_string(level) + ".yaml", text);
  }
  Write("scenes/Tree.yaml", "objects:\n  - prefab: Nest6\n");
  Write("scenes/Grove.yaml", "objects:\n  - prefab: Nest4\n  - prefab: Nest4\n");
  SceneManager& scenes = Start({"Tree", "Grove"});
  // Nest5: one object and nine of Nest4's 11111 make 100000; the tenth is one too many.
  EXPECT_EQ(FirstProblem(), "prefabs/Nest5.yaml:13:17: this instance of \"Nest4\" takes the file past 100000 objects");
  EXPECT_FALSE(scenes.LoadSceneNow("Tree"));
  // The bound stops Tree alone. Grove holds two Nest4 instances, 2 x 11111 = 22222 objects with
  // one Transform each, and loads even though another scene in the same build list fails.
  ASSERT_TRUE(scenes.LoadSceneNow("Grove"));
  EXPECT_EQ(world_->FindObjectsOfType(TypeOf<Transform>()).size(), 22222u);
}

TEST_F(SceneTest, NestingTooDeepIsReportedWhereItStarts) {
  std::string deep = "objects:\n  - name: A\n    components:\n      - type: Crow\n        fields:\n          prices: ";
  for (int i = 0; i < 300; ++i) deep += "[";
  Write("scenes/Deep.yaml", deep + "\n");
  Start({"Deep"});
  // Six levels are open before the first bracket: the document map, the objects list, the object,
  // the components list, the component and its fields. That leaves room for 194 brackets, and the
  // 195th opens level 201. The first bracket is at column 19, so the 195th is at 19 + 194 = 213.
  EXPECT_EQ(FirstProblem(), "scenes/Deep.yaml:6:213: nesting too deep (more than 200 levels)");
}

TEST_F(SceneTest, BackgroundLoadReportsRealProgressAndActivatesOnAFrame) {
  std::string big = "objects:\n";
  // The objects are named Crow0 to Crow449 but carry a Perch. There are enough of them that
  // building takes more than one slice, which the progress count below needs.
  for (int i = 0; i < 450; ++i) big += "  - name: Crow" + std::to_string(i) + "\n    components: [{type: Perch}]\n";
  Write("scenes/Big.yaml", big);
  Write("scenes/Small.yaml", "objects:\n  - name: Keeper\n");
  SceneManager& scenes = Start({"Small", "Big"});
  ASSERT_TRUE(scenes.LoadSceneNow("Small"));

  auto load = scenes.LoadSceneAsync(1);
  ASSERT_NE(load, nullptr);
  std::vector<float> samples;
  bool sawOldSceneWhileLoading = false;
  // The limit of 60 frames makes a load that never ends fail the test instead of hanging it.
  for (int frame = 0; frame < 60 && !load->isDone(); ++frame) {
    Frames(1);
    samples.push_back(load->progress());
    // Sampled only while the load is unfinished, because the frame that finishes it has already
    // switched scenes. Finding Keeper but not Crow0 shows that the half-built scene stays out of
    // the world's lookups.
    if (!load->isDone()) sawOldSceneWhileLoading |= world_->Find("Keeper") != nullptr && world_->Find("Crow0") == nullptr;
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_EQ(samples.back(), 1.0f);
  // Progress may stand still between frames but must not go back; equal neighbours still count as
  // sorted.
  EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end()));
  const auto between = std::count_if(samples.begin(), samples.end(), [](float p) { return p > 0 && p < 1; });
  EXPECT_GE(between, 4) << "read, parse, at least two slices of objects, bind";
  EXPECT_TRUE(sawOldSceneWhileLoading) << "the old scene plays on until the switch";
  EXPECT_EQ(world_->Find("Keeper"), nullptr);
  // The last object of the file, so the final slice was built as well.
  EXPECT_NE(world_->Find("Crow449"), nullptr);
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
}

TEST_F(SceneTest, PersistentObjectsSurviveLoadsAndUnknownScenesChangeNothing) {
  Write("scenes/One.yaml", "objects:\n  - name: Manager\n  - name: Scenery\n");
  Write("scenes/Two.yaml", "objects:\n  - name: Other\n");
  SceneManager& scenes = Start({"One", "Two"});
  ASSERT_TRUE(scenes.LoadSceneNow("One"));
  // Marked while One is active, so the switch to Two must leave Manager standing while Scenery
  // goes.
  DontDestroyOnLoad(*world_->Find("Manager"));

  // True means the request was accepted. The old scene is still there until the next frame runs,
  // as the checks on either side of Frames(1) show.
  ASSERT_TRUE(scenes.LoadScene("Two"));
  EXPECT_NE(world_->Find("Scenery"), nullptr) << "a synchronous load switches at the frame boundary";
  Frames(1);
  EXPECT_EQ(world_->Find("Scenery"), nullptr);
  EXPECT_NE(world_->Find("Other"), nullptr);
  ASSERT_TRUE(scenes.LoadScene(0));
  Frames(1);
  EXPECT_NE(world_->Find("Manager"), nullptr);
  EXPECT_NE(world_->Find("Scenery"), nullptr);
  // Both ways of loading add to the count: once through LoadSceneNow and once through
  // LoadScene(0).
  EXPECT_EQ(scenes.LoadCount("One"), 2);

  EXPECT_FALSE(scenes.LoadScene("Nowhere"));
  // An unknown scene gives a null operation here, where LoadScene returns false. Callers have to
  // test the pointer before polling it.
  EXPECT_EQ(scenes.LoadSceneAsync(7), nullptr);
  Frames(1);
  EXPECT_EQ(scenes.ActiveSceneName(), "One");
  EXPECT_EQ(log_.Count("no scene named \"Nowhere\""), 1);
  EXPECT_EQ(log_.Count("no scene at build index 7"), 1);
}

// A start-up check on a worker while the first scene plays and the next one
// loads: every switch waits for the verdict, whichever way it was asked for,
// and the check finds what it finds on the main thread.
TEST_F(SceneTest, HeldActivationsWaitForACheckRunningBesideThem) {
  Write("scenes/One.yaml", "objects:\n  - name: Scenery\n");
  Write("scenes/Two.yaml", "objects:\n  - name: Other\n    components: [{type: Crow}]\n");
  // No scene uses this prefab and Owl is not a registered type, so the check has something to
  // report while both scenes still load.
  Write("prefabs/Bad.yaml", "objects:\n  - name: Bad\n    components: [{type: Owl}]\n");
  SceneManager& scenes = Start({"One", "Two"});
  // Taken on the main thread before any load, as the answer the worker's check must agree with.
  const std::string expected = FirstProblem();
  ASSERT_NE(expected, "");
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async ? "async" : "sync");
    ASSERT_TRUE(scenes.LoadSceneNow("One"));
    // The previous pass left a count of 1 from the Crow in Two, so each pass starts again from 0.
    Crow::awakeCount = 0;
    scenes.HoldActivations(true);
    // The async launch policy forces a separate thread; with the default policy the check could be
    // put off until get() and would not overlap the frames.
    auto verdict = std::async(std::launch::async, [&scenes] { return scenes.CheckAll(); });
    std::shared_ptr<AsyncOperation> load = async ? scenes.LoadSceneAsync("Two") : nullptr;
    if (!async) {
      ASSERT_TRUE(scenes.LoadScene("Two"));
    }
    Frames(12);
    EXPECT_EQ(scenes.ActiveSceneName(), "One");
    EXPECT_NE(world_->Find("Scenery"), nullptr);
    // Even when the next scene is prepared in the background, its Crow must not wake before the
    // switch.
    EXPECT_EQ(Crow::awakeCount, 0);
    EXPECT_TRUE(!load || !load->isDone());
    // Blocks until the worker has finished, so the hold is released only after the check has
    // ended.
    const std::optional<std::string> problem = verdict.get();
    ASSERT_TRUE(problem.has_value());
    // The worker returns the raw text with the folder in front, while FirstProblem removed it, so
    // this looks for the short form inside the long one.
    EXPECT_NE(problem->find(expected), std::string::npos) << *problem;
    scenes.HoldActivations(false);
    Frames(1);
    EXPECT_EQ(scenes.ActiveSceneName(), "Two");
    EXPECT_EQ(world_->Find("Scenery"), nullptr);
    // Exactly one: the Crow wakes at the switch and is not woken a second time.
    EXPECT_EQ(Crow::awakeCount, 1);
    EXPECT_TRUE(!load || (load->isDone() && !load->failed()));
  }
  // Asked for at once, a switch is never held.
  scenes.HoldActivations(true);
  EXPECT_TRUE(scenes.LoadSceneNow("One"));
  EXPECT_EQ(scenes.ActiveSceneName(), "One");
}

// The scene file is looked for where the build list names it, so that is
// where a missing one is reported.
TEST_F(SceneTest, AMissingSceneFileIsReportedAtItsLineInTheBuildList) {
  Write("scenes/Here.yaml", "objects:\n  - name: A\n");
  Write("build.yaml", "scenes:\n  - {name: Here, file: scenes/Here.yaml}\n  - {name: Gone, file: scenes/Gone.yaml}\n");
  std::string error;
  std::optional<BuildList> builds = BuildList::Load(root_ + "/build.yaml", &error);
  ASSERT_TRUE(builds) << error;
  // Built by hand because Start makes its build list in memory, and this test needs one read from
  // a file so that a problem can point at a line in it.
  world_ = std::make_unique<World>();
  manager_ = std::make_unique<SceneManager>(*world_, *builds, root_);
  // The position is that of the file value in the third line. The folder appears again in the
  // middle of the message, where FirstProblem leaves it, so it has to be part of the expected
  // text.
  EXPECT_EQ(FirstProblem(), "build.yaml:3:24: scene \"Gone\" names a missing file " + root_ + "/scenes/Gone.yaml");
  EXPECT_EQ(manager_->CheckAllProblems().size(), 1u);
  // One missing file does not block the other scenes in the list.
  EXPECT_TRUE(manager_->LoadSceneNow("Here"));
}

// A plain test with no fixture, so it makes its own folder and removes it at the end.
TEST(BuildListTest, ReadsNamesIndicesAndTheStartupScene) {
  char dir[] = "/tmp/rookshot-build-XXXXXX";
  const std::string root = mkdtemp(dir);
  std::ofstream(root + "/build.yaml") << "startup: B\nscenes:\n  - {name: A, file: scenes/A.yaml}\n"
                                         "  - {name: B, file: scenes/B.yaml}\n";
  std::string error;
  auto builds = BuildList::Load(root + "/build.yaml", &error);
  ASSERT_TRUE(builds) << error;
  // The startup scene is chosen by name and need not be the first: B has index 1, its place in the
  // list. File paths come back joined to the folder that holds the build list.
  EXPECT_EQ(builds->Startup(), "B");
  EXPECT_EQ(builds->Find("B")->index, 1);
  EXPECT_EQ(builds->At(0)->file, root + "/scenes/A.yaml");

  std::ofstream(root + "/build.yaml") << "scenes:\n  - {name: A, file: a.yaml}\n  - {name: A, file: b.yaml}\n";
  EXPECT_FALSE(BuildList::Load(root + "/build.yaml", &error));
  EXPECT_EQ(error, root + "/build.yaml:3:12: scene \"A\" is listed twice");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace rookshot::testing
