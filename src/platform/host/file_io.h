// Reading a file whole and opening one of the player's files for writing,
// without the ways a path can go wrong: a folder, a pipe or a device where a
// file should be, a file too large to hold, a link planted in its place.
//
//   FileText settings = ReadFileText(path, 1 << 20);
//   if (!settings.ok()) LogLine("rookshot: " + settings.error);
//
//   std::string why;
//   const int fd = OpenOwnerOnly(ledger, O_APPEND, &why);  // -1: why says so
//
//   std::vector<std::string> made;
//   std::string why = MakeFolders(folder, "cannot create ", made);
//   if (why.empty()) why = CreateTheFile();
//   if (!why.empty()) RemoveMadeFolders(made);  // a failed start leaves no trace
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rookshot {

enum class FileFault {
  kNone,
  kMissing,     // nothing at the path
  kLink,        // a link, where links are refused
  kFolder,      // a folder
  kNotRegular,  // a pipe, a device, a socket
  kTooLarge,    // more bytes than the caller's bound
  kUnreadable,  // any other error (permissions, I/O)
};

struct FileText {
  std::string text;
  FileFault fault = FileFault::kNone;
  std::string why;    // "it is a folder", ...; "" when read
  std::string error;  // one line: "cannot read PATH: why"

  bool ok() const { return fault == FileFault::kNone; }
};

enum class Links { kFollow, kRefuse };

// The whole of `path` when it is a regular file of at most `maxBytes`. A
// pipe never blocks the call, a device never fills memory: both are refused.
// With Links::kRefuse, a link at the path itself is refused too.
FileText ReadFileText(const std::string& path, size_t maxBytes, Links links = Links::kFollow);

// The same checks without reading the text.
FileText CheckFileText(const std::string& path, size_t maxBytes, Links links = Links::kFollow);

// The rest of an open descriptor (standard input, a pipe) up to its end, or
// kTooLarge once more than `maxBytes` arrive. `name` goes into the error.
FileText ReadStreamText(int fd, const std::string& name, size_t maxBytes);

// Opens `path` for writing, made when missing, readable and writable by its
// owner only (0600, whatever the umask or its old mode). `flags` adds
// O_APPEND or O_TRUNC. A link at the path, a folder, a pipe or a device is
// refused: -1, with `why` saying so ("cannot write PATH: it is a link, which
// is not followed").
int OpenOwnerOnly(const std::string& path, int flags, std::string* why);

// Makes `folder` and every missing folder above it, owner-only (0700), each
// new entry synced to disk, and appends each one made to `made`, outermost
// first. Returns "" or, at the first that cannot be made, `failure` + that
// folder + ": " + the system's reason. "" and "/" make nothing.
std::string MakeFolders(const std::string& folder, const char* failure, std::vector<std::string>& made);

// Takes back the folders MakeFolders made, innermost first; it stops at the
// first one something else has been put in since.
void RemoveMadeFolders(const std::vector<std::string>& made);

// Makes the entry of a new file or folder in `folder` ("" is the current
// one) survive a power cut.
void SyncFolder(const std::string& folder);

// The folder holding `path`: "" for a bare name, "/" for one at the root.
std::string ParentOf(const std::string& path);

}  // namespace rookshot
