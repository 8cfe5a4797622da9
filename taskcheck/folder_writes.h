// The files taskcheck writes into a task folder (expected.txt by --update and
// --init, survivors.txt by --accept): whole or not at all, through a
// temporary file in the folder and a rename, so a full disk or a kill leaves
// the old file as it was. A name that is a symbolic link is replaced by a
// file of the folder's own: what the link names, perhaps outside the folder,
// is never written.
#pragma once

#include <string>

namespace taskcheck {

struct FolderWrite {
  bool written = false;
  bool replaced_link = false;  // the name was a symbolic link and is now a file
  std::string failure;         // why nothing was written, as in "cannot write x/expected.txt: No space left on device"
};

// Writes `text` as `folder`/`name`. A name that exists as neither a regular
// file nor a link (a FIFO, a folder) is refused and left as it is.
FolderWrite write_in_folder(const std::string& folder, const std::string& name, const std::string& text);

// The line that tells a setter a link was replaced, such as
//   "x/expected.txt was a symbolic link: replaced by a file, what it named left as it was"
std::string replaced_link_note(const std::string& path);

}  // namespace taskcheck
