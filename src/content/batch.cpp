#include "content/batch.h"

namespace rookshot::content {

void Batch::Register() {
  for (auto& asset : assets_) Assets::Add(std::move(asset));
  assets_.clear();
}

}  // namespace rookshot::content
