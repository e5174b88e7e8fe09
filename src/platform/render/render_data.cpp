// Cameras, renderers, the sun and the scene-wide settings.
#include <algorithm>

#include "platform/game_object.h"
#include "platform/render.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Results keep the order FindObjectsOfType returns, which Light::Sun and Camera::AllInDrawOrder
// both build on. Without a current world the list is empty rather than an error.
template <typename T>
std::vector<T*> EnabledOnActive() {
  std::vector<T*> out;
  World* world = World::CurrentOrNull();
  if (world == nullptr) return out;
  for (Component* c : world->FindObjectsOfType(TypeOf<T>())) {
    // The cast has no run-time check, so it relies on the search returning only components of type
    // T.
    auto* hit = static_cast<T*>(c);
    if (hit->enabled()) out.push_back(hit);
  }
  return out;
}

}  // namespace

void Camera::Declare(TypeDecl<Camera>& d) {
  d.Base<Behaviour>()
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect);
}

// The match is exact and case-sensitive: "solidcolor" falls through to the skybox.
CameraClear Camera::ClearMode() const {
  if (clearFlags == "SolidColor") return CameraClear::kSolidColor;
  if (clearFlags == "Depth") return CameraClear::kDepth;
  return CameraClear::kSkybox;
}

// A tagged object whose cameras are all disabled doesn't end the search; the next tagged object is
// tried.
Camera* Camera::Main() {
  World* world = World::CurrentOrNull();
  if (world == nullptr) return nullptr;
  for (GameObject* object : world->FindGameObjectsWithTag("MainCamera")) {
    for (Camera* camera : object->GetComponents<Camera>()) {
      if (camera->enabled()) return camera;
    }
  }
  return nullptr;
}

std::vector<Camera*> Camera::AllInDrawOrder() {
  std::vector<Camera*> cameras = EnabledOnActive<Camera>();
  // Stability keeps cameras of equal depth in the order they were found: depths 1, 0, 1 become 0,
  // first 1, second 1.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

void MeshRenderer::Declare(TypeDecl<MeshRenderer>& d) {
  d.Base<Behaviour>().Field("mesh", &MeshRenderer::mesh).Field("materials", &MeshRenderer::materials);
}

void Light::Declare(TypeDecl<Light>& d) {
  d.Base<Behaviour>().Field("color", &Light::color).Field("intensity", &Light::intensity);
}

Light* Light::Sun() {
  const std::vector<Light*> lights = EnabledOnActive<Light>();
  return lights.empty() ? nullptr : lights.front();
}

// Materials are compared by address and held as raw pointers. Showing A, B, then A again leaves A
// current and the shown list as A, B; null clears the current skybox but adds nothing.
void RenderSettings::SetSkybox(const Material* material) {
  skybox_ = material;
  if (material != nullptr && std::find(shown_.begin(), shown_.end(), material) == shown_.end()) {
    shown_.push_back(material);
  }
}

// These values repeat the initialisers in render.h, so a changed default has to be changed in both
// places.
void RenderSettings::Reset() {
  fog = false;
  fogColor = Color::Gray();
  fogMode = "ExponentialSquared";
  fogDensity = 0.01f;
  fogStartDistance = 0;
  fogEndDistance = 300;
  ambientLight = Color{0.2f, 0.2f, 0.2f, 1};
  skybox_ = nullptr;
  shown_.clear();
}

}  // namespace rookshot
