#include "platform/assets.h"

#include <map>
#include <utility>

#include "platform/log.h"

namespace rookshot {
namespace {

using AssetKey = std::pair<std::string, std::string>;  // kind, name

std::map<AssetKey, std::unique_ptr<Asset>, std::less<>>& Registry() {
  static std::map<AssetKey, std::unique_ptr<Asset>, std::less<>> registry;
  return registry;
}

}  // namespace

const Asset& Assets::Add(std::unique_ptr<Asset> asset) {
  AssetKey key{std::string(asset->Kind()), asset->name()};
  auto& registry = Registry();
  if (auto it = registry.find(key); it != registry.end()) {
    Log("assets: a ", key.first, " named \"", key.second, "\" exists already; the second one is ignored");
    return *it->second;
  }
  return *registry.emplace(std::move(key), std::move(asset)).first->second;
}

const Asset* Assets::Find(std::string_view kind, std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(AssetKey{std::string(kind), std::string(name)});
  return it == registry.end() ? nullptr : it->second.get();
}

std::vector<const Asset*> Assets::All() {
  std::vector<const Asset*> all;
  for (const auto& [key, asset] : Registry()) all.push_back(asset.get());
  return all;
}

void Assets::Clear() { Registry().clear(); }

}  // namespace rookshot
