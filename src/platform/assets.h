// Named assets: meshes, textures, sprites, materials, sound clips, animation
// clips, fonts and prefabs. The game's own code makes them (src/content/)
// and registers them by name; scene files point at them by name.
//
// Assets live for the whole run, so components keep them through a plain
// AssetRef (a pointer into the registry), not a Ref.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/type_info.h"

namespace rookshot {

class GameObject;

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  // The kind as scene files and error messages spell it ("texture", ...).
  virtual std::string_view Kind() const = 0;

 protected:
  explicit Asset(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

// RGBA8 pixels, rows from the top.
class Texture final : public Asset {
 public:
  static constexpr std::string_view kKind = "texture";
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba = {})
      : Asset(std::move(name)), width(width), height(height), pixels(std::move(rgba)) {}
  std::string_view Kind() const override { return kKind; }
  int width;
  int height;
  std::vector<uint8_t> pixels;
};

// A rectangle of a texture, for the widget UI.
class Sprite final : public Asset {
 public:
  static constexpr std::string_view kKind = "sprite";
  Sprite(std::string name, const Texture* texture, Rect rect) : Asset(std::move(name)), texture(texture), rect(rect) {}
  std::string_view Kind() const override { return kKind; }
  const Texture* texture;
  Rect rect;
};

class Mesh final : public Asset {
 public:
  static constexpr std::string_view kKind = "mesh";
  explicit Mesh(std::string name) : Asset(std::move(name)) {}
  std::string_view Kind() const override { return kKind; }
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;
};

class Material final : public Asset {
 public:
  static constexpr std::string_view kKind = "material";
  explicit Material(std::string name) : Asset(std::move(name)) {}
  std::string_view Kind() const override { return kKind; }
  std::string shader = "lit";  // "lit", "unlit", "skybox", ...
  Color color = Color::White();
  const Texture* texture = nullptr;
};

// Mono or stereo float samples.
class AudioClip final : public Asset {
 public:
  static constexpr std::string_view kKind = "clip";
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples = {})
      : Asset(std::move(name)), sampleRate(sampleRate), channels(channels), samples(std::move(samples)) {}
  std::string_view Kind() const override { return kKind; }
  float length() const {
    return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
                                          : 0.0f;
  }
  int sampleRate;
  int channels;
  std::vector<float> samples;
};

// Keyframed child transforms; the animation module fills in the curves.
class AnimationClip final : public Asset {
 public:
  static constexpr std::string_view kKind = "animation";
  explicit AnimationClip(std::string name, float length = 1.0f) : Asset(std::move(name)), length(length) {}
  std::string_view Kind() const override { return kKind; }
  float length;
  bool loop = false;
};

// A font found on the system (fontconfig family name).
class Font final : public Asset {
 public:
  static constexpr std::string_view kKind = "font";
  Font(std::string name, std::string family) : Asset(std::move(name)), family(std::move(family)) {}
  std::string_view Kind() const override { return kKind; }
  std::string family;
};

// A prefab file (assets/prefabs/NAME.yaml). The scene manager builds its
// template on first use; Instantiate(prefab) clones it.
class Prefab final : public Asset {
 public:
  static constexpr std::string_view kKind = "prefab";
  Prefab(std::string name, std::string file) : Asset(std::move(name)), file(std::move(file)) {}
  std::string_view Kind() const override { return kKind; }
  std::string file;
};

// A field that names an asset: `AssetRef<Texture> picture;`
template <typename T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(const T* asset) : asset_(asset) {}  // NOLINT(google-explicit-constructor)
  const T* Get() const { return asset_; }
  const T* operator->() const { return asset_; }
  const T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  friend bool operator==(const AssetRef&, const AssetRef&) = default;

 private:
  const T* asset_ = nullptr;
};

template <typename T>
struct FieldTraits<AssetRef<T>> {
  static FieldType Describe() {
    FieldType type;
    type.kind = FieldKind::kAsset;
    type.assetKind = T::kKind;
    return type;
  }
  static void Remap(AssetRef<T>&, const IdRemap&) {}
  static void Assign(AssetRef<T>& ref, const FieldValue& value) { ref = static_cast<const T*>(value.asset); }
  static FieldValue Read(const AssetRef<T>& ref) {
    FieldValue value;
    value.type = Describe();
    value.asset = ref.Get();
    return value;
  }
};

// The registry. Content registers everything at start-up, before any scene
// is read; names are unique within a kind.
class Assets {
 public:
  // Takes ownership; a second asset of the same kind and name replaces nothing
  // and is reported (returns the one already there).
  static const Asset& Add(std::unique_ptr<Asset> asset);
  template <typename T, typename... Args>
  static const T& Make(Args&&... args) {
    return static_cast<const T&>(Add(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  static const Asset* Find(std::string_view kind, std::string_view name);
  template <typename T>
  static const T* Find(std::string_view name) {
    return static_cast<const T*>(Find(T::kKind, name));
  }
  static std::vector<const Asset*> All();
  static void Clear();  // tests
};

}  // namespace rookshot
