// The eval record: the one file a judging system reads for a checker's
// verdict. Every checker opens, writes and closes it through these calls, so
// that a record is either one check's whole record or empty.
#pragma once

#include <cstddef>
#include <string>

// Where the record is when the judge names none.
inline constexpr const char* default_eval_record_path = "/tmp/_eval.score";

// The record's path: the environment variable EVAL_RECORD where it is set and
// not empty, so that each check can have a file of its own; the default
// otherwise.
const char* eval_record_path();

struct OpenedRecord {
  int fd = -1;           // -1 when not opened
  bool refused = false;  // not opened because what is there is not ours to write
  // Refused: one line naming the path and the rule, such as "Refused eval
  // record /tmp/_eval.score: it is a FIFO of another user (uid 65534)".
  std::string why;
};

// Opens the record on the lowest free descriptor, locked against other
// checks and emptied, or made with mode 0644 whatever the umask. No other
// user can have made, redirected or kept open for writing what this opens:
// - the path must be trusted (trusted_path.h): its directory and every one
//   above it of root or of this user, and writable by no one else unless
//   sticky; a symlink followed only when root or this user owns it;
// - an existing entry of another user, of any type, is refused unopened;
// - an existing record that group or others can write is refused (a
//   device, which stores nothing, excepted), and so is a file with a second
//   name (hard link), a FIFO without a reader, one this check cannot open or
//   empty for any reason (no permission, a read-only file system), and one
//   still locked by another check after 2 seconds.
// Every decision is made on descriptors, the last on the opened record's.
// Any other failure (a directory on the way missing or closed to this user,
// nothing there and nothing can be made, a directory of root or of this user
// in the record's place) leaves fd -1 with `refused` false.
OpenedRecord open_eval_record(const char* path);

// Writes all `size` bytes; false if any could not be written.
bool write_eval_record(int fd, const char* data, std::size_t size);

// Closes the record, which releases the lock. A record that is not `whole`
// is emptied first, so that no part of it can be read as a verdict. True only
// for a whole record that closed cleanly.
bool close_eval_record(int fd, bool whole);
