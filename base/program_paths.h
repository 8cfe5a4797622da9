// Where a program is: a name looked up in PATH as POSIX shells do, and a path
// made absolute so that it still holds after a change of folder.
#pragma once

#include <string>

// The program that `name` names. A name holding a slash is a path and is
// returned unchanged, looked up nowhere. Otherwise each entry of PATH in turn
// (an empty entry, as in "/bin::/usr/bin" or a leading or trailing colon, is
// the current folder) gives "<entry>/<name>", and the first that is a regular
// file this process may execute is returned as so written ("./name" for an
// empty entry). Empty when none is, when `name` is empty, or when PATH is
// unset or empty.
std::string find_program(const std::string& name);

// `path` itself when it is absolute or empty, else the current folder, a
// slash and `path` (no "." or ".." resolved, no link followed); `path`
// unchanged when the current folder cannot be known.
std::string absolute_path(const std::string& path);
