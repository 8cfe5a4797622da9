// The models' own account of how a message shows a token of a file: whole up
// to 64 bytes, else its first 30 bytes, "..." and its last 31; every byte
// 0x00 to 0x1F and 0x7F as '.', so that no message carries a control sequence.
#pragma once

#include <string>

inline std::string dotted(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '.';
  return text;
}

inline std::string shown_token(const std::string& token) {
  return dotted(token.size() <= 64 ? token : token.substr(0, 30) + "..." + token.substr(token.size() - 31));
}
