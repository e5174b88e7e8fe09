// The game's meshes: primitives, the crow in parts, vegetation, farm and
// village props, the first-person rifle and the bullet. Units are metres,
// +y up, +z forward; props stand on y = 0.
#pragma once

#include <span>
#include <string_view>

namespace rookshot::content {

// A mesh and the material it is drawn with.
struct MeshLook {
  std::string_view mesh;
  std::string_view material;
};

// Every mesh made here, with its material, in registration order.
std::span<const MeshLook> MeshLooks();

// Registers every mesh of MeshLooks().
void RegisterMeshes();

}  // namespace rookshot::content
