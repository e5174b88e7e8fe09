// Assets made away from the registry, so generators can run side by side;
// registered afterwards in the order they were made.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/assets.h"

namespace rookshot::content {

class Batch {
 public:
  // The asset stays where it is when registered, so pointers to it (a
  // sprite's texture, a material's) hold.
  template <typename T, typename... Args>
  const T& Make(Args&&... args) {
    auto asset = std::make_unique<T>(std::forward<Args>(args)...);
    const T& made = *asset;
    assets_.push_back(std::move(asset));
    return made;
  }
  void Add(std::unique_ptr<Asset> asset) { assets_.push_back(std::move(asset)); }
  // Runs `paint` into this batch; each texture it made can then be made
  // again (Texture::remake) by running it once more on a batch of its own,
  // so `paint` must make the same pictures every time.
  void Repaintable(std::function<void(Batch&)> paint);
  // `made` (a texture of this batch) painted again by `remake`.
  void SetRemake(const Texture& made, std::function<std::vector<uint8_t>()> remake);
  // Moves everything into the registry, in order; the batch is empty after.
  void Register();

 private:
  std::vector<std::unique_ptr<Asset>> assets_;
};

}  // namespace rookshot::content
