#include "platform/assets.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/log.h"

namespace rookshot {
namespace {

using Key = std::pair<std::string, std::string>;  // kind, name

// Guarded by one lock: a background maker adds while the game looks up.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;  // an asset added, or the maker done
  std::map<Key, std::unique_ptr<Asset>, std::less<>> assets;
  std::thread maker;
  std::thread::id makerId;  // while it runs
  std::vector<std::string> makerKinds;
  bool making = false;

  ~Registry() { Wait(); }
  // Waits for the maker to finish and joins it; on the maker's own thread
  // there is nothing to wait for.
  void Wait() {
    std::thread done;
    {
      std::unique_lock lock(mutex);
      if (makerId == std::this_thread::get_id()) return;
      changed.wait(lock, [this] { return !making; });
      done = std::move(maker);
    }
    if (done.joinable()) done.join();
  }
  // Whether a miss should wait for the maker: only for a kind it makes, and
  // never on its own thread, which would wait for itself.
  bool ShouldWait(std::string_view kind) const {
    return making && makerId != std::this_thread::get_id() &&
           std::find(makerKinds.begin(), makerKinds.end(), kind) != makerKinds.end();
  }
};

Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

const Asset& Assets::Add(std::unique_ptr<Asset> asset) {
  Key key{std::string(asset->Kind()), asset->name()};
  Registry& r = R();
  std::unique_lock lock(r.mutex);
  if (auto it = r.assets.find(key); it != r.assets.end()) {
    lock.unlock();
    Log("assets: a ", key.first, " named \"", key.second, "\" exists already; the second one is ignored");
    return *it->second;
  }
  const Asset& added = *r.assets.emplace(std::move(key), std::move(asset)).first->second;
  lock.unlock();
  r.changed.notify_all();
  return added;
}

const Asset* Assets::Find(std::string_view kind, std::string_view name) {
  Registry& r = R();
  const Key key{std::string(kind), std::string(name)};
  std::unique_lock lock(r.mutex);
  for (;;) {
    if (auto it = r.assets.find(key); it != r.assets.end()) return it->second.get();
    if (!r.ShouldWait(kind)) return nullptr;
    r.changed.wait(lock);
  }
}

std::vector<const Asset*> Assets::All() {
  WaitForBackground();
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  std::vector<const Asset*> all;
  for (const auto& [key, asset] : r.assets) all.push_back(asset.get());
  return all;
}

void Assets::MakeInBackground(std::vector<std::string> kinds, std::function<void()> make) {
  WaitForBackground();
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  r.making = true;
  r.makerKinds = std::move(kinds);
  r.maker = std::thread([&r, make = std::move(make)] {
    {
      std::lock_guard started(r.mutex);
      r.makerId = std::this_thread::get_id();
    }
    make();
    {
      std::lock_guard done(r.mutex);
      r.making = false;
      r.makerId = {};
    }
    r.changed.notify_all();
  });
}

void Assets::WaitForBackground() { R().Wait(); }

void Assets::Clear() {
  WaitForBackground();
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  r.assets.clear();
}

}  // namespace rookshot
