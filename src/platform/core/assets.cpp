#include "platform/assets.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rookshot {
namespace {

using AssetKey = std::pair<std::string, std::string>;  // kind, name

// Guarded by one lock: a background maker adds while the game looks up.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;  // an asset added, or the maker done
  std::map<AssetKey, std::unique_ptr<Asset>, std::less<>> assets;
  std::thread maker;
  std::thread::id makerId;  // while it runs
  std::vector<std::string> makerKinds;
  bool making = false;
  std::atomic<uint64_t> generation = 0;
  // Made on the first miss of their kind, on the thread that missed.
  struct OnDemand {
    std::string kind;
    std::function<void()> make;
    bool started = false;
    bool done = false;
  };
  std::vector<OnDemand> onDemand;
  std::vector<std::thread> early;  // on-demand makers started ahead of a miss

  ~Registry() { Wait(); }
  // Waits for the maker and any on-demand maker started early to finish
  // and joins them; on the maker's own thread there is nothing to wait for.
  void Wait() {
    std::thread done;
    std::vector<std::thread> others;
    {
      std::unique_lock lock(mutex);
      if (makerId == std::this_thread::get_id()) return;
      changed.wait(lock, [this] { return !making; });
      done = std::move(maker);
      others.swap(early);
    }
    if (done.joinable()) done.join();
    for (std::thread& t : others) t.join();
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
  AssetKey key{std::string(asset->Kind()), asset->name()};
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
  const AssetKey key{std::string(kind), std::string(name)};
  std::unique_lock lock(r.mutex);
  for (;;) {
    if (auto it = r.assets.find(key); it != r.assets.end()) return it->second.get();
    auto demand = std::find_if(r.onDemand.begin(), r.onDemand.end(),
                               [&](const Registry::OnDemand& d) { return d.kind == kind && !d.done; });
    if (demand != r.onDemand.end() && !demand->started) {
      // Clear waits for a started maker and others only append, so the
      // index holds across the unlocked call.
      const auto index = static_cast<size_t>(demand - r.onDemand.begin());
      demand->started = true;
      const std::function<void()> make = demand->make;
      lock.unlock();
      make();
      lock.lock();
      r.onDemand[index].done = true;
      r.changed.notify_all();
      continue;
    }
    if (demand == r.onDemand.end() && !r.ShouldWait(kind)) return nullptr;
    r.changed.wait(lock);
  }
}

void Assets::MakeOnDemand(std::string kind, std::function<void()> make) {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  r.onDemand.push_back({std::move(kind), std::move(make)});
}

void Assets::StartOnDemand() {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  for (size_t i = 0; i < r.onDemand.size(); ++i) {
    Registry::OnDemand& d = r.onDemand[i];
    if (d.started) continue;
    d.started = true;
    // Clear waits for a started maker and others only append, so the index
    // holds while it runs.
    r.early.emplace_back([&r, i, make = d.make] {
      make();
      {
        std::lock_guard done(r.mutex);
        r.onDemand[i].done = true;
      }
      r.changed.notify_all();
    });
  }
}

std::vector<const Asset*> Assets::All() {
  WaitForBackground();
  Registry& r = R();
  // A miss of each kind still to be made makes it.
  std::vector<std::string> kinds;
  {
    std::lock_guard lock(r.mutex);
    for (const Registry::OnDemand& d : r.onDemand) kinds.push_back(d.kind);
  }
  for (const std::string& kind : kinds) Find(kind, {});
  std::lock_guard lock(r.mutex);
  std::vector<const Asset*> all;
  for (const auto& [key, asset] : r.assets) all.push_back(asset.get());
  return all;
}

void Assets::MakeInBackground(std::vector<std::string> kinds, std::function<void()> make) {
  WaitForBackground();
  Registry& r = R();
  // A run that ends early waits for the maker before the statics it may
  // use (those made before now) are torn down.
  static const bool waitAtExit = std::atexit([] { WaitForBackground(); }) == 0;
  (void)waitAtExit;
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

void Assets::ReleasePixels() {
  WaitForBackground();
  Registry& r = R();
  {
    std::lock_guard lock(r.mutex);
    for (auto& [key, asset] : r.assets) {
      if (auto* texture = dynamic_cast<Texture*>(asset.get())) std::vector<uint8_t>().swap(texture->pixels);
    }
  }
#if defined(__GLIBC__)
  // Most of it sat in small blocks the heap would otherwise keep.
  malloc_trim(0);
#endif
}

namespace {

// The registry's own copy of `asset`, or null when it holds another.
template <typename T>
T* Registered(Registry& r, const T& asset) {
  auto it = r.assets.find(AssetKey{std::string(T::kKind), asset.name()});
  return it != r.assets.end() && it->second.get() == &asset ? static_cast<T*>(it->second.get()) : nullptr;
}

}  // namespace

bool Assets::ReleasePixels(const Texture& texture) {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  Texture* held = r.making ? nullptr : Registered(r, texture);
  if (held == nullptr) return false;
  std::vector<uint8_t>().swap(held->pixels);
  return true;
}

size_t Assets::ReleaseRemakeablePixels(const std::function<bool(const Texture&)>& keep) {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  if (r.making) return 0;
  size_t bytes = 0;
  for (auto& [key, asset] : r.assets) {
    auto* texture = dynamic_cast<Texture*>(asset.get());
    if (texture == nullptr || !texture->remake || texture->pixels.empty() || (keep && keep(*texture))) continue;
    bytes += texture->pixels.size();
    std::vector<uint8_t>().swap(texture->pixels);
  }
  return bytes;
}

bool Assets::ReleaseSamples(const AudioClip& clip) {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  AudioClip* held = Registered(r, clip);
  if (held == nullptr || held->samples.empty()) return false;
  held->releasedCount = held->samples.size();
  std::vector<float>().swap(held->samples);
  return true;
}

void Assets::Clear() {
  WaitForBackground();
  Registry& r = R();
  std::unique_lock lock(r.mutex);
  // An on-demand maker at work finishes first.
  r.changed.wait(lock, [&r] {
    return std::none_of(r.onDemand.begin(), r.onDemand.end(),
                        [](const Registry::OnDemand& d) { return d.started && !d.done; });
  });
  r.onDemand.clear();
  r.assets.clear();
  ++r.generation;
}

uint64_t Assets::Generation() { return R().generation.load(); }

}  // namespace rookshot
