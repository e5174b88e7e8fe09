/*
 * Works out the wind from the level's figures and the seconds played, and hands it to the kit
 * every frame. SetLevel, OnEnable and Update all end in Blow, the one place that publishes it, and
 * OnDisable takes it away again.
 */
#include "gameplay/level_wind.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/time.h"

namespace rookshot {
namespace {

constexpr float kTau = 6.2831853f;

WindFigures FiguresOf(int level) {
  if (level < 1 || level > static_cast<int>(kLevelWinds.size())) return {0, 0, 0};
  return kLevelWinds[static_cast<size_t>(level - 1)];
}

}  // namespace

void LevelWind::Declare(TypeDecl<LevelWind>& d) {
  d.Base<Behaviour>()
      .Field("speed", &LevelWind::speed)
      .Field("towards", &LevelWind::towards)
      .Field("level", &LevelWind::level)
      .Static("steady", &steady);
}

WindFigures LevelWind::At(const WindFigures& figures, float seconds) {
  WindFigures now{figures.speed, figures.towards, 0};
  if (!steady && figures.speed > 0) {
    // Two slow swells that rarely line up: a gust every few seconds, now
    // and then a stronger one, and lulls between (-0.5 .. 1 of the share).
    const float swell = 0.5f * std::sin(kTau * seconds / 7.3f) + 0.5f * std::sin(kTau * seconds / 3.1f + 1.7f);
    // Lulls count half: at 4 m/s with a gust share of 0.4, the speed swings between 3.2 and 5.6.
    now.gust = figures.gust * (swell >= 0 ? swell : 0.5f * swell);
    now.speed *= 1 + now.gust;
    now.towards = Mathf::Repeat(figures.towards + 8 * std::sin(kTau * seconds / 11.0f), 360);
  }
  return now;
}

Vector3 LevelWind::Velocity(const WindFigures& now) {
  const float a = now.towards * Mathf::kDeg2Rad;
  // Sine goes on x because the bearing is measured from +z: 2 m/s towards 90 gives (2, 0, 0).
  return Vector3{std::sin(a), 0, std::cos(a)} * now.speed;
}

void LevelWind::SetLevel(int number) {
  level = number;
  // From zero the gusts follow the same course at every start of the level.
  clock_ = 0;
  Blow();
}

void LevelWind::OnEnable() { Blow(); }

void LevelWind::Update() {
  clock_ += Time::deltaTime;
  Blow();
}

void LevelWind::OnDisable() {
  Kit::ClearWind();
  speed = 0;
}

void LevelWind::Blow() {
  const WindFigures now = At(FiguresOf(level), clock_);
  speed = now.speed;
  towards = now.towards;
  // SetLevel may come while this is disabled; the figures are then ready, but the kit gets them
  // only from OnEnable.
  if (isActiveAndEnabled()) Kit::SetWind(Velocity(now));
}

}  // namespace rookshot
