// Files written whole or not at all: a failed write (a full disk, a folder
// without write permission, a file-size limit) leaves every regular target as
// it was and no temporary file behind, so an output read later is never cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct WholeFile {
  std::string path;  // "-" is standard output
  std::string text;
};

// Writes every file whole or leaves every regular target as it was. A regular
// file (or a new one) is written to a temporary file ".<tag>-XXXXXX" in its
// own folder, with the target's permission bits (a new file's: 0666 less the
// umask), and all of them are renamed into place only once every file is
// whole. A symbolic link stays a link: the file it names is replaced. A
// target that is no regular file (standard output, /dev/null, a FIFO) cannot
// be replaced: it is written directly, after the temporary files are whole
// and before any rename, so that its failure still changes no regular file.
// `tag` names the writer, e.g. "assemble", so a temporary file left by a
// killed process tells whose it is. Returns false with `failure` as in
// "cannot write out.txt: No space left on device" ("standard output" for "-").
bool write_files_whole(const std::vector<WholeFile>& files, const char* tag, std::string& failure);

// One file whole or not at all, as write_files_whole does it.
bool write_file_whole(const std::string& path, const std::string& text, const char* tag, std::string& failure);

// Writes `text` to standard output and flushes it; false with `failure` set
// ("cannot write standard output: ...") when it cannot be written whole.
bool write_standard_output(const std::string& text, std::string& failure);

// Writes every byte of `bytes` to `fd`, again after a short write or EINTR;
// false with errno set when a write fails (or writes nothing).
bool write_all(int fd, std::string_view bytes);
