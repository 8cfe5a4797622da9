#include "embedded.h"

#include <sstream>
#include <vector>

#include "content_hash.h"

namespace adapter {

namespace {

constexpr std::size_t kMarkerBytes = 32;
constexpr std::size_t kBlockBytes = 256;
// After the marker: the checksum's 16 hexadecimal digits and a blank, then
// the choices, then NUL bytes to the block's end.
constexpr std::size_t kChecksumBytes = 16;
constexpr std::size_t kChoicesAt = kMarkerBytes + kChecksumBytes + 1;

// The marker is written only here, in writable data, so that the file holds
// it once and the optimizer cannot fold the block's reads away.
volatile char block[kBlockBytes] = "regmachine-kit adapter choices:";

std::string block_bytes() {
  std::string bytes(kBlockBytes, '\0');
  for (std::size_t i = 0; i < kBlockBytes; ++i) bytes[i] = block[i];
  return bytes;
}

// Covers the marker and everything after the checksum, padding included, so
// that no byte of the block can change unnoticed.
std::string checksum_of(const std::string& bytes) {
  return content_hash(bytes.substr(0, kMarkerBytes) + bytes.substr(kMarkerBytes + kChecksumBytes));
}

EmbeddedChoices damaged(std::string why) { return {BlockState::damaged, std::nullopt, std::move(why)}; }

}  // namespace

EmbeddedChoices embedded_choices() {
  const std::string bytes = block_bytes();
  if (bytes.find_first_not_of('\0', kMarkerBytes) == std::string::npos) return {BlockState::empty, std::nullopt, {}};
  if (bytes.compare(kMarkerBytes, kChecksumBytes, checksum_of(bytes)) != 0 || bytes[kChoicesAt - 1] != ' ')
    return damaged("its block of choices does not match its checksum");
  std::istringstream words_in(bytes.substr(kChoicesAt, bytes.find('\0', kChoicesAt) - kChoicesAt));
  std::vector<std::string> words;
  for (std::string word; words_in >> word;) words.push_back(word);
  std::string why;
  std::optional<Choices> choices = parse_choices(words, why);
  if (!choices) return damaged(why);
  return {BlockState::installed, std::move(choices), {}};
}

std::string with_embedded_choices(std::string executable, const Choices& choices, std::string& why) {
  const std::string marker = block_bytes().substr(0, kMarkerBytes);
  const std::size_t at = executable.find(marker);
  if (at == std::string::npos || executable.find(marker, at + 1) != std::string::npos ||
      at + kBlockBytes > executable.size()) {
    why = "the adapter's own file does not hold its block of choices exactly once";
    return {};
  }
  const std::string text = choice_text(choices);
  if (text.size() >= kBlockBytes - kChoicesAt) {
    why = "the choices do not fit the block";
    return {};
  }
  std::string filled = marker + std::string(kChecksumBytes, '0') + " " + text;
  filled.resize(kBlockBytes, '\0');
  filled.replace(kMarkerBytes, kChecksumBytes, checksum_of(filled));
  executable.replace(at, kBlockBytes, filled);
  return executable;
}

}  // namespace adapter
