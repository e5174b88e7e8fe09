// The list of everything the game makes for itself. Each generator adds its
// assets here, in one visible place.
#include "content/content.h"

#include <cmath>
#include <vector>

#include "platform/assets.h"

namespace rookshot::content {
namespace {

void BasicTextures() {
  Assets::Make<Texture>("white", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  const Texture& white = *Assets::Find<Texture>("white");
  Assets::Make<Sprite>("white", &white, Rect{0, 0, 1, 1});
}

void BasicMeshes() {
  auto quad = std::make_unique<Mesh>("quad");
  quad->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  quad->normals.assign(4, Vector3{0, 0, -1});
  quad->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad->indices = {0, 2, 1, 0, 3, 2};
  Assets::Add(std::move(quad));
}

void BasicMaterials() {
  auto material = std::make_unique<Material>("default");
  material->texture = Assets::Find<Texture>("white");
  Assets::Add(std::move(material));
}

// A short sine blip: the stand-in click until the sound set is made.
void BasicSounds() {
  constexpr int kRate = 22050;
  std::vector<float> samples(kRate / 20);
  for (size_t i = 0; i < samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(samples.size());
    samples[i] = 0.4f * fade * std::sin(2.0f * 3.14159265f * 880.0f * t);
  }
  Assets::Make<AudioClip>("click", kRate, 1, std::move(samples));
}

void Fonts() {
  Assets::Make<Font>("ui", "DejaVu Sans");
  Assets::Make<Font>("ui_chinese", "WenQuanYi Micro Hei");
}

}  // namespace

void RegisterAll() {
  BasicTextures();
  BasicMeshes();
  BasicMaterials();
  BasicSounds();
  Fonts();
}

}  // namespace rookshot::content
