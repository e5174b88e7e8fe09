/*
 * Reads whole files or streams into memory under a size bound, opens files for owner-only writing,
 * and makes or removes chains of folders. Paths are opened first and inspected through the
 * descriptor afterwards, so the kind and size checked belong to the same file that is then read or
 * written. Refusals to read or open are worded in one place, while folder creation builds its own
 * message. The list filled by `MakeFolders` is what `RemoveMadeFolders` needs to undo it.
 */
#include "platform/host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace rookshot {
namespace {

// Closes on every way out.
struct OwnedFd {
  int fd;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
  // Leaves -1 behind, so the destructor skips the close and the caller owns the descriptor.
  int Release() { return std::exchange(fd, -1); }
};

// `error` matters only for `kUnreadable` and `maxBytes` only for `kTooLarge`; callers pass 0 where
// the value is not used.
FileText Refused(const char* verb, const std::string& path, FileFault fault, int error, size_t maxBytes) {
  FileText out;
  out.fault = fault;
  switch (fault) {
    case FileFault::kNone: break;
    case FileFault::kMissing: out.why = "there is no such file"; break;
    case FileFault::kLink: out.why = "it is a link, which is not followed"; break;
    case FileFault::kFolder: out.why = "it is a folder"; break;
    case FileFault::kNotRegular: out.why = "it is not a regular file"; break;
    case FileFault::kTooLarge: out.why = "it is larger than " + std::to_string(maxBytes) + " bytes"; break;
    case FileFault::kUnreadable: out.why = std::strerror(error); break;
  }
  out.error = std::string("cannot ") + verb + " " + path + ": " + out.why;
  return out;
}

FileFault FaultOfOpen(int error, Links links) {
  switch (error) {
    case ENOENT: return FileFault::kMissing;
    // Under O_NOFOLLOW this is how open() reports a link at the end of the path. When links are
    // followed it means they loop or chain too long, which is a plain failure.
    case ELOOP: return links == Links::kRefuse ? FileFault::kLink : FileFault::kUnreadable;
    case EISDIR: return FileFault::kFolder;
    case ENXIO: return FileFault::kNotRegular;  // a socket, or a pipe no one reads
    default: return FileFault::kUnreadable;
  }
}

FileFault FaultOfKind(const struct stat& info, size_t maxBytes) {
  if (S_ISDIR(info.st_mode)) return FileFault::kFolder;
  if (!S_ISREG(info.st_mode)) return FileFault::kNotRegular;
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return FileFault::kTooLarge;
  return FileFault::kNone;
}

// Appends what `fd` holds to `text`, stopping one byte past the bound.
bool ReadAll(int fd, size_t maxBytes, std::string& text, int& error) {
  char buffer[1 << 16];
  while (text.size() <= maxBytes) {
    // Asking for one byte beyond the bound tells a full file from one that is too long: with a
    // bound of 10, the 11th byte ends the loop and `ReadUpTo` refuses the text.
    const ssize_t n = ::read(fd, buffer, std::min(sizeof(buffer), maxBytes + 1 - text.size()));
    if (n == 0) return true;
    if (n < 0) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

FileText ReadUpTo(int fd, const std::string& name, size_t maxBytes) {
  FileText out;
  int error = 0;
  if (!ReadAll(fd, maxBytes, out.text, error)) return Refused("read", name, FileFault::kUnreadable, error, maxBytes);
  // A file can grow after its size was checked.
  if (out.text.size() > maxBytes) return Refused("read", name, FileFault::kTooLarge, 0, maxBytes);
  return out;
}

FileText OpenToRead(const std::string& path, size_t maxBytes, Links links, bool read) {
  // Non-blocking, so opening a pipe returns at once (and is then refused).
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::kRefuse ? O_NOFOLLOW : 0);
  const OwnedFd file{::open(path.c_str(), flags)};
  if (file.fd < 0) return Refused("read", path, FaultOfOpen(errno, links), errno, maxBytes);
  struct stat info{};
  if (::fstat(file.fd, &info) != 0) return Refused("read", path, FileFault::kUnreadable, errno, maxBytes);
  if (const FileFault fault = FaultOfKind(info, maxBytes); fault != FileFault::kNone) {
    return Refused("read", path, fault, 0, maxBytes);
  }
  // A check stops here with no text: the file opened and passed the kind and size tests, but none
  // of it was read.
  return read ? ReadUpTo(file.fd, path, maxBytes) : FileText{};
}

}  // namespace

FileText ReadFileText(const std::string& path, size_t maxBytes, Links links) {
  return OpenToRead(path, maxBytes, links, true);
}

FileText CheckFileText(const std::string& path, size_t maxBytes, Links links) {
  return OpenToRead(path, maxBytes, links, false);
}

// The descriptor stays the caller's to close. Its kind and size are not looked at first, so pipes
// work too and the bound is enforced only while reading.
FileText ReadStreamText(int fd, const std::string& name, size_t maxBytes) { return ReadUpTo(fd, name, maxBytes); }

// Returns a descriptor the caller must close, or -1 with the reason in `why` unless that is null.
// `flags` adds to the fixed set below.
int OpenOwnerOnly(const std::string& path, int flags, std::string* why) {
  const auto refuse = [&](FileFault fault, int error) {
    if (why != nullptr) *why = Refused("write", path, fault, error, 0).error;
    return -1;
  };
  // Non-blocking, so a pipe planted here is refused rather than waited on.
  flags |= O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  OwnedFd file{::open(path.c_str(), flags, 0600)};
  // A pipe without a reader fails here with ENXIO; one that has a reader opens and is refused by
  // the kind check below.
  if (file.fd < 0) return refuse(FaultOfOpen(errno, Links::kRefuse), errno);
  struct stat info{};
  if (::fstat(file.fd, &info) != 0) return refuse(FileFault::kUnreadable, errno);
  if (const FileFault fault = FaultOfKind(info, std::numeric_limits<size_t>::max()); fault != FileFault::kNone) {
    return refuse(fault, 0);
  }
  // open() takes the umask's bits off its mode, and an old file keeps its
  // own: either way the file ends owner-only.
  if (::fchmod(file.fd, 0600) != 0) return refuse(FileFault::kUnreadable, errno);
  // Non-blocking mode was wanted only for the open; the caller gets a descriptor whose writes
  // block as usual.
  if (::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    return refuse(FileFault::kUnreadable, errno);
  }
  return file.Release();
}

// Flushes the folder itself, so that an entry just added or removed survives a crash. This is best
// effort: failures are not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// "a/b" gives "a", "/a" gives "/", and a bare "a" gives an empty string, which `SyncFolder` takes
// as the current folder.
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Returns an empty string on success. `made` receives only folders created here, outermost first,
// and keeps them when a later one fails, so the caller can undo the work.
std::string MakeFolders(const std::string& folder, const char* failure, std::vector<std::string>& made) {
  if (folder.empty() || folder == "/") return {};
  // For "/a/b" this tries "/a" and then "/a/b". The search starts at 1 to step over a leading
  // slash, and the last round has no slash left, so it takes the whole path.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) == 0) {
      made.push_back(part);
      SyncFolder(ParentOf(part));
    } else if (errno != EEXIST) {
      return failure + part + ": " + std::strerror(errno);
    }
    if (slash == std::string::npos) break;
  }
  return {};
}

void RemoveMadeFolders(const std::vector<std::string>& made) {
  // Deepest first, since rmdir only removes empty folders. Once one stays, its parents cannot be
  // empty either, hence the early return.
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    if (::rmdir(it->c_str()) != 0) return;  // something else was put in it
    SyncFolder(ParentOf(*it));
  }
}

}  // namespace rookshot
