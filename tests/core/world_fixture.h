// A small world with a recording behaviour: every hook call lands in a
// journal as "label.Hook", so order and timing faults show plainly.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot::testing {

class Recorder : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Recorder";
  static void Declare(TypeDecl<Recorder>& d) {
    d.Base<Behaviour>()
        .Field("label", &Recorder::label)
        .Field("target", &Recorder::target)
        .Field("peers", &Recorder::peers)
        .Method("Ping", &Recorder::Ping)
        .Method("Take", &Recorder::Take)
        .Method("Say", &Recorder::Say)
        .Method("Count", &Recorder::Count)
        .Method("Wander", &Recorder::Wander);
  }

  // Set by the fixture before AddComponent, so hooks that run at once
  // already carry the label.
  static inline std::string nextLabel = "?";
  static inline bool nextEnabled = true;
  Recorder() : label(nextLabel) { SetEnabled(nextEnabled); }

  std::string label;
  Ref<GameObject> target;
  std::vector<Ref<Recorder>> peers;

  static inline std::vector<std::string>* journal = nullptr;
  // Optional extra work per hook, set by a test.
  std::function<void(Recorder&)> onAwake, onStart, onUpdate, onPing;
  bool recordFrames = true;  // Update / LateUpdate entries

  void Note(const std::string& what) {
    if (journal != nullptr) journal->push_back(label + "." + what);
  }
  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (recordFrames) Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    if (recordFrames) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Ping() {
    Note("Ping@" + std::to_string(Time::frameCount));
    if (onPing) onPing(*this);
  }
  void Take(int value) { Note("Take" + std::to_string(value)); }
  void Say(std::string text) { Note("Say:" + text); }
  // Two steps with a wait between; the second notes the frame it ran in.
  Coroutine Count(int seconds) {
    Note("Count0");
    co_await Wait(static_cast<float>(seconds));
    Note("Count1@" + std::to_string(Time::frameCount));
  }
  Coroutine Wander() {
    for (;;) {
      Note("Wander@" + std::to_string(Time::frameCount));
      co_await Wait(0);
    }
  }
};

class WorldTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  WorldTest() {
    SetLogToStderr(false);
    Recorder::journal = &journal_;
  }
  ~WorldTest() override {
    Recorder::journal = nullptr;
    SetLogToStderr(true);
  }

  GameObject& Make(const std::string& name, GameObject* parent = nullptr, bool dormant = false) {
    return world_.CreateGameObject(name, parent ? &parent->transform() : nullptr, dormant);
  }
  Recorder& Rec(GameObject& obj, const std::string& label, bool enabled = true) {
    Recorder::nextLabel = label;
    Recorder::nextEnabled = enabled;
    auto& r = obj.AddComponent<Recorder>();
    Recorder::nextLabel = "?";
    Recorder::nextEnabled = true;
    return r;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.RunFrame(kStep);
  }
  // The journal since the last call.
  std::vector<std::string> Take() { return std::exchange(journal_, {}); }

  LogCapture log_;
  World world_;
  std::vector<std::string> journal_;
};

using Lines = std::vector<std::string>;

}  // namespace rookshot::testing
