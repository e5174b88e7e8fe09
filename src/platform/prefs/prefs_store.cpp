#include "platform/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/host/file_io.h"
#include "platform/log.h"

namespace rookshot {
namespace {

// "RKSH" in the file header tells our files from anyone else's.
constexpr int32_t kApplicationId = 0x524B5348;
constexpr int kFormatVersion = 1;
// Long enough to wait out another running copy of the game saving. Only
// the start and the last save wait that long.
constexpr int kBusyTimeoutMs = 5000;
// A save in a frame rides out another copy's commit, which takes
// milliseconds; a file held longer is said busy once, and while it stays
// busy the frames' saves do not wait at all.
constexpr int kFrameSaveWaitMs = 50;
constexpr char kSqliteHeader[] = "SQLite format 3";  // with its NUL, 16 bytes

using Value = std::variant<int32_t, std::string>;

template <typename Map, typename V>
void Put(Map& map, std::string_view key, V&& value) {
  if (auto it = map.find(key); it != map.end()) {
    it->second = std::forward<V>(value);
  } else {
    map.emplace(std::string(key), std::forward<V>(value));
  }
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

off_t SizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// The report can run to many lines; the log gets one.
std::string FirstProblem(std::string_view report) {
  size_t start = 0;
  while (start < report.size()) {
    const size_t end = std::min(report.find('\n', start), report.size());
    const std::string_view line = report.substr(start, end - start);
    if (!line.empty() && !line.starts_with("***")) {
      return std::string(line) + (end < report.size() ? " and more" : "");
    }
    start = end + 1;
  }
  return "unknown problem";
}

}  // namespace

struct PrefsStore::Impl {
  std::string path;
  sqlite3* db = nullptr;
  std::map<std::string, Value, std::less<>> values;
  // Keys changed since the last save: the value to write, or nullopt to delete.
  std::map<std::string, std::optional<Value>, std::less<>> pending;
  bool pendingDeleteAll = false;
  int64_t commits = 0;
  std::string lastError;
  int lastCode = SQLITE_OK;
  // A path was given but its file could not be used: nothing is ever kept.
  bool unusable = false;
  // Each kind of trouble is said once until a save goes through again.
  bool busyReported = false;
  bool failureReported = false;
  // What was beside the file before this store looked at it, so a refused
  // file is left as it was found.
  bool walHadFrames = false;
  bool shmExisted = false;
  bool hadBytes = false;

  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;

  ~Impl() { Close(); }

  void Close() {
    for (sqlite3_stmt** stmt : {&begin, &commit, &rollback, &upsert, &erase, &eraseAll}) {
      sqlite3_finalize(*stmt);
      *stmt = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
  }

  // Closes a file the store will not use without changing it: closing
  // would otherwise copy another program's pending log into it.
  void CloseRefused() {
    if (db && walHadFrames) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const bool hadDb = db != nullptr;
    Close();
    if (hadDb && walHadFrames && !shmExisted) ::unlink((path + "-shm").c_str());
  }

  void KeepError() {
    lastError = sqlite3_errmsg(db);
    lastCode = sqlite3_errcode(db);
  }

  // Runs a statement that returns no rows; keeps the message if it fails.
  bool Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) KeepError();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }

  bool Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    KeepError();
    return false;
  }

  bool Prepare(const char* sql, sqlite3_stmt** stmt) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) return true;
    KeepError();
    return false;
  }

  // True when the file held bytes that do not start as an SQLite database
  // (SQLite takes a file of one byte for an empty one). Read through
  // SQLite's own handle: a second one, closed, would drop the locks the
  // connections of this process hold on the file.
  bool HasForeignBytes() {
    sqlite3_file* file = nullptr;
    if (!hadBytes || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
      return false;
    }
    char header[sizeof kSqliteHeader] = {};
    return file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK ||
           std::memcmp(header, kSqliteHeader, sizeof header) != 0;
  }

  // Reads one integer from a single-row query, e.g. a PRAGMA.
  std::optional<int64_t> QueryInt(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (!Prepare(sql, &stmt)) return std::nullopt;
    std::optional<int64_t> result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      result = sqlite3_column_int64(stmt, 0);
    } else {
      lastError = rc == SQLITE_DONE ? std::string("no answer to ") + sql : sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return result;
  }

  // The switch asks for the write lock while already reading, and SQLite
  // fails that at once instead of waiting when another copy of the game is
  // writing (as when two set up a new file together), so wait here.
  bool SwitchToWal() {
    for (int waitedMs = 0;; waitedMs += 2) {
      if (Exec("PRAGMA journal_mode=WAL")) return true;
      if (sqlite3_errcode(db) != SQLITE_BUSY || waitedMs >= kBusyTimeoutMs) return false;
      ::usleep(2000);
    }
  }

  static int OnCommit(void* self) {
    ++static_cast<Impl*>(self)->commits;
    return 0;  // let it commit
  }

  // Opens, validates and loads the file. Returns why it cannot be used, or "".
  std::string Open();
  std::string OpenFile();
  // Checks an existing file without writing to it; sets `isEmpty` when the
  // file has no pages yet and still needs its schema.
  std::string Validate(bool& isEmpty);
  std::string Initialise();
  std::string Load();
  bool Write();
  // Save's work for a store with a file; `waitMs` for another program's lock.
  bool SaveToFile(int waitMs);
  // Writes what is pending (to the file, when there is one) and forgets it
  // once kept; false when it stays pending.
  bool SavePending(int waitMs);
};

std::string PrefsStore::Impl::Open() {
  if (path.empty()) return "no path given";
  std::vector<std::string> made;
  std::string reason = MakeFolders(ParentOf(path), "cannot create folder ", made);
  if (reason.empty()) reason = OpenFile();
  // A start that could not make its file takes back the folders it made.
  if (!reason.empty()) RemoveMadeFolders(made);
  return reason;
}

std::string PrefsStore::Impl::OpenFile() {
  // Created here rather than by SQLite so it is owner-only from the first
  // byte; the journal files SQLite makes copy this mode.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    SyncFolder(ParentOf(path));
  } else if (errno != EEXIST) {
    return std::strerror(errno);
  } else {
    // Only stat and access here: opening and closing the file ourselves
    // would drop the locks another connection in this process holds on it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    // A file its owner made read-only stays so, even for root.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0) {
      return "file is read-only";
    }
    hadBytes = info.st_size > 0;
    walHadFrames = SizeOf(path + "-wal") > 0;
    shmExisted = Exists(path + "-shm");
  }

  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    return db ? sqlite3_errmsg(db) : "out of memory";
  }
  if (sqlite3_db_readonly(db, "main") == 1) return "file is read-only";
  // At the start another copy of the game may be saving: wait for it.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_commit_hook(db, &Impl::OnCommit, this);

  bool isEmpty = false;
  if (std::string reason = Validate(isEmpty); !reason.empty()) return reason;
  if (isEmpty) {
    if (std::string reason = Initialise(); !reason.empty()) return reason;
  }

  // A save that returned true survives a crash or power loss.
  if (!SwitchToWal() || !Exec("PRAGMA synchronous=FULL")) return lastError;
  if (!Prepare("BEGIN IMMEDIATE", &begin) || !Prepare("COMMIT", &commit) ||
      !Prepare("ROLLBACK", &rollback) ||
      !Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               &upsert) ||
      !Prepare("DELETE FROM prefs WHERE key = ?1", &erase) ||
      !Prepare("DELETE FROM prefs", &eraseAll)) {
    return lastError;
  }
  if (std::string reason = Load(); !reason.empty()) return reason;
  sqlite3_busy_timeout(db, 0);
  return {};
}

std::string PrefsStore::Impl::Validate(bool& isEmpty) {
  // One read transaction, so a copy of the game creating the file at the same
  // moment is seen either not at all or complete.
  if (!Exec("BEGIN")) return lastError;
  std::string reason;
  const auto pageCount = QueryInt("PRAGMA page_count");
  const bool foreign = pageCount && HasForeignBytes();
  const auto applicationId = pageCount && !foreign ? QueryInt("PRAGMA application_id") : std::nullopt;
  const auto version = applicationId ? QueryInt("PRAGMA user_version") : std::nullopt;
  if (foreign) {
    reason = "file is not a database";
  } else if (!version) {
    reason = lastError;
  } else if (*pageCount == 0) {
    isEmpty = true;
  } else if (*applicationId != kApplicationId) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(*applicationId));
    reason = std::string("not a rookshot prefs file, application_id ") + id;
  } else if (*version != kFormatVersion) {
    reason = "unknown prefs format version " + std::to_string(*version);
  } else {
    sqlite3_stmt* check = nullptr;
    if (!Prepare("PRAGMA quick_check", &check)) {
      reason = lastError;
    } else {
      const int rc = sqlite3_step(check);
      if (rc != SQLITE_ROW) {
        reason = sqlite3_errmsg(db);
      } else if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                 !text || std::strcmp(text, "ok") != 0) {
        reason = "database is damaged: " + FirstProblem(text ? text : "");
      }
      sqlite3_finalize(check);
    }
    // Checked before anything is written, so a file without it stays as it is.
    sqlite3_stmt* table = nullptr;
    if (reason.empty() && !Prepare("SELECT key, value FROM prefs", &table)) reason = "no prefs table: " + lastError;
    sqlite3_finalize(table);
  }
  Exec("ROLLBACK");
  return reason;
}

std::string PrefsStore::Impl::Initialise() {
  if (!Exec("BEGIN IMMEDIATE")) return lastError;
  // Another copy of the game may have got here first. (The write lock has
  // already given an empty file its first page, so count tables instead.)
  const auto tables = QueryInt("SELECT count(*) FROM sqlite_schema");
  const auto applicationId = tables ? QueryInt("PRAGMA application_id") : std::nullopt;
  std::string reason;
  if (!applicationId) {
    reason = lastError;
  } else if (*tables == 0 && *applicationId == 0) {
    const std::string sql = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(kFormatVersion) +
                            "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                            "WITHOUT ROWID";
    if (!Exec(sql.c_str())) reason = lastError;
  } else if (*applicationId != kApplicationId) {
    reason = "another program wrote to the file while it was being created";
  }
  if (reason.empty() && Exec("COMMIT")) return {};
  if (reason.empty()) reason = lastError;
  if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK");
  return reason;
}

std::string PrefsStore::Impl::Load() {
  sqlite3_stmt* select = nullptr;
  if (!Prepare("SELECT key, value FROM prefs", &select)) return lastError;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
    const std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                               static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        const int64_t value = sqlite3_column_int64(select, 1);
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
          Put(values, key, Value(static_cast<int32_t>(value)));
        }
        break;
      }
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        Put(values, key, Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1)))));
        break;
      }
      default:
        break;  // not something this store writes
    }
  }
  std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
  sqlite3_finalize(select);
  return reason;
}

bool PrefsStore::Impl::Write() {
  const int64_t commitsBefore = commits;
  bool ok = Step(begin) && (!pendingDeleteAll || Step(eraseAll));
  for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_stmt* stmt = it->second ? upsert : erase;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* number = it->second ? std::get_if<int32_t>(&*it->second) : nullptr) {
      sqlite3_bind_int(stmt, 2, *number);
    } else if (const auto* text = it->second ? std::get_if<std::string>(&*it->second) : nullptr) {
      sqlite3_bind_text(stmt, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    }
    ok = Step(stmt);
  }
  ok = ok && Step(commit);
  if (!ok) {
    if (!sqlite3_get_autocommit(db)) {
      const std::string error = lastError;
      const int code = lastCode;
      Step(rollback);
      lastError = error;
      lastCode = code;
    }
    commits = commitsBefore;  // the hook fires before a commit that may still fail
  }
  return ok;
}

bool PrefsStore::Impl::SaveToFile(int waitMs) {
  sqlite3_busy_timeout(db, waitMs);
  const bool ok = Write();
  sqlite3_busy_timeout(db, 0);
  if (ok) {
    busyReported = false;
    failureReported = false;
  } else if ((lastCode & 0xff) == SQLITE_BUSY) {
    if (!std::exchange(busyReported, true)) {
      Log("prefs: ", path, " is busy with another program; the changes stay pending and are saved once it is free");
    }
  } else if (!std::exchange(failureReported, true)) {
    Log("prefs: cannot save to ", path, " (", lastError, "); the changes stay pending");
  }
  return ok;
}

bool PrefsStore::Impl::SavePending(int waitMs) {
  if (pending.empty() && !pendingDeleteAll) return true;
  if (db && !SaveToFile(waitMs)) return false;
  pending.clear();
  pendingDeleteAll = false;
  return true;
}

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}

PrefsStore::PrefsStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  if (std::string reason = impl_->Open(); !reason.empty()) {
    impl_->CloseRefused();
    impl_->values.clear();
    impl_->unusable = true;
    Log("prefs: cannot use ", path, " (", reason, "); settings will not be kept this run");
  }
}

PrefsStore::~PrefsStore() {
  // The last chance to keep the changes: wait out a busy file.
  if (impl_->db) impl_->SavePending(kBusyTimeoutMs);
}

bool PrefsStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return defaultValue;
  const auto* value = std::get_if<int32_t>(&it->second);
  return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::string(defaultValue);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
  Put(impl_->values, key, Value(value));
  Put(impl_->pending, key, std::optional<Value>(value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Put(impl_->values, key, Value(std::string(value)));
  Put(impl_->pending, key, std::optional<Value>(std::string(value)));
}

void PrefsStore::DeleteKey(std::string_view key) {
  if (auto it = impl_->values.find(key); it != impl_->values.end()) impl_->values.erase(it);
  Put(impl_->pending, key, std::optional<Value>());
}

void PrefsStore::DeleteAll() {
  impl_->values.clear();
  impl_->pending.clear();
  impl_->pendingDeleteAll = true;
}

bool PrefsStore::Save() {
  Impl& s = *impl_;
  if (s.unusable) return false;  // said once, when the file was refused
  return s.SavePending(s.busyReported ? 0 : kFrameSaveWaitMs);
}

bool PrefsStore::IsPersistent() const { return impl_->db != nullptr; }

const std::string& PrefsStore::Path() const { return impl_->path; }

int64_t PrefsStore::CommitCount() const { return impl_->commits; }

namespace {

struct Installed {
  // Touching the log first makes it outlive the store, which may log while
  // saving at exit.
  Installed() { RemoveLogSink(AddLogSink([](std::string_view) {})); }
  std::unique_ptr<PrefsStore> store;
};

Installed& GetInstalled() {
  static Installed installed;
  return installed;
}

}  // namespace

void Prefs::Install(std::unique_ptr<PrefsStore> store) { GetInstalled().store = std::move(store); }

PrefsStore& Prefs::Store() {
  Installed& installed = GetInstalled();
  if (installed.store) return *installed.store;
  static PrefsStore memory;
  return memory;
}

std::string DefaultPrefsPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/rookshot/prefs.db";
  std::string home;
  if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  if (home.empty()) return {};  // the store then says it has nowhere to go
  return home + "/.local/share/rookshot/prefs.db";
}

}  // namespace rookshot
