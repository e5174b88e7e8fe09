/*
 * Collects assets and gives textures a way to rebuild their pixels later. Repaintable stores the
 * painter in each texture it made, and Register hands the assets over with those closures
 * attached.
 */
#include "content/batch.h"

namespace rookshot::content {

void Batch::Repaintable(std::function<void(Batch&)> paint) {
  const size_t first = assets_.size();
  paint(*this);
  // Moved only after the run above; the closures share this one copy.
  const auto shared = std::make_shared<const std::function<void(Batch&)>>(std::move(paint));
  for (size_t i = first; i < assets_.size(); ++i) {
    auto* texture = dynamic_cast<Texture*>(assets_[i].get());
    if (texture == nullptr) continue;
    // Matches by name, so two textures of one painter with the same name would both get the first
    // one's pixels.
    texture->remake = [shared, name = texture->name()] {
      Batch again;
      (*shared)(again);
      for (auto& asset : again.assets_) {
        auto* made = dynamic_cast<Texture*>(asset.get());
        if (made != nullptr && made->name() == name) return std::move(made->pixels);
      }
      return std::vector<uint8_t>{};
    };
  }
}

void Batch::SetRemake(const Texture& made, std::function<std::vector<uint8_t>()> remake) {
  for (auto& asset : assets_) {
    if (asset.get() == &made) {
      static_cast<Texture&>(*asset).remake = std::move(remake);
      return;
    }
  }
}

void Batch::Register() {
  for (auto& asset : assets_) Assets::Add(std::move(asset));
  assets_.clear();
}

}  // namespace rookshot::content
