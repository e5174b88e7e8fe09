// Named assets: meshes, textures, sprites, materials, sound clips, animation
// clips, fonts and prefabs. The game's own code makes them (src/content/)
// and registers them by name; scene files point at them by name.
//
// Assets live for the whole run, so components keep them through a plain
// AssetRef (a pointer into the registry), not a Ref.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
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

// RGBA8 pixels, rows from the top. A window run lets a registered
// texture's pixels go once they are on the GPU (Assets::ReleasePixels).
class Texture final : public Asset {
 public:
  static constexpr std::string_view kKind = "texture";
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba = {})
      : Asset(std::move(name)), width(width), height(height), pixels(std::move(rgba)) {}
  std::string_view Kind() const override { return kKind; }
  int width;
  int height;
  std::vector<uint8_t> pixels;
  // Paints the same pixels again, on any thread, for a renderer that let
  // them go and dropped its copy while the picture was not drawn; empty for
  // a texture that cannot be made again (its pixels then stay until drawn).
  std::function<std::vector<uint8_t>()> remake;
};

// A rectangle of a texture (texture pixels, y down from the top row), for
// the widget UI.
class Sprite final : public Asset {
 public:
  static constexpr std::string_view kKind = "sprite";
  Sprite(std::string name, const Texture* texture, Rect rect) : Asset(std::move(name)), texture(texture), rect(rect) {}
  std::string_view Kind() const override { return kKind; }
  const Texture* texture;
  Rect rect;
  // Edges that keep their size when the sprite is stretched (nine-slice),
  // in texture pixels; all zero stretches the whole sprite.
  struct Border {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool empty() const { return left <= 0 && right <= 0 && top <= 0 && bottom <= 0; }
  } border;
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
  // "lit", "unlit", "lit/detail" (ground: finer copies of its texture
  // blended in close up), "lit/target" (a small target: kept a few pixels
  // across at any distance, with a pale rim); a skybox is "skybox" (a vertical gradient: `texture` a
  // ramp from the zenith at its top row to the nadir, or a built-in one, tinted
  // by `color`) or "skybox/cubemap" (`texture` six square faces stacked top
  // to bottom: +x, -x, +y, -y, +z, -z). A colour alpha under 1 draws the
  // mesh blended, after the opaque ones.
  std::string shader = "lit";
  Color color = Color::White();
  const Texture* texture = nullptr;
};

// Mono or stereo float samples. A sound device that keeps its own copy lets
// a registered clip's samples go (Assets::ReleaseSamples); the length stays.
// A clip may hold several takes of one sound, equally long and back to back
// in `samples`: each one-shot plays one of them, so a call heard again and
// again is never the same twice running. `length()` is one take's.
class AudioClip final : public Asset {
 public:
  static constexpr std::string_view kKind = "clip";
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples = {}, int takes = 1)
      : Asset(std::move(name)), sampleRate(sampleRate), channels(channels), takes(std::max(takes, 1)),
        samples(std::move(samples)) {}
  std::string_view Kind() const override { return kKind; }
  float length() const {
    const size_t count = samples.empty() ? releasedCount : samples.size();
    const int frame = sampleRate * channels * takes;
    return frame > 0 ? static_cast<float>(count) / static_cast<float>(frame) : 0.0f;
  }
  int sampleRate;
  int channels;
  int takes;
  std::vector<float> samples;
  size_t releasedCount = 0;  // how many samples there were, once they went
};

// Keyframed child transforms: per child path ("" is the animated object
// itself) curves of local position, rotation and scale. Content builds clips
// in code:
//
//   auto fly = std::make_unique<AnimationClip>("fly", 0.6f);
//   fly->wrapMode = AnimationClip::WrapMode::kLoop;
//   fly->AddEulerKey("Body/WingL", 0.0f, {0, 0, 30}).AddEulerKey("Body/WingL", 0.3f, {0, 0, -30});
//   fly->SetInterpolation("Body", AnimationClip::Channel::kPosition, AnimationClip::Interpolation::kStep);
//
// Keys may come in any order; a key past `length` extends it. The builder and
// the curve sampling live in the animation module (platform/anim).
class AnimationClip final : public Asset {
 public:
  static constexpr std::string_view kKind = "animation";

  // kDefault follows `loop`: loop, otherwise once. Once stops at the end and
  // snaps back to the first pose; clamp stops at the end and holds the last.
  enum class WrapMode { kDefault, kOnce, kLoop, kClamp };
  enum class Interpolation { kLinear, kStep };
  enum class Channel { kPosition, kRotation, kScale };

  template <typename T>
  struct Key {
    float time = 0;
    T value{};
  };
  // Rotations are quaternions (Euler keys are turned into them) and slerp
  // the short way between keys. An empty curve leaves its channel alone.
  template <typename T>
  struct Curve {
    std::vector<Key<T>> keys;  // sorted by time
    Interpolation interpolation = Interpolation::kLinear;
    bool empty() const { return keys.empty(); }
  };
  struct Track {
    std::string path;
    Curve<Vector3> position;
    Curve<Quaternion> rotation;
    Curve<Vector3> scale;
  };

  explicit AnimationClip(std::string name, float length = 1.0f) : Asset(std::move(name)), length(length) {}
  std::string_view Kind() const override { return kKind; }

  AnimationClip& AddPositionKey(std::string_view path, float time, const Vector3& value);
  AnimationClip& AddRotationKey(std::string_view path, float time, const Quaternion& value);
  AnimationClip& AddEulerKey(std::string_view path, float time, const Vector3& degrees);
  AnimationClip& AddScaleKey(std::string_view path, float time, const Vector3& value);
  AnimationClip& SetInterpolation(std::string_view path, Channel channel, Interpolation interpolation);

  // A curve's value at `time`, held flat before the first key and after the last.
  static Vector3 Evaluate(const Curve<Vector3>& curve, float time);
  static Quaternion Evaluate(const Curve<Quaternion>& curve, float time);

  const std::vector<Track>& tracks() const { return tracks_; }
  const Track* FindTrack(std::string_view path) const;
  WrapMode EffectiveWrapMode() const {
    if (wrapMode != WrapMode::kDefault) return wrapMode;
    return loop ? WrapMode::kLoop : WrapMode::kOnce;
  }

  float length;
  bool loop = false;
  WrapMode wrapMode = WrapMode::kDefault;

 private:
  Track& TrackFor(std::string_view path);
  std::vector<Track> tracks_;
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
// is read, some of it from a background maker; names are unique within a
// kind. Every call is safe from any thread.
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
  // Waits for the background maker first.
  static std::vector<const Asset*> All();
  // Runs `make` on a thread of its own, adding assets as it goes, so start-up
  // need not wait for what it does not draw. Until `make` returns, a Find
  // that misses an asset of one of `kinds` waits for the name to appear (or
  // for `make` to end).
  static void MakeInBackground(std::vector<std::string> kinds, std::function<void()> make);
  static void WaitForBackground();
  // Runs `make` the first time a Find misses an asset of `kind` (or All is
  // called), on that thread; lookups of the kind on other threads wait for
  // it. `make` must not look up its own kind.
  static void MakeOnDemand(std::string kind, std::function<void()> make);
  // Starts every on-demand maker not started yet, each on a thread of its
  // own, for a pause whose next scene will ask for them (a splash); lookups
  // of their kinds wait for them as before. WaitForBackground joins them.
  static void StartOnDemand();
  // For runs that never draw: every texture keeps its size and lets its
  // pixels go (after the background maker is done).
  static void ReleasePixels();
  // For a renderer that keeps its own copy: the registered texture keeps its
  // size and lets its pixels go. False, keeping them, while the background
  // maker runs (it reads earlier pictures) or for a texture not registered.
  static bool ReleasePixels(const Texture& texture);
  // For a renderer that remakes what it draws: every texture that can be
  // made again lets its pixels go, drawn yet or not, unless `keep` says
  // otherwise. The bytes let go; none while the background maker runs.
  static size_t ReleaseRemakeablePixels(const std::function<bool(const Texture&)>& keep = {});
  // The same for a registered clip's samples, once a device holds them.
  static bool ReleaseSamples(const AudioClip& clip);
  static void Clear();  // tests; waits for the background maker first
  // Goes up at each Clear, so a pointer to an asset kept from before can
  // tell it is stale.
  static uint64_t Generation();
};

}  // namespace rookshot
