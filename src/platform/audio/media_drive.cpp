// Audio and rendering types for the registry, and their drive functions.
#include <string>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/host/automation.h"
#include "platform/host/register.h"
#include "platform/render.h"

namespace rookshot {
namespace {

// Adds the audio and rendering types to the registry, and answers named text queries about sound
// and sky for the driver. A query resolves its target or clip through the helpers here, which
// throw DriveError on a bad argument instead of returning a default.
std::string Bool(bool value) { return value ? "true" : "false"; }

AudioSource& SourceOf(Driver& driver, const DriveExpr& expr) {
  const DriveTarget target = driver.Resolve(*expr.ref);
  auto* source = dynamic_cast<AudioSource*>(target.component);
  // A reference that names no audio source component falls back to one on the same object.
  if (source == nullptr) source = target.object->GetComponent<AudioSource>();
  if (source == nullptr) throw DriveError(expr.function + "(" + expr.argText + "): no audio source");
  return *source;
}

// CLIP: an asset name, or a place holding a clip.
std::string PlayedClipName(Driver& driver, const DriveExpr& expr) {
  if (!expr.argPlace) {
    // Checked here because a misspelt name would otherwise just report 0 plays.
    if (Assets::Find<AudioClip>(expr.argText) == nullptr) throw DriveError("no clip named \"" + expr.argText + "\"");
    return expr.argText;
  }
  const DriveSlot slot = driver.Locate(*expr.argPlace);
  // The place must hold a single asset of the clip kind; arrays and other assets are refused.
  if (slot.value.type.kind != FieldKind::kAsset || slot.value.type.isArray ||
      slot.value.type.assetKind != AudioClip::kKind) {
    throw DriveError(slot.where + " is not a clip");
  }
  if (slot.value.asset == nullptr) throw DriveError(slot.where + " is none");
  // Plays are counted by name, so clips that share a name share a count.
  return slot.value.asset->name();
}

}  // namespace

void RegisterMediaTypes(TypeRegistry& registry) {
  registry.Add<AudioSource>();
  registry.Add<AudioListener>();
  registry.Add<Camera>();
  registry.Add<MeshRenderer>();
  registry.Add<Light>();
  registry.AddStatic("RenderSettings", "fog", &RenderSettings::fog);
  registry.AddStatic("RenderSettings", "fogColor", &RenderSettings::fogColor);
  registry.AddStatic("RenderSettings", "fogMode", &RenderSettings::fogMode);
  registry.AddStatic("RenderSettings", "fogDensity", &RenderSettings::fogDensity);
  registry.AddStatic("RenderSettings", "fogStartDistance", &RenderSettings::fogStartDistance);
  registry.AddStatic("RenderSettings", "fogEndDistance", &RenderSettings::fogEndDistance);
  registry.AddStatic("RenderSettings", "ambientLight", &RenderSettings::ambientLight);
}

void RegisterMediaDrive(DriveTable& table) {
  table.SetEvaluator("music", [](Driver&, const DriveExpr&) { return Audio::MusicState(); });
  // Counts one-shots and clips played at a point; a clip started with Play is not included.
  table.SetEvaluator("played", [](Driver& driver, const DriveExpr& expr) {
    return std::to_string(Audio::OneShotsPlayed(PlayedClipName(driver, expr)));
  });
  table.SetEvaluator("clip", [](Driver& driver, const DriveExpr& expr) {
    const AudioSource& source = SourceOf(driver, expr);
    return source.clip ? source.clip->name() : std::string("none");
  });
  // Reports the source's own flag, so a source silenced by an ad overlay or a missing listener
  // still answers false.
  table.SetEvaluator("muted", [](Driver& driver, const DriveExpr& expr) { return Bool(SourceOf(driver, expr).mute); });
  table.SetEvaluator("skybox", [](Driver&, const DriveExpr&) {
    const Material* skybox = RenderSettings::skybox();
    return skybox != nullptr ? skybox->name() : std::string("none");
  });
  table.SetEvaluator("skyboxes", [](Driver&, const DriveExpr&) {
    return std::to_string(RenderSettings::SkyboxesShown().size());
  });
}

}  // namespace rookshot
