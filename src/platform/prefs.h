// The preferences store: string keys to 32-bit ints or strings, kept in one
// SQLite file. Reads and writes go to memory at once; Save() puts the keys
// this process changed on disk in one durable transaction. The game loop
// saves at the end of every frame, so a frame's writes are one transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rookshot {

class PrefsStore {
 public:
  // A store that lives only in memory; Save() keeps nothing and says so by
  // succeeding (there is no file it was meant to reach).
  PrefsStore();
  // Opens the file at `path`, or creates it when it is missing or empty
  // (parent folders are made, owner-only, and removed again when the file
  // cannot be made). Another program's lock is waited out for up to 5 s.
  // A file that cannot be used is reported in one log line naming the path,
  // left exactly as it is, and the store runs in memory: every Save fails.
  explicit PrefsStore(const std::string& path);
  ~PrefsStore();  // saves pending changes, waiting up to 5 s for a busy file
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool HasKey(std::string_view key) const;
  // A key holding the other kind reads as the default.
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int32_t value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the changed keys in one transaction; returns true once they are
  // durable (or there was nothing to write). False when they are not on
  // disk: the write failed, the file is busy with another program (said
  // once; Save never waits for it, the next one tries again), or the store
  // runs in memory because its file could not be used. The changes stay
  // pending for the next Save.
  bool Save();

  // True when the store is backed by a file, so a Save that returns true
  // has put the values on disk.
  bool IsPersistent() const;
  const std::string& Path() const;
  // Transactions this store has committed to its file (for benchmarks).
  int64_t CommitCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The store the game uses, through the static calls below. Until one is
// installed, an in-memory store stands in.
class Prefs {
 public:
  // The host's: main opens the player's file, tests an in-memory store.
  static void Install(std::unique_ptr<PrefsStore> store);
  static PrefsStore& Store();

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
    return Store().GetInt(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static bool Save() { return Store().Save(); }
  // Whether a Save that succeeds survives this run: false for a store in
  // memory, by choice or because its file could not be used.
  static bool IsDurable() { return Store().IsPersistent(); }
};

// Where the store lives by default: $XDG_DATA_HOME/rookshot/prefs.db, else
// ~/.local/share/rookshot/prefs.db.
std::string DefaultPrefsPath();

}  // namespace rookshot
