// Animation clips and the rigs they move.
//
// The crow rig (the object with the Animation at its root, standing on its
// perch at y = 0, beak along +z):
//
//   crow                 Animation: idle1 idle2 idle3 fly inAirDeathGoToFall groundedDeath
//     Body               crow_body
//       Head             crow_head
//         Beak           crow_beak (never animated)
//       WingL, WingR     crow_wing_l, crow_wing_r (rest pose folded along the flank)
//       Tail             crow_tail
//
// Clips key the children by path ("Body", "Body/Head", "Body/WingL", ...),
// never the root, which belongs to the perch, the patrol and physics. Every
// idle clip starts and ends on the rest pose; "fly" loops on the spread
// wings; the two death clips clamp and hold the fallen pose.
//
// The rifle rig (the Gun object):
//
//   rifle                Gun, Animation: fire bolt reload
//     Model              rifle (kicked back by "fire", tilted by the others)
//       Bolt             rifle_bolt
//       Magazine         rifle_magazine
//
// The windmill: "windmill_spin" turns its child "Rotor" (windmill_rotor).
#pragma once

#include <span>
#include <string_view>

#include "platform/math.h"

namespace rookshot::content {

// One child of a rig and its rest pose (local to its parent).
struct RigPart {
  std::string_view path;
  std::string_view mesh;
  std::string_view material;
  Vector3 position;
  Vector3 euler;  // degrees
  Vector3 scale = Vector3::One();
};

// Parents before children.
std::span<const RigPart> CrowRig();
std::span<const RigPart> RifleRig();
std::span<const RigPart> WindmillRig();

void RegisterClips();

}  // namespace rookshot::content
