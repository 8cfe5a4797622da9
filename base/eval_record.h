// The eval record: the one file a judging system reads for a checker's
// verdict. Every checker opens, writes and closes it through these calls, so
// that a record is either one check's whole record or empty.
#pragma once

#include <cstddef>

// Where the record is when the judge names none.
inline constexpr const char* default_eval_record_path = "/tmp/_eval.score";

// The record's path: the environment variable EVAL_RECORD where it is set and
// not empty, so that each check can have a file of its own; the default
// otherwise.
const char* eval_record_path();

struct OpenedRecord {
  int fd;        // -1 when not opened
  bool refused;  // not opened because the file there is not ours to write
};

// Opens the record on the lowest free descriptor, locked against other
// checks and emptied. Refused: a FIFO without a reader; in a sticky
// world-writable directory such as /tmp, a symlink or a regular file that
// neither this user nor the directory's owner made; a regular file with a
// second name (hard link); an existing record this check cannot open or
// empty for any reason (no permission, a read-only file system); a record
// still locked by another check after 2 seconds. Every test of the file is
// made on the opened descriptor. Any other failure (nothing there and
// nothing can be made, a directory in the record's place) leaves fd -1 with
// `refused` false.
OpenedRecord open_eval_record(const char* path);

// Writes all `size` bytes; false if any could not be written.
bool write_eval_record(int fd, const char* data, std::size_t size);

// Closes the record, which releases the lock. A record that is not `whole`
// is emptied first, so that no part of it can be read as a verdict. True only
// for a whole record that closed cleanly.
bool close_eval_record(int fd, bool whole);
