// Whether a path leads only through directories that no other user controls,
// decided on descriptors: the walk opens one component at a time with
// openat and O_NOFOLLOW and judges each directory by fstat on what it
// opened, so that no name looked up earlier can be swapped under it.
//
// The rule: every directory on the way, for a relative path the working
// folder and every folder above it as well, is owned by root or by this
// process's effective user and is writable by no one else unless it is
// sticky (as /tmp is); a symlink on the way is followed only when root or
// this user owns it, and its target is walked by the same rule.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>

// How a directory is opened only to look names up in it.
#if defined(O_PATH)
inline constexpr int kLookupDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // Linux: needs no read permission
#elif defined(O_SEARCH)
inline constexpr int kLookupDirectoryFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
inline constexpr int kLookupDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Root and this process's effective user: the only owners whose files and
// directories this process trusts.
bool is_trusted_owner(uid_t owner);

enum class PlaceStatus {
  trusted,      // `dir` is open and `name` is the last component in it
  refused,      // a directory or symlink on the way breaks the rule; `why` says which
  unreachable,  // the way does not exist or cannot be walked; `why` says what failed
};

struct TrustedPlace {
  PlaceStatus status = PlaceStatus::unreachable;
  int dir = -1;      // trusted: the directory's descriptor, close-on-exec; the caller closes it
  std::string name;  // trusted, for a file: its name in `dir`
  // refused or unreachable: the offending path and the rule it breaks, or
  // the failure, such as "/tmp/x is writable by others and not sticky".
  std::string why;
};

// The place of the file `path`: its directory, trusted, and its name there.
// A last component that is a symlink of root or of this user is followed and
// its target walked in turn; any other entry there is the caller's to judge.
// A path that ends in "/", "." or ".." names no file and is unreachable.
TrustedPlace trusted_place_of_file(const char* path);

// The directory `path` itself, walked by the same rule; `name` stays empty.
TrustedPlace trusted_directory(const char* path);
