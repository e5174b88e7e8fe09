/*
 * Turns a fixed table into the registered materials of the 3D world. Each row names a material,
 * the texture it looks up, a tint and a shader; one pass over the rows builds a material from each
 * and hands it to the asset registry. The table is constant, so a new surface needs only a new
 * row.
 */
#include "content/materials.h"

#include <array>
#include <memory>

#include "platform/assets.h"

namespace rookshot::content {
namespace {

struct MaterialSpec {
  const char* name;
  const char* texture;
  Color tint;
  // Rows that stop at the tint get this: "rock" is drawn with "lit", while "crow_black" names
  // "lit/target" itself.
  const char* shader = "lit";
};

// Mesh looks refer to these rows by name, as "barn" does to "props", so a renamed row must be
// renamed there too.
constexpr std::array kMaterials{
    MaterialSpec{"default", "white", Color::White()},
    MaterialSpec{"props", "props", Color::White()},
    // Crows stay findable far off; their feathers show on dark ground.
    MaterialSpec{"crow_black", "crow_black", Color::White(), "lit/target"},
    MaterialSpec{"feather", "feather", Color::White()},
    MaterialSpec{"crow_beak", "crow_beak", Color::White()},
    MaterialSpec{"bark", "bark", Color::White()},
    MaterialSpec{"leaves", "leaves", Color::White()},
    MaterialSpec{"pine_needles", "pine_needles", Color::White()},
    MaterialSpec{"grass", "grass", Color::White()},
    MaterialSpec{"rock", "rock", Color::White()},
    MaterialSpec{"wood", "wood", Color::White()},
    MaterialSpec{"barn_red", "barn_red", Color::White()},
    MaterialSpec{"stone", "stone", Color::White()},
    MaterialSpec{"metal", "metal", Color::White()},
    MaterialSpec{"brass", "brass", Color::White()},
    MaterialSpec{"ground_farm", "ground_farm", Color::White(), "lit/detail"},
    MaterialSpec{"ground_wood", "ground_wood", Color::White(), "lit/detail"},
    MaterialSpec{"ground_village", "ground_village", Color::White(), "lit/detail"},
    // Just under full alpha: drawn blended over the ground, after it.
    MaterialSpec{"ground_farm_blend", "ground_farm_blend", Color{1, 1, 1, 0.99f}, "lit/detail"},
    MaterialSpec{"ground_wood_blend", "ground_wood_blend", Color{1, 1, 1, 0.99f}, "lit/detail"},
    MaterialSpec{"ground_village_blend", "ground_village_blend", Color{1, 1, 1, 0.99f}, "lit/detail"},
};

}  // namespace

void RegisterMaterials() {
  for (const MaterialSpec& spec : kMaterials) {
    auto material = std::make_unique<Material>(spec.name);
    material->texture = Assets::Find<Texture>(spec.texture);
    material->color = spec.tint;
    material->shader = spec.shader;
    // Ownership passes to the registry and the local pointer is left null, so every field is set
    // before this.
    Assets::Add(std::move(material));
  }
}

}  // namespace rookshot::content
