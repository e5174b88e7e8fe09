// The build list, scene switching and background loads.
#include "platform/host/scene_manager.h"
#include "platform/scene_manager.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/application.h"
#include "platform/assets.h"
#include "platform/host/file_io.h"
#include "platform/host/frame.h"
#include "platform/log.h"
#include "platform/scenes/scene_build.h"
#include "platform/scenes/scene_doc.h"
#include "platform/world.h"

namespace rookshot {

using scenes::DocReader;
using scenes::LoadError;
using scenes::SceneBuild;
using scenes::SceneDoc;

namespace {

// The manager that Current() returns. The constructor sets it and the destructor clears it; it
// does not own the manager.
SceneManager* gCurrent = nullptr;

// Objects made per frame by a background load; small enough to keep a
// frame short, large enough that a big scene takes a handful of frames.
constexpr size_t kObjectsPerFrame = 200;

}  // namespace

// ---------------------------------------------------------------------------
// Build list
// ---------------------------------------------------------------------------

std::optional<BuildList> BuildList::Load(const std::string& path, std::string* error) {
  // Each failed check below throws LoadError, and the single catch turns it into nullopt plus the
  // text in `error`, so a half-filled list is never handed back.
  try {
    std::string why;
    const std::optional<std::string> text = scenes::ReadWholeFile(path, &why);
    if (!text) throw LoadError(scenes::Problem{path, 1, 1, "cannot read the build list: " + why});
    const yaml::Node root = scenes::ParseYaml(path, *text);
    // A root that is not a map leaves `list` a default node, so it ends in the same message as a
    // missing "scenes" key.
    const yaml::Node list = root.IsMap() ? root["scenes"] : yaml::Node();
    if (!list || !list.IsSequence()) throw LoadError(scenes::At(path, root, "the build list wants \"scenes\": a list"));
    // Scene files are named relative to the build list's own folder: "data/builds.yaml" with the
    // entry file "menu.yaml" gives "data/menu.yaml".
    const std::string folder = std::filesystem::path(path).parent_path().string();
    BuildList builds;
    for (const auto& entry : list.Items()) {
      if (!entry.IsMap() || !entry["name"] || !entry["file"] || !entry["name"].IsScalar() || !entry["file"].IsScalar()) {
        throw LoadError(scenes::At(path, entry, "a scene entry wants {name: ..., file: ...}"));
      }
      const std::string name = entry["name"].Scalar();
      // Names have to be unique: Find stops at the first match, and filePlaces_ and the manager's
      // load counts are keyed by name.
      if (builds.Find(name) != nullptr) throw LoadError(scenes::At(path, entry["name"], "scene \"" + name + "\" is listed twice"));
      // The index is the number of scenes listed before this one, so the first entry gets 0 and
      // the third gets 2.
      builds.Add({name, static_cast<int>(builds.Scenes().size()), folder + "/" + entry["file"].Scalar()});
      // At is called with no message, just for its line and column. CheckAllProblems later uses
      // the place to point at this entry when the file it names is missing.
      const scenes::Problem listed = scenes::At(path, entry["file"], "");
      builds.filePlaces_[name] = listed.file + ":" + std::to_string(listed.line) + ":" + std::to_string(listed.column);
    }
    // "startup" can be checked only once the whole list is read, since it may name any entry.
    // Without the key the first scene is used; "classic" below has no such fallback.
    if (const yaml::Node startup = root["startup"]) {
      if (!startup.IsScalar() || builds.Find(startup.Scalar()) == nullptr) {
        throw LoadError(scenes::At(path, startup, "\"startup\" names no scene of the list"));
      }
      builds.startup_ = startup.Scalar();
    } else if (!builds.Scenes().empty()) {
      builds.startup_ = builds.Scenes().front().name;
    }
    if (const yaml::Node classic = root["classic"]) {
      if (!classic.IsScalar() || builds.Find(classic.Scalar()) == nullptr) {
        throw LoadError(scenes::At(path, classic, "\"classic\" names no scene of the list"));
      }
      builds.classic_ = classic.Scalar();
    }
    return builds;
  } catch (const LoadError& e) {
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

std::string BuildList::FilePlace(std::string_view name) const {
  auto it = filePlaces_.find(name);
  return it == filePlaces_.end() ? std::string() : it->second;
}

// The result points into scenes_, so it must not be kept across a change to the list. SceneLoad
// copies the entry for this reason.
const SceneEntry* BuildList::Find(std::string_view name) const {
  for (const auto& entry : scenes_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// The range test comes before the cast, because -1 as a size_t would become a huge index.
const SceneEntry* BuildList::At(int index) const {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) return nullptr;
  return &scenes_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// Loads
// ---------------------------------------------------------------------------

namespace {

// One scene load. Steps run a frame apart; a synchronous load runs them all
// at once.
class SceneLoad final : public AsyncOperation {
 public:
  // A load moves through these from left to right. kFailed is entered from reading, from parsing,
  // or from any unfinished stage through Abandon. kActivate is where a held load waits.
  enum class Stage { kRead, kParse, kCreate, kBind, kActivate, kDone, kFailed };

  SceneLoad(const SceneEntry& entry, int scene) : entry_(entry), scene_(scene) {}

  int sceneId() const { return scene_; }
  // A synchronous load: all steps at the next frame boundary.
  void MarkImmediate() { immediate_ = true; }
  bool immediate() const { return immediate_; }

  float progress() const override { return progress_; }
  // Failure counts as done too, so a caller that polls this has to ask failed() to tell the two
  // apart.
  bool isDone() const override { return stage_ == Stage::kDone || stage_ == Stage::kFailed; }
  bool failed() const override { return stage_ == Stage::kFailed; }
  const SceneEntry& entry() const { return entry_; }
  Stage stage() const { return stage_; }

  // One step of work; returns true when the load is ready to activate.
  bool Step(World& world, DocReader& reader) {
    switch (stage_) {
      case Stage::kRead: {
        std::string why;
        std::optional<std::string> text = scenes::ReadWholeFile(entry_.file, &why);
        if (!text) return Fail("cannot read " + entry_.file + ": " + why);
        text_ = std::move(*text);
        stage_ = Stage::kParse;
        progress_ = 0.1f;
        return false;
      }
      case Stage::kParse:
        try {
          auto doc = std::make_shared<SceneDoc>(reader.ReadScene(entry_.file, text_));
          // The document has been built from the text by now, so the raw file need not stay in
          // memory while objects are created over the next frames.
          text_.clear();
          // The names are copied out before the document moves into the build; Activate needs them
          // later to prepare the templates.
          prefabs_.assign(doc->prefabsUsed.begin(), doc->prefabsUsed.end());
          build_ = std::make_unique<SceneBuild>(world, std::move(doc), scene_);
        } catch (const LoadError& e) {
          return Fail(e.what());
        }
        stage_ = Stage::kCreate;
        progress_ = 0.3f;
        return false;
      case Stage::kCreate:
        if (build_->Create(kObjectsPerFrame)) stage_ = Stage::kBind;
        // Creation covers the stretch from 0.3 to 0.9: a created fraction of 0.4 gives 0.3 + 0.24
        // = 0.54, and 1 gives 0.9.
        progress_ = 0.3f + 0.6f * build_->CreatedFraction();
        return false;
      case Stage::kBind:
        // Binding has a step of its own after the last Create, since a reference may point at any
        // object of the scene. It returns true, so an unheld load switches in this same step.
        build_->Bind();
        stage_ = Stage::kActivate;
        progress_ = 0.95f;
        return true;
      // A held load comes back here each frame and reports ready again without repeating any work.
      case Stage::kActivate:
        return true;
      case Stage::kDone:
      case Stage::kFailed:
        return false;
    }
    return false;
  }

  const std::vector<std::string>& prefabs() const { return prefabs_; }
  // The stage changes after the wake, so code run by Wake that polls this operation still sees it
  // unfinished, at 0.95.
  void Activate() {
    build_->Wake();
    stage_ = Stage::kDone;
    progress_ = 1.0f;
  }
  // build_ is null until parsing succeeds, so a load dropped earlier is just marked failed. After
  // that its dormant objects are already in the world and have to be destroyed.
  void Abandon(const std::string& why) {
    if (build_) build_->Abandon();
    Fail(why);
  }

 private:
  // Returns false so that Step can log, mark the failure and report "not ready" in one return
  // statement. progress_ is left as it was.
  bool Fail(const std::string& why) {
    Log("scene \"", entry_.name, "\" did not load: ", why);
    stage_ = Stage::kFailed;
    return false;
  }

  SceneEntry entry_;
  int scene_;
  bool immediate_ = false;
  Stage stage_ = Stage::kRead;
  float progress_ = 0.0f;
  std::string text_;
  std::unique_ptr<SceneBuild> build_;
  std::vector<std::string> prefabs_;
};

}  // namespace

struct SceneManager::Impl {
  World& world;
  BuildList builds;
  std::string assetRoot;
  DocReader reader;
  std::string activeName;
  int activeIndex = -1;
  int nextScene = 2;  // 1 holds whatever the world had before the first load
  std::map<std::string, int, std::less<>> loadCounts;
  // Ownership is shared with callers of LoadSceneAsync, so their operation can still be polled
  // after it leaves this list.
  std::vector<std::shared_ptr<SceneLoad>> loads;  // in flight, in start order
  std::map<std::string, Ref<GameObject>, std::less<>> templates;
  // Stops the switch itself; reading, parsing and building go on while it is set.
  bool activationsHeld = false;

  Impl(World& w, BuildList b, std::string root)
      : world(w), builds(std::move(b)), assetRoot(std::move(root)) {}

  std::shared_ptr<SceneLoad> Start(const SceneEntry& entry) {
    // Each load takes a fresh scene id, even a reload of the same scene, so the switch can tell
    // the new objects from the old ones.
    auto load = std::make_shared<SceneLoad>(entry, nextScene++);
    loads.push_back(load);
    return load;
  }

  // Gets the dormant original that instances of a prefab are copied from, building it on first use
  // or again when the kept reference no longer finds its object. It is never woken here. A failure
  // is not remembered, so the next call tries again.
  GameObject* Template(const std::string& name) {
    if (auto it = templates.find(name); it != templates.end()) {
      if (GameObject* obj = it->second.Get()) return obj;
    }
    try {
      auto doc = std::make_shared<SceneDoc>(reader.ReadPrefabScene(name));
      // `doc` is shared rather than moved, because its objectCount is the budget that makes Create
      // finish in one call.
      SceneBuild build(world, doc, kTemplateScene);
      build.Create(doc->objectCount);
      build.Bind();
      // A prefab is read as a scene with one root, so the front root is the whole prefab.
      GameObject* root = build.Roots().front();
      templates[name] = root;
      return root;
    } catch (const LoadError& e) {
      Log("prefab \"", name, "\" cannot be used: ", e.what());
      return nullptr;
    }
  }

  // The switch: every other load in flight is dropped, the old scene goes
  // (the persistent set and prefab templates stay), the new one wakes.
  void Activate(SceneLoad& load) {
    // Templates are made before anything wakes, so an Awake that instantiates one of these prefabs
    // finds it ready.
    for (const auto& prefab : load.prefabs()) Template(prefab);
    for (auto& other : loads) {
      // Finished loads can still be in the list until the pass ends; without the isDone test,
      // Abandon would turn a completed one into a failure.
      if (other.get() != &load && !other->isDone()) other->Abandon("another scene was activated first");
    }
    for (GameObject* root : world.Roots()) {
      const int scene = root->scene();
      // The new scene's objects already stand among the roots, asleep, so its id is spared as
      // well. Any other scene goes, including id 1 at the first switch.
      if (scene != kPersistentScene && scene != kTemplateScene && scene != load.sceneId()) {
        world.DestroyImmediate(*root);
      }
    }
    // This has to come before the wake: instances made in Awake go into the active scene, which
    // must be the new one by then.
    world.SetActiveScene(load.sceneId());
    load.Activate();
    // Name, index and count change after the wake, so code running in Awake still reads the
    // previous scene's name and index.
    activeName = load.entry().name;
    activeIndex = load.entry().index;
    ++loadCounts[activeName];
    // A message belongs to the screen it answered; the next scene starts quiet.
    Toast::Hide();
    // The old scene was freed at once; phones count what stays resident.
    Application::ReturnFreedMemory();
  }

  // Runs a load's steps; all of them when `now`, else one. A held load
  // stops at its switch and tries again next frame.
  void Advance(SceneLoad& load, bool now) {
    do {
      if (load.Step(world, reader)) {
        if (!activationsHeld) Activate(load);
        // Returning even when the switch is held matters for `now`: the load would otherwise stay
        // in kActivate, never be done, and the loop would not end.
        return;
      }
    } while (now && !load.isDone());
  }

  const SceneEntry* Resolve(std::string_view name) const {
    const SceneEntry* entry = builds.Find(name);
    if (entry == nullptr) Log("LoadScene: no scene named \"", name, "\" in the build list");
    return entry;
  }
  const SceneEntry* Resolve(int index) const {
    const SceneEntry* entry = builds.At(index);
    if (entry == nullptr) Log("LoadScene: no scene at build index ", index);
    return entry;
  }
};

// ---------------------------------------------------------------------------
// SceneManager
// ---------------------------------------------------------------------------

SceneManager::SceneManager(World& world, BuildList buildList, std::string assetRoot)
    : impl_(std::make_unique<Impl>(world, std::move(buildList), std::move(assetRoot))) {
  gCurrent = this;
  // Every prefab file is an asset, so fields and instances can name it.
  std::error_code ec;
  // With the error code, a prefabs folder that cannot be opened gives an empty iteration instead
  // of an exception.
  for (const auto& file : std::filesystem::directory_iterator(impl_->assetRoot + "/prefabs", ec)) {
    if (file.path().extension() != ".yaml") continue;
    const std::string name = file.path().stem().string();
    // The file's stem is the asset name, so "prefabs/crate.yaml" becomes the prefab "crate". A
    // prefab already registered under that name is kept.
    if (Assets::Find(Prefab::kKind, name) == nullptr) Assets::Make<Prefab>(name, file.path().string());
  }
  world.SetPhaseHandler(FramePhase::kSceneLoads, [this] { FinishPendingLoads(); });
}

SceneManager::~SceneManager() {
  // The handler captured `this`, so it must be removed before the manager is gone.
  impl_->world.SetPhaseHandler(FramePhase::kSceneLoads, nullptr);
  // A manager made later may have taken the place already; it must stay current.
  if (gCurrent == this) gCurrent = nullptr;
}

SceneManager* SceneManager::Current() { return gCurrent; }

std::vector<std::string> SceneManager::CheckAllProblems() const {
  std::vector<std::string> problems;
  // A separate reader, because a reader keeps the prefabs it has read: the check reads them itself
  // and leaves the running manager's reader untouched.
  DocReader reader;
  for (const SceneEntry& entry : impl_->builds.Scenes()) {
    std::error_code ec;
    const std::string listed = impl_->builds.FilePlace(entry.name);
    // A missing scene file is reported at its place in the build list, where the name can be
    // corrected, and is not read as well, which would report it twice.
    if (!listed.empty() && std::filesystem::status(entry.file, ec).type() == std::filesystem::file_type::not_found) {
      problems.push_back(listed + ": scene \"" + entry.name + "\" names a missing file " + entry.file);
      continue;
    }
    try {
      reader.ReadSceneFile(entry.file);
    } catch (const LoadError& e) {
      problems.emplace_back(e.what());
    }
  }
  for (const Asset* asset : Assets::All()) {
    if (asset->Kind() != Prefab::kKind) continue;
    try {
      reader.ReadPrefabScene(asset->name());
    } catch (const LoadError& e) {
      const std::string text = e.what();
      // A broken prefab may already have been reported through a scene that uses it, so the same
      // text is listed once.
      if (std::find(problems.begin(), problems.end(), text) == problems.end()) problems.push_back(text);
    }
  }
  return problems;
}

std::optional<std::string> SceneManager::UnreadableFile() const {
  std::vector<std::string> files;
  for (const SceneEntry& entry : impl_->builds.Scenes()) files.push_back(entry.file);
  for (const Asset* asset : Assets::All()) {
    if (asset->Kind() == Prefab::kKind) files.push_back(static_cast<const Prefab*>(asset)->file);
  }
  for (const std::string& file : files) {
    const FileText check = CheckFileText(file, kMaxContentFileBytes);
    // Missing files are passed over here, so a result means a file that is there but cannot be
    // used. The first such file ends the search.
    if (!check.ok() && check.fault != FileFault::kMissing) return check.error;
  }
  return std::nullopt;
}

std::optional<std::string> SceneManager::CheckAll() const {
  auto problems = CheckAllProblems();
  if (problems.empty()) return std::nullopt;
  // Scenes come before prefabs in the list, so a scene's problem is the one returned when both
  // have some.
  return problems.front();
}

bool SceneManager::LoadScene(std::string_view name) {
  const SceneEntry* entry = impl_->Resolve(name);
  if (entry == nullptr) return false;
  // True means the request was accepted. The work happens in FinishPendingLoads, where it can
  // still fail.
  impl_->Start(*entry)->MarkImmediate();
  return true;
}

bool SceneManager::LoadScene(int index) {
  const SceneEntry* entry = impl_->Resolve(index);
  if (entry == nullptr) return false;
  impl_->Start(*entry)->MarkImmediate();
  return true;
}

// Loads and switches inside the call, so the old scene's objects are destroyed before it returns,
// unless the load fails.
bool SceneManager::LoadSceneNow(std::string_view name) {
  const SceneEntry* entry = impl_->Resolve(name);
  if (entry == nullptr) return false;
  auto load = impl_->Start(*entry);
  // Asked for at once, it cannot wait for a frame to let it go.
  const bool held = std::exchange(impl_->activationsHeld, false);
  impl_->Advance(*load, true);
  impl_->activationsHeld = held;
  // This load may run outside the frame's pass, so it is taken off the list here instead of
  // waiting for the sweep in FinishPendingLoads.
  std::erase(impl_->loads, load);
  // Tests for kDone and not isDone(), which is also true for a failed load.
  return load->stage() == SceneLoad::Stage::kDone;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  const SceneEntry* entry = impl_->Resolve(name);
  return entry == nullptr ? nullptr : impl_->Start(*entry);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  const SceneEntry* entry = impl_->Resolve(index);
  return entry == nullptr ? nullptr : impl_->Start(*entry);
}

void SceneManager::HoldActivations(bool held) { impl_->activationsHeld = held; }

void SceneManager::FinishPendingLoads() {
  // A load started during this pass waits for the next frame.
  const size_t count = impl_->loads.size();
  // Waking code may call LoadSceneNow, which shortens the list, hence the second bound. If "a" and
  // then "b" are requested in one frame, "a" runs through and activates, which drops "b".
  for (size_t i = 0; i < count && i < impl_->loads.size(); ++i) {
    // The copied pointer keeps the load alive while it advances, even if waking code grows or
    // shrinks the list.
    std::shared_ptr<SceneLoad> load = impl_->loads[i];
    if (!load->isDone()) impl_->Advance(*load, load->immediate());
  }
  std::erase_if(impl_->loads, [](const auto& load) { return load->isDone(); });
}

GameObject* SceneManager::PrefabTemplate(const Prefab& prefab) { return impl_->Template(prefab.name()); }

const std::string& SceneManager::ActiveSceneName() const { return impl_->activeName; }
int SceneManager::ActiveSceneIndex() const { return impl_->activeIndex; }
// Counts activations, so a load that failed or was dropped adds nothing, and a scene never shown
// gives 0.
int SceneManager::LoadCount(std::string_view name) const {
  auto it = impl_->loadCounts.find(name);
  return it == impl_->loadCounts.end() ? 0 : it->second;
}
const BuildList& SceneManager::Builds() const { return impl_->builds; }
const std::string& SceneManager::AssetRoot() const { return impl_->assetRoot; }

GameObject* Instantiate(const Prefab& prefab) {
  // Needs a running manager, which keeps the templates; without one the result is null. The
  // template itself stays dormant and the caller gets a copy.
  GameObject* original = SceneManager::Current() != nullptr ? SceneManager::Current()->PrefabTemplate(prefab) : nullptr;
  return original == nullptr ? nullptr : &World::Current().Instantiate(*original);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation) {
  GameObject* original = SceneManager::Current() != nullptr ? SceneManager::Current()->PrefabTemplate(prefab) : nullptr;
  return original == nullptr ? nullptr : &World::Current().Instantiate(*original, position, rotation);
}

}  // namespace rookshot

namespace rookshot::Scenes {

bool Available() { return SceneManager::Current() != nullptr; }
// This and the other calls that use Current() directly need a running manager, so ask Available()
// first where there may be none. ClassicSceneName makes that test itself.
void LoadScene(std::string_view name) { SceneManager::Current()->LoadScene(name); }
void LoadScene(int index) { SceneManager::Current()->LoadScene(index); }
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
  return SceneManager::Current()->LoadSceneAsync(name);
}
int GetActiveSceneIndex() { return SceneManager::Current()->ActiveSceneIndex(); }
std::string GetActiveSceneName() { return SceneManager::Current()->ActiveSceneName(); }
std::string ClassicSceneName() {
  const SceneManager* scenes = SceneManager::Current();
  return scenes != nullptr ? scenes->Builds().Classic() : std::string();
}

}  // namespace rookshot::Scenes
