// The feedback folder that a Kattis-style judging system names for each
// check. It is the system's own, not the check's: DOMjudge makes it mode
// 0777 and owned by its user, so every file in it is made or replaced
// through the folder's descriptor, never through a name that another user
// could have turned into a symlink, and a file that another user placed
// there is never written into.
#pragma once

#include <string>

namespace adapter {

class FeedbackFolder {
 public:
  explicit FeedbackFolder(const char* path);
  ~FeedbackFolder();
  FeedbackFolder(const FeedbackFolder&) = delete;
  FeedbackFolder& operator=(const FeedbackFolder&) = delete;

  // Empty when the folder could be opened; else why not.
  const std::string& failure() const { return failure_; }

  // `name` holding `text` and nothing else: made new with mode 0644, or an
  // existing regular file of this user with one name emptied first. A
  // symlink, another user's file or anything but a regular file is refused,
  // and nothing is written; false with `why` set.
  bool write(const char* name, const std::string& text, std::string& why) const;

  // Makes sure that `name` does not exist: a file of this user is removed;
  // anything else that a judging system would read is refused.
  bool make_absent(const char* name, std::string& why) const;

 private:
  std::string file_path(const char* name) const;

  std::string path_;
  int fd_ = -1;
  std::string failure_;
};

}  // namespace adapter
