// Any bytes as a scene file: the loader reports a problem or reads it,
// never crashes, hangs or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/assets.h"
#include "platform/host/engine_types.h"
#include "platform/log.h"
#include "platform/scenes/scene_doc.h"
#include "platform/world.h"

namespace {

// A component whose fields span plain values, math types, object and component references, an
// asset reference and lists, so that input naming the type "Crow" can reach the conversion of each
// kind.
class Crow : public rookshot::Behaviour {
 public:
  static constexpr const char* kTypeName = "Crow";
  static void Declare(rookshot::TypeDecl<Crow>& d) {
    d.Base<rookshot::Behaviour>()
        .Field("speed", &Crow::speed)
        .Field("count", &Crow::count)
        .Field("alive", &Crow::alive)
        .Field("label", &Crow::label)
        .Field("home", &Crow::home)
        .Field("tint", &Crow::tint)
        .Field("facing", &Crow::facing)
        .Field("target", &Crow::target)
        .Field("buddy", &Crow::buddy)
        .Field("flock", &Crow::flock)
        .Field("skin", &Crow::skin)
        .Field("prices", &Crow::prices);
  }
  float speed = 0;
  int count = 0;
  bool alive = false;
  std::string label;
  rookshot::Vector3 home;
  rookshot::Color tint;
  rookshot::Quaternion facing;
  rookshot::Ref<rookshot::GameObject> target;
  // References to its own type let the input tie components to themselves or in a ring.
  rookshot::Ref<Crow> buddy;
  std::vector<rookshot::Ref<Crow>> flock;
  rookshot::AssetRef<rookshot::Texture> skin;
  std::vector<int> prices;
};

bool Setup() {
  rookshot::SetLogToStderr(false);
  rookshot::RegisterEngineTypes(rookshot::TypeRegistry::Get());
  rookshot::TypeRegistry::Get().Add<Crow>();
  // Gives the skin field one texture name that exists.
  rookshot::Assets::Make<rookshot::Texture>("feathers", 1, 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs on the first input only; later inputs share the same registry and assets.
  static const bool ready = Setup();
  (void)ready;
  // Built from pointer and size, since the bytes have no terminator and may hold zeros.
  const std::string text(reinterpret_cast<const char*>(data), size);
  rookshot::scenes::DocReader reader;
  try {
    // Only a LoadError counts as a normal refusal; another exception escapes and the fuzzer
    // reports it as a crash.
    reader.ReadScene("fuzz.yaml", text);
  } catch (const rookshot::scenes::LoadError&) {
  }
  return 0;
}
