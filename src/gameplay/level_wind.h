// The wind over the field in play. Each level has its own: a direction and
// a strength, steady underneath with gusts on top (level 1 is calm). It
// reaches the bullets, the lead of a shot and the scope's cue through the
// kit (Kit::SetWind), and the wind sound's strength through the kit's wind
// as well. It lives on the player, who is off in the menus: there, and on
// the classic screens, the air is calm and the scope shows no wind.
//
// The drift a player learns: a bullet flying t seconds is carried
// Kit::kWindPush x speed x t^2 / 2 metres downwind. With the first rifle
// (420 m/s) each m/s of wind moves a shot about 6 cm at 50 m and 23 cm at
// 100 m; faster guns drift less.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/type_info.h"

namespace rookshot {

struct WindFigures {
  float speed;    // m/s, the steady part
  float towards;  // degrees from world +z (the fields' far side) to +x, where it blows to
  float gust;     // gusts add up to this share of the speed (and take half as much away)
};

// Index = level - 1.
inline constexpr std::array<WindFigures, 6> kLevelWinds{{
    {0, 0, 0},         // calm: the first field teaches the shot alone
    {2.0f, 90, 0.3f},  // a light breeze to the right
    {3.0f, 255, 0.35f},
    {4.0f, 100, 0.4f},
    {5.0f, 285, 0.4f},
    {6.0f, 70, 0.5f},
}};

class LevelWind final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelWind";
  static void Declare(TypeDecl<LevelWind>& d);

  // No gusts nor wavering: the level's steady wind alone (a test shortcut).
  static inline bool steady = false;

  // The wind now, as the scope shows it.
  float speed = 0;    // m/s
  float towards = 0;  // degrees, as in WindFigures
  int level = 0;      // 0: none set up

  // The level's wind from its start; any other number is calm.
  void SetLevel(int number);
  // The wind `seconds` into a level with these figures: its strength and
  // bearing now (the gust part 0 when steady).
  static WindFigures At(const WindFigures& figures, float seconds);
  // Its velocity (m/s, world).
  static Vector3 Velocity(const WindFigures& now);

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Blow();
  float clock_ = 0;  // seconds of play (scaled) since the level set-up
};

}  // namespace rookshot
