// What the 3D view is made of, as data: cameras, mesh renderers, the sun
// and the scene-wide settings (fog, ambient light, skybox). The window
// backend draws from these; headless runs only keep them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/type_info.h"

namespace rookshot {

// A viewport rectangle is configured as [x, y, width, height].
template <>
struct FieldTraits<Rect> {
  static FieldType Describe() {
    FieldType type;
    type.kind = FieldKind::kFloat;
    type.isArray = true;
    return type;
  }
  static void Remap(Rect&, const IdRemap&) {}
  static void Assign(Rect& rect, const FieldValue& value) {
    float* parts[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    for (size_t i = 0; i < 4 && i < value.items.size(); ++i) *parts[i] = value.items[i].number;
  }
  static FieldValue Read(const Rect& rect) {
    FieldValue value;
    value.type = Describe();
    for (float part : {rect.x, rect.y, rect.width, rect.height}) value.items.push_back(FieldTraits<float>::Read(part));
    return value;
  }
};

enum class CameraClear { kSkybox, kSolidColor, kDepth };

class Camera final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Camera";
  static void Declare(TypeDecl<Camera>& d);

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  std::string clearFlags = "Skybox";  // "Skybox", "SolidColor" or "Depth"
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
  float depth = 0;                    // higher draws later
  Rect rect{0, 0, 1, 1};              // viewport, fractions of the screen

  // clearFlags read; anything unknown clears to the skybox.
  CameraClear ClearMode() const;
  // The enabled camera on an active object tagged "MainCamera", else null.
  static Camera* Main();
  // Enabled cameras on active objects, by depth (then scene order).
  static std::vector<Camera*> AllInDrawOrder();
};

class MeshRenderer final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  static void Declare(TypeDecl<MeshRenderer>& d);

  AssetRef<Mesh> mesh;
  std::vector<AssetRef<Material>> materials;

  const Material* material() const { return materials.empty() ? nullptr : materials.front().Get(); }
};

// Directional only: the sun.
class Light final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Light";
  static void Declare(TypeDecl<Light>& d);

  Color color = Color::White();
  float intensity = 1;

  // The first enabled light on an active object; null when none.
  static Light* Sun();
};

class RenderSettings {
 public:
  RenderSettings() = delete;

  static inline bool fog = false;
  static inline Color fogColor = Color::Gray();
  static inline std::string fogMode = "ExponentialSquared";  // "Linear", "Exponential", "ExponentialSquared"
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};

  static const Material* skybox() { return skybox_; }
  // Null clears to the cameras' background colour.
  static void SetSkybox(const Material* material);
  // Distinct skybox materials put on show so far, in first-shown order.
  static const std::vector<const Material*>& SkyboxesShown() { return shown_; }

  // Back to the defaults above, no skybox, nothing shown (tests).
  static void Reset();

 private:
  static inline const Material* skybox_ = nullptr;
  static inline std::vector<const Material*> shown_;
};

}  // namespace rookshot
