// A world with the UI in its GUI phase, a screen size, and helpers that
// build widgets in code and tap through the real input queue.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/host/event_system.h"
#include "platform/host/frame.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot::testing {

class UiTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  UiTest() {
    SetLogToStderr(false);
    Screen::SetSize(800, 600);
    EventSystem::Get().Reset();
    world_.SetPhaseHandler(FramePhase::kGui, [this] {
      UiUpdate(world_);
      world_.DispatchOnGUI();
    });
  }
  ~UiTest() override {
    EventSystem::Get().Reset();
    Screen::SetSize(1280, 720);
    SetLogToStderr(true);
  }

  Canvas& MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    GameObject& obj = world_.CreateGameObject(name);
    auto& canvas = obj.AddComponent<Canvas>();
    canvas.sortingOrder = order;
    return canvas;
  }
  // A rectangle of `size` units whose bottom-left sits at `at` (y up) in
  // its parent.
  RectTransform& Widget(const std::string& name, GameObject& parent, Vector2 at, Vector2 size) {
    GameObject& obj = world_.CreateGameObject(name, &parent.transform());
    auto& rect = obj.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0, 0};
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return rect;
  }
  Button& MakeButton(const std::string& name, GameObject& parent, Vector2 at, Vector2 size, int* clicks) {
    RectTransform& rect = Widget(name, parent, at, size);
    rect.gameObject().AddComponent<Image>();
    auto& button = rect.gameObject().AddComponent<Button>();
    button.clickHooks.push_back([clicks] { ++*clicks; });
    return button;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.RunFrame(kStep);
  }
  void Down(Vector2 p) {
    Input::QueueMouseButton(0, true, p);
    Frames(1);
  }
  void Move(Vector2 p) {
    Input::QueuePointer({0, PointerPhase::kMove, p});
    Frames(1);
  }
  void Up(Vector2 p) {
    Input::QueueMouseButton(0, false, p);
    Frames(1);
  }
  void Tap(Vector2 p) {
    Down(p);
    Up(p);
  }

  LogCapture log_;
  World world_;
};

}  // namespace rookshot::testing
