// The generated asset set: every name scenes use exists with its kind and
// shape; meshes, pictures, sounds and clips are well formed; loops close
// without a seam; the rigs match their clips; generation is repeatable.
#include "content/content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/clips.h"
#include "content/meshes.h"
#include "content/skies.h"
#include "content/ui_art.h"
#include "platform/anim.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace rookshot {
namespace {

// Generates the whole asset set once and checks it in place, mostly by looking assets up by name
// or walking the registry. The tests share that one registered set, so a test that empties the
// registry or drops pixel data has to register everything again before it ends, as the two
// remaking tests do. Pointers and references taken from a lookup die with a clear, so they are
// fetched anew inside each test. Limits and tables written here are compared with the mesh,
// picture, sound, clip and rig data that the content code produces.
class ContentTest : public ::testing::Test {
 protected:
  // Runs once before the first test rather than before each one, so the cost of generating is paid
  // once, plus once for each test that registers again. Clearing first keeps assets left by
  // another suite in the same program out of the walks over the registry.
  static void SetUpTestSuite() {
    SetLogToStderr(false);
    Assets::Clear();
    content::RegisterAll();
  }
  // Hands an empty registry and normal logging to whichever suite runs next in the same program.
  static void TearDownTestSuite() {
    Assets::Clear();
    SetLogToStderr(true);
  }
};

// Both fields are views that own no text. The names come from string literals, which live as long
// as the program, so the static list can hold them.
struct Named {
  std::string_view kind;
  std::string_view name;
};

// The names scenes refer to.
const std::vector<Named>& SceneNames() {
  // Built by the lambda on the first call and kept, so later calls hand back a reference to the
  // same list.
  static const std::vector<Named> names = [] {
    std::vector<Named> out;
    auto add = [&out](std::string_view kind, std::initializer_list<std::string_view> list) {
      for (std::string_view name : list) out.push_back({kind, name});
    };
    add(Mesh::kKind,
        {"cube",        "quad",        "sphere",    "cylinder",   "crow_body",      "crow_legs", "crow_head", "crow_beak",
         "crow_wing_l", "crow_wing_r", "crow_tail", "crow_dead",  "tree_pine",      "tree_oak",  "bush",
         "grass_patch", "rock",        "fence",     "barn",       "ruin_wall",      "windmill",  "windmill_rotor",
         "power_pole",  "power_line",  "rifle",     "rifle_bolt", "rifle_magazine", "bullet"});
    // And the ones the shooting kit's impacts ask for by name.
    add(Mesh::kKind, {"puff", "splinter", "chip"});
    add(Material::kKind,
        {"impact_dust", "impact_wood_dust", "impact_stone_dust", "impact_clod", "impact_splinter", "impact_chip"});
    add(Texture::kKind, {"muzzle_flash", "impact_puff"});
    add(Material::kKind,
        {"default",     "crow_black",  "feather",        "crow_beak",      "bark",     "leaves",   "pine_needles", "grass",
         "rock",        "wood",        "barn_red",       "stone",    "metal",    "brass",        "props",
         "ground_farm", "ground_wood", "ground_village", "sky_dawn", "sky_noon", "sky_overcast", "sky_dusk"});
    // The same names are added twice, as textures and as sprites, because a picture used by the
    // interface must exist under both kinds. A new one goes into this list once.
    const std::initializer_list<std::string_view> ui{
        "white",          "panel",         "button",         "button_pressed",  "button_locked",  "icon_lock",      "icon_sound_on",
        "icon_sound_off", "icon_music_on", "icon_music_off", "icon_pause",      "icon_play",      "icon_restart",
        "icon_next",      "icon_menu",     "icon_star",      "icon_star_empty", "loading_bar_bg", "loading_bar_fill",
        "logo",           "scope",         "crosshair",      "icon_back"};
    add(Texture::kKind, ui);
    add(Sprite::kKind, ui);
    add(AudioClip::kKind,
        {"rifle_shot", "bolt_start", "bolt_end",      "reload_start", "reload_end",   "shell_drop",  "bullet_whiz",
         "hit_body",   "hit_head",   "impact_ground", "crow_death_1", "crow_death_2", "crow_call_1", "crow_call_2",
         "click",      "wind_farm",  "wind_wood",     "wind_village", "music_menu",   "music_play",
         "impact_wood", "impact_stone", "clock_tick",   "field_cleared",
         "wind_farm_gusts", "wind_wood_gusts", "wind_village_gusts"});
    add(AnimationClip::kKind, {"idle1", "idle2", "idle3", "fly", "inAirDeathGoToFall", "groundedDeath", "fire", "bolt",
                               "reload", "windmill_spin"});
    add(Font::kKind, {"ui", "ui_chinese"});
    return out;
  }();
  return names;
}

// The first loop goes by the list, the second by the registry: a sprite missing from the list
// still has its texture and rectangle checked.
TEST_F(ContentTest, EveryNameScenesUseExistsWithItsKind) {
  for (const Named& n : SceneNames()) {
    const Asset* asset = Assets::Find(n.kind, n.name);
    ASSERT_NE(asset, nullptr) << n.kind << " " << n.name;
    EXPECT_EQ(asset->Kind(), n.kind);
  }
  // A UI sprite shows the whole texture of its own name.
  for (const Asset* asset : Assets::All()) {
    // The registry holds mixed kinds, so the cast doubles as the filter: it gives null for
    // anything that is not a sprite.
    const auto* sprite = dynamic_cast<const Sprite*>(asset);
    if (sprite == nullptr) continue;
    ASSERT_EQ(sprite->texture, Assets::Find<Texture>(sprite->name())) << sprite->name();
    EXPECT_EQ(sprite->rect.width, static_cast<float>(sprite->texture->width)) << sprite->name();
    EXPECT_EQ(sprite->rect.height, static_cast<float>(sprite->texture->height)) << sprite->name();
  }
}

// ---- Meshes ------------------------------------------------------------------

TEST_F(ContentTest, MeshesAreWellFormed) {
  for (const content::MeshLook& look : content::MeshLooks()) {
    SCOPED_TRACE(std::string(look.mesh));
    const Mesh* mesh = Assets::Find<Mesh>(look.mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(Assets::Find<Material>(look.material), nullptr) << look.material;
    // Positions, normals and uvs are parallel arrays: one index picks an entry from each, so their
    // lengths must agree. The loops below subscript positions and normals by the same number and
    // rely on this.
    const size_t n = mesh->positions.size();
    ASSERT_EQ(mesh->normals.size(), n);
    ASSERT_EQ(mesh->uvs.size(), n);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    const size_t triangles = mesh->indices.size() / 3;
    EXPECT_GE(triangles, 2u);
    EXPECT_LE(triangles, 2000u);  // a low-poly prop; a view holds hundreds
    // Has to be an ASSERT and to come before the winding loop, which uses these indices as
    // subscripts without checking them again.
    for (uint32_t i : mesh->indices) ASSERT_LT(i, n);
    for (size_t i = 0; i < n; ++i) {
      // One test covers three coordinates: a NaN or an infinity in any of them leaves the sum
      // non-finite, and opposite infinities add up to NaN.
      ASSERT_TRUE(std::isfinite(mesh->positions[i].x + mesh->positions[i].y + mesh->positions[i].z));
      ASSERT_NEAR(mesh->normals[i].Magnitude(), 1.0f, 1e-3f) << "vertex " << i;
    }
    // Each face's winding points the way its normals do, so culling keeps it.
    for (size_t t = 0; t < triangles; ++t) {
      const uint32_t a = mesh->indices[t * 3], b = mesh->indices[t * 3 + 1], c = mesh->indices[t * 3 + 2];
      // The cross product of two edges has twice the triangle's area as its length and a direction
      // set by the vertex order. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last
      // two gives (0,0,-1). A zero length means the corners coincide or lie on one line.
      const Vector3 face =
          Vector3::Cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
      ASSERT_GT(face.Magnitude(), 0.0f) << "triangle " << t << " has no area";
      // Left as a sum, not an average, since only the sign of the dot product below matters.
      // Smooth shaded corners may each lean away from the face as long as together they lean to
      // its side.
      const Vector3 normal = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
      ASSERT_GT(Vector3::Dot(face, normal), 0.0f) << "triangle " << t << " is wound against its normals";
    }
  }
}

// Catches a mesh built in the wrong unit or scale. Only the largest side of the bounding box
// counts, whichever axis it lies on, so a mesh turned on its side would still pass.
TEST_F(ContentTest, MeshesHaveTheirRealSize) {
  struct Case {
    const char* mesh;
    float minExtent;  // the largest side of the bounds, metres
    float maxExtent;
  };
  const Case cases[] = {
      {"cube", 1, 1},           {"crow_body", 0.18f, 0.26f}, {"tree_pine", 7, 9}, {"barn", 9, 12},
      {"windmill", 9, 11},      {"power_pole", 7.5f, 8.5f},  {"fence", 3, 3.3f},  {"rifle", 0.9f, 1.3f},
      {"bullet", 0.03f, 0.06f}, {"grass_patch", 0.7f, 1.2f},
  };
  for (const Case& c : cases) {
    const Mesh* mesh = Assets::Find<Mesh>(c.mesh);
    ASSERT_NE(mesh, nullptr) << c.mesh;
    // Both corners start from a real vertex, not from zero; otherwise a mesh lying away from the
    // origin would have the origin counted into its bounds.
    Vector3 lo = mesh->positions.front(), hi = lo;
    for (const Vector3& p : mesh->positions) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    // The small slack is for rounding: the cube's range is exactly 1 to 1, and float arithmetic
    // may land a hair to either side.
    EXPECT_GE(extent, c.minExtent - 1e-4f) << c.mesh;
    EXPECT_LE(extent, c.maxExtent + 1e-4f) << c.mesh;
  }
}

// ---- Pictures ----------------------------------------------------------------

TEST_F(ContentTest, TexturesHaveTheirSizes) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  // A sky holds its six cube faces in one column, so its picture is one face wide and six faces
  // high.
  const int sky = content::kSkyFace;
  const Case cases[] = {
      {"white", 1, 1},
      {"panel", 128, 128},
      {"button", 128, 64},
      {"button_pressed", 128, 64},
      {"icon_lock", 128, 128},
      {"icon_star", 128, 128},
      {"icon_star_empty", 128, 128},
      {"loading_bar_bg", 256, 32},
      {"loading_bar_fill", 256, 32},
      {"logo", 1024, 256},
      {"scope", 1024, 1024},
      {"crosshair", 64, 64},
      {"props", 512, 512},
      {"ground_farm", 256, 256},
      {"bark", 128, 128},
      {"sky_dawn", sky, sky * 6},
      {"sky_noon", sky, sky * 6},
      {"sky_overcast", sky, sky * 6},
      {"sky_dusk", sky, sky * 6},
  };
  for (const Case& c : cases) {
    const Texture* texture = Assets::Find<Texture>(c.name);
    ASSERT_NE(texture, nullptr) << c.name;
    EXPECT_EQ(texture->width, c.width) << c.name;
    EXPECT_EQ(texture->height, c.height) << c.name;
  }
  for (const Asset* asset : Assets::All()) {
    if (const auto* texture = dynamic_cast<const Texture*>(asset)) {
      // Four bytes per pixel with no row padding: a 128 by 64 button takes 32768 bytes. The cast
      // comes first so that the product is computed in size_t, not in int.
      EXPECT_EQ(texture->pixels.size(), static_cast<size_t>(texture->width) * texture->height * 4) << texture->name();
    }
  }
}

// A window run lets pictures go from memory and the GPU and paints them
// again when they are drawn next: they must come back as they were, with
// the pictures they are drawn from gone too.
TEST_F(ContentTest, PicturesMadeAgainMatchTheFirstOnes) {
  std::map<const Texture*, std::vector<uint8_t>> first;
  for (const Asset* asset : Assets::All()) {
    if (const auto* texture = dynamic_cast<const Texture*>(asset)) {
      // Only a plain pixel may stay in memory for the whole run.
      if (texture->width * texture->height > 1) {
        EXPECT_TRUE(texture->remake) << texture->name() << " cannot be made again";
      }
      // A copy, taken before the release below empties the originals. Textures without a remake
      // function are left out, as there is nothing to compare them with later.
      if (texture->remake) first[texture] = texture->pixels;
    }
  }
  EXPECT_GT(Assets::ReleaseRemakeablePixels(), 0u);
  // The remade bytes are only compared here and not put back by this loop, so a picture drawn from
  // another one is remade while that source is still without its pixels.
  for (const auto& [texture, pixels] : first) {
    EXPECT_TRUE(texture->pixels.empty()) << texture->name();
    EXPECT_TRUE(texture->remake() == pixels) << texture->name() << " comes back different";
  }
  // The release left registered pictures without pixels, and other tests read pixels directly, so
  // the set is made afresh. The keys of the map dangle from here on and must not be followed.
  Assets::Clear();
  content::RegisterAll();
}

TEST_F(ContentTest, NineSliceBordersLieInsideTheirSprites) {
  for (const content::NineSlice& slice : content::NineSlices()) {
    const Sprite* sprite = Assets::Find<Sprite>(slice.sprite);
    ASSERT_NE(sprite, nullptr) << slice.sprite;
    const Sprite::Border& b = sprite->border;
    EXPECT_FALSE(b.empty()) << slice.sprite;
    EXPECT_EQ(b.left, slice.left) << slice.sprite;
    EXPECT_EQ(b.top, slice.top) << slice.sprite;
    EXPECT_EQ(b.right, slice.right) << slice.sprite;
    EXPECT_EQ(b.bottom, slice.bottom) << slice.sprite;
    EXPECT_GE(std::min({b.left, b.top, b.right, b.bottom}), 0.0f) << slice.sprite;
    // Strictly less, so at least a sliver remains between the borders to be stretched. On a sprite
    // 128 wide, borders of 64 and 64 would fail.
    EXPECT_LT(b.left + b.right, sprite->rect.width) << slice.sprite;
    EXPECT_LT(b.top + b.bottom, sprite->rect.height) << slice.sprite;
  }
}

// Pixels are stored row by row, four bytes each with alpha last. In a 1024 by 1024 picture the
// corner (1023, 1023) gives 1048575 * 4 + 3 = 4194303, the last byte. Coordinates are not checked,
// so the caller must stay inside the picture.
uint8_t AlphaAt(const Texture& t, int x, int y) { return t.pixels[(static_cast<size_t>(y) * t.width + x) * 4 + 3]; }

TEST_F(ContentTest, ScopeIsBlackOutsideItsLensAndClearInside) {
  const Texture& scope = *Assets::Find<Texture>("scope");
  // The hairs cross at the centre, 512 for a width of 1024. The probes below are offsets from it:
  // (640, 384) is off both hairs, and (658, 512) lies on the horizontal one.
  const int c = scope.width / 2;
  EXPECT_EQ(AlphaAt(scope, 0, 0), 255);
  EXPECT_EQ(AlphaAt(scope, scope.width - 1, scope.height - 1), 255);
  EXPECT_EQ(scope.pixels[0], 0);
  // Between the hairs the lens only tints; on a hair it is opaque.
  EXPECT_LT(AlphaAt(scope, c + scope.width / 8, c - scope.width / 8), 40);
  EXPECT_EQ(AlphaAt(scope, c + scope.width / 7, c), 255);
  // Icons are glyphs on a clear ground.
  const Texture& lock = *Assets::Find<Texture>("icon_lock");
  EXPECT_EQ(AlphaAt(lock, 0, 0), 0);
  // For a 128 pixel icon this is the point (42, 96), inside the body of the lock.
  EXPECT_EQ(AlphaAt(lock, lock.width / 3, lock.height * 3 / 4), 255);
}

TEST_F(ContentTest, SkiesAreCubeMapsLitFromAbove) {
  for (const content::SkyLook& look : content::SkyLooks()) {
    const Material* material = Assets::Find<Material>(look.material);
    ASSERT_NE(material, nullptr) << look.material;
    EXPECT_EQ(material->shader, "skybox/cubemap");
    ASSERT_NE(material->texture, nullptr);
    EXPECT_EQ(material->texture->height, material->texture->width * 6);
    EXPECT_NEAR(look.sunDirection.Magnitude(), 1.0f, 1e-4f);
    EXPECT_GT(look.sunDirection.y, 0.0f) << look.material;
  }
  // The +y face is the sky, the -y face the floor: brighter overhead.
  const Texture& noon = *Assets::Find<Texture>("sky_noon");
  // Size of one face in bytes, used to step down the column: +y is the third face, at 2 * face,
  // and -y the fourth. With faces 4 pixels wide, face is 64 and mid is 40, so bytes 170 and 234
  // are compared. The extra 2 picks the third colour byte, blue.
  const size_t face = static_cast<size_t>(noon.width) * noon.width * 4;
  const size_t mid = (static_cast<size_t>(noon.width / 2) * noon.width + noon.width / 2) * 4;
  EXPECT_GT(noon.pixels[2 * face + mid + 2], noon.pixels[3 * face + mid + 2]);
}

// ---- Sounds ------------------------------------------------------------------

bool Loops(std::string_view name) { return name.starts_with("wind_") || name.starts_with("music_"); }

// Peaks are checked for looping and one-shot sounds alike. The rest at both ends applies only to
// one-shots, because a loop runs from its last sample into its first and is judged on that join in
// a test of its own.
TEST_F(ContentTest, SoundsPeakBelowFullScaleAndOneShotsStartAndStopAtRest) {
  for (const Asset* asset : Assets::All()) {
    const auto* clip = dynamic_cast<const AudioClip*>(asset);
    if (clip == nullptr) continue;
    SCOPED_TRACE(clip->name());
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->channels, 1);
    ASSERT_FALSE(clip->samples.empty());
    float peak = 0;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LT(peak, 0.95f);
    EXPECT_GT(peak, 0.3f);  // audible
    if (!Loops(clip->name())) {
      // Every take, not only the buffer's ends.
      const size_t take = clip->samples.size() / static_cast<size_t>(clip->takes);
      // Takes lie end to end in one buffer, all of equal length, so take t begins at t * take.
      // Each may be played alone, and a start or end far from zero would be heard as a click.
      for (size_t t = 0; t < static_cast<size_t>(clip->takes); ++t) {
        EXPECT_LT(std::fabs(clip->samples[t * take]), 0.01f) << "take " << t;
        EXPECT_LT(std::fabs(clip->samples[t * take + take - 1]), 0.01f) << "take " << t;
      }
      EXPECT_LT(clip->length(), 3.0f);
    }
  }
}

// A call heard every few seconds comes in several takes, none a copy of
// another, so the same clip entry does not sound the same each time.
TEST_F(ContentTest, CallsAndCriesComeInDifferentTakes) {
  for (const char* name : {"crow_call_1", "crow_call_2", "crow_death_1", "crow_death_2"}) {
    SCOPED_TRACE(name);
    const AudioClip* clip = Assets::Find<AudioClip>(name);
    ASSERT_NE(clip, nullptr);
    ASSERT_GE(clip->takes, 3);
    const size_t take = clip->samples.size() / static_cast<size_t>(clip->takes);
    // Rules out a remainder: with one, the integer division above would cut samples off the end,
    // and the takes would not fill the buffer.
    ASSERT_EQ(take * static_cast<size_t>(clip->takes), clip->samples.size());
    // The clip's length is that of a single take, not of the whole buffer.
    EXPECT_NEAR(clip->length(), static_cast<float>(take) / 22050.0f, 1e-4f);
    for (size_t a = 0; a < static_cast<size_t>(clip->takes); ++a) {
      // Starting at a + 1 visits each pair once and never compares a take with itself: three takes
      // give 0-1, 0-2 and 1-2.
      for (size_t b = a + 1; b < static_cast<size_t>(clip->takes); ++b) {
        double difference = 0;
        double energy = 0;
        for (size_t i = 0; i < take; ++i) {
          const double x = clip->samples[a * take + i];
          const double y = clip->samples[b * take + i];
          difference += (x - y) * (x - y);
          energy += x * x + y * y;
        }
        // Scaling by the energy makes the limit independent of loudness. Identical takes give 0,
        // unrelated ones come near the full energy. A copy at half volume gives 0.25 against 0.2 *
        // 1.25 = 0.25 per unit, which is not greater, so it fails too.
        EXPECT_GT(difference, 0.2 * energy) << "takes " << a << " and " << b;
      }
    }
  }
}

TEST_F(ContentTest, LoopsJoinWithoutASeam) {
  for (const char* name : {"wind_farm", "wind_wood", "wind_village", "wind_farm_gusts", "wind_wood_gusts",
                           "wind_village_gusts", "music_menu", "music_play"}) {
    const AudioClip* clip = Assets::Find<AudioClip>(name);
    ASSERT_NE(clip, nullptr) << name;
    const std::vector<float>& s = clip->samples;
    // The jump from the last sample back to the first is no bigger than
    // the clip's own large steps: a cut would stand out far above them.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    // Puts the 99th percentile step in its sorted place without sorting the rest; with 1000 steps
    // that is index 990. Using it instead of the maximum keeps one stray jump inside the clip from
    // excusing an equally large one at the join.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
    const float large = steps[steps.size() * 99 / 100];
    // The floor of 0.005 is for very smooth clips, whose own steps are so small that a harmless
    // join would otherwise fail.
    EXPECT_LE(std::fabs(s.front() - s.back()), std::max(large, 0.005f)) << name;
  }
  for (const char* name : {"music_menu", "music_play"}) {
    const float seconds = Assets::Find<AudioClip>(name)->length();
    EXPECT_GE(seconds, 15.0f) << name;
    EXPECT_LE(seconds, 30.0f) << name;
  }
}

// ---- Clips and rigs ----------------------------------------------------------

bool SameRotation(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::Dot(a, b)) > 0.9999f; }
// Compares by distance, so the tolerance covers the three axes together.
bool SameVector(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-4f; }

struct ClipCase {
  const char* clip;
  // A function, not a finished span, so the table stores only which rig to ask for and the test
  // fetches its parts when it needs them.
  std::span<const content::RigPart> (*rig)();
  AnimationClip::WrapMode wrap;
  bool restEnds;  // starts and ends on the rest pose
};

TEST_F(ContentTest, ClipsMoveTheirRigAndCloseWhereTheyShould) {
  using W = AnimationClip::WrapMode;
  const ClipCase cases[] = {
      {"idle1", content::CrowRig, W::kOnce, true},
      {"idle2", content::CrowRig, W::kOnce, true},
      {"idle3", content::CrowRig, W::kOnce, true},
      {"fly", content::CrowRig, W::kLoop, false},
      {"inAirDeathGoToFall", content::CrowRig, W::kClamp, false},
      {"groundedDeath", content::CrowRig, W::kClamp, false},
      {"fire", content::RifleRig, W::kOnce, true},
      {"bolt", content::RifleRig, W::kOnce, true},
      {"reload", content::RifleRig, W::kOnce, true},
      {"windmill_spin", content::WindmillRig, W::kLoop, false},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.clip);
    const AnimationClip* clip = Assets::Find<AnimationClip>(c.clip);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->EffectiveWrapMode(), c.wrap);
    ASSERT_FALSE(clip->tracks().empty());
    for (const AnimationClip::Track& track : clip->tracks()) {
      const auto rig = c.rig();
      // A track finds its part by exact path, so a renamed rig part shows up here as a track with
      // nothing to move.
      const auto part = std::find_if(rig.begin(), rig.end(), [&](const auto& p) { return p.path == track.path; });
      ASSERT_NE(part, rig.end()) << "no rig part " << track.path;
      const float end = clip->length;
      auto check = [&](bool same, const char* what) { EXPECT_TRUE(same) << track.path << " " << what; };
      // Each channel is compared at time 0 and at the clip's length, which must match or the
      // motion would jump at every repeat. An empty channel is not animated and is skipped.
      if (c.wrap == W::kLoop) {
        if (!track.position.empty())
          check(SameVector(AnimationClip::Evaluate(track.position, 0), AnimationClip::Evaluate(track.position, end)),
                "position");
        // SameRotation ignores the sign of the dot product, because a quaternion and its negative
        // are the same turn. Its limit of 0.9999 allows about 1.6 degrees.
        if (!track.rotation.empty())
          check(SameRotation(AnimationClip::Evaluate(track.rotation, 0), AnimationClip::Evaluate(track.rotation, end)),
                "rotation");
        if (!track.scale.empty())
          check(SameVector(AnimationClip::Evaluate(track.scale, 0), AnimationClip::Evaluate(track.scale, end)),
                "scale");
      }
      // Clips that clamp, the two deaths, get neither this check nor the loop one: they hold their
      // last pose and need not return to rest.
      if (c.restEnds) {
        for (float t : {0.0f, end}) {
          if (!track.position.empty())
            check(SameVector(AnimationClip::Evaluate(track.position, t), part->position), "rest position");
          if (!track.rotation.empty())
            check(SameRotation(AnimationClip::Evaluate(track.rotation, t), Quaternion::Euler(part->euler)),
                  "rest rotation");
          if (!track.scale.empty())
            check(SameVector(AnimationClip::Evaluate(track.scale, t), part->scale), "rest scale");
        }
      }
    }
  }
}

TEST_F(ContentTest, TheCrowStandsOnItsPerchAndIsCrowSized) {
  // Rest pose, parents before children.
  std::map<std::string, Matrix4x4, std::less<>> world;
  // Starts inside out, with lo huge and hi hugely negative, so the first vertex replaces both.
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const content::RigPart& part : content::CrowRig()) {
    const std::string path(part.path);
    const size_t slash = path.rfind('/');
    // The parent's path is everything before the last slash: "a/b" hangs under "a", and a path
    // without a slash is a root. The at() call throws if a parent has not been placed yet, which
    // is why the rig must list parents first.
    const Matrix4x4 parent = slash == std::string::npos ? Matrix4x4::Identity() : world.at(path.substr(0, slash));
    // Parent on the left: a vertex is first placed by the part's own transform, then by those
    // above it.
    const Matrix4x4 m = parent * Matrix4x4::TRS(part.position, Quaternion::Euler(part.euler), part.scale);
    world[path] = m;
    const Mesh* mesh = Assets::Find<Mesh>(part.mesh);
    ASSERT_NE(mesh, nullptr) << part.mesh;
    ASSERT_NE(Assets::Find<Material>(part.material), nullptr) << part.material;
    for (const Vector3& p : mesh->positions) {
      const Vector3 w = m.MultiplyPoint(p);
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
  }
  // The lowest vertex sits at height 0, so a crow placed at a perch point stands on it instead of
  // floating or sinking in.
  EXPECT_NEAR(lo.y, 0.0f, 0.01f);
  // Beak to tail along z, the allowed range is 0.34 to 0.46 metres.
  EXPECT_NEAR(hi.z - lo.z, 0.4f, 0.06f);
  EXPECT_GT(hi.z, 0.15f);  // the beak reaches forward
}

// ---- Repeatability -----------------------------------------------------------

uint64_t Fingerprint() {
  // Only compared with another result from the same run, so the start value has to be fixed but
  // carries no other meaning.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Multiplying after each byte makes the order of the bytes count, and the unsigned product
    // wraps around by definition.
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  // The walk order feeds the hash, so the same assets registered in a different order also count
  // as a change. Kinds not handled below, such as materials and animation clips, add only their
  // names.
  for (const Asset* asset : Assets::All()) {
    mix(asset->name().data(), asset->name().size());
    if (const auto* t = dynamic_cast<const Texture*>(asset)) mix(t->pixels.data(), t->pixels.size());
    // Hashes the raw bytes of the floats, so samples must agree to the last bit, not just closely.
    if (const auto* c = dynamic_cast<const AudioClip*>(asset))
      mix(c->samples.data(), c->samples.size() * sizeof(float));
    if (const auto* m = dynamic_cast<const Mesh*>(asset))
      mix(m->positions.data(), m->positions.size() * sizeof(Vector3));
  }
  return h;
}

// Compares hashes because the first set is destroyed by the clear. A generator that depends on
// unseeded randomness, the clock or state kept from the first pass would fail here. The second set
// stays registered for the tests that follow.
TEST_F(ContentTest, GeneratingAgainMakesTheSameAssets) {
  const uint64_t first = Fingerprint();
  Assets::Clear();
  content::RegisterAll();
  EXPECT_EQ(Fingerprint(), first);
}

}  // namespace
}  // namespace rookshot
