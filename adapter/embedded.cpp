#include "embedded.h"

#include <sstream>
#include <vector>

namespace {

constexpr std::size_t kMarkerBytes = 32;
constexpr std::size_t kBlockBytes = 256;

// The marker is written only here, in writable data, so that the file holds
// it once and the optimizer cannot fold the block's reads away.
volatile char block[kBlockBytes] = "regmachine-kit adapter choices:";

std::string read_block(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to && block[i] != '\0'; ++i) text += block[i];
  return text;
}

}  // namespace

bool has_embedded_choices() { return block[kMarkerBytes] != '\0'; }

std::optional<Choices> embedded_choices(std::string& why) {
  std::istringstream words_in(read_block(kMarkerBytes, kBlockBytes));
  std::vector<std::string> words;
  for (std::string word; words_in >> word;) words.push_back(word);
  return parse_choices(words, why);
}

std::string with_embedded_choices(std::string executable, const Choices& choices, std::string& why) {
  const std::string marker = read_block(0, kMarkerBytes);
  const std::size_t at = executable.find(marker);
  if (at == std::string::npos || executable.find(marker, at + 1) != std::string::npos ||
      at + kBlockBytes > executable.size()) {
    why = "the adapter's own file does not hold its block of choices exactly once";
    return {};
  }
  const std::string text = choice_text(choices);
  if (text.size() >= kBlockBytes - kMarkerBytes) {
    why = "the choices do not fit the block";
    return {};
  }
  executable.replace(at + kMarkerBytes, kBlockBytes - kMarkerBytes, std::string(kBlockBytes - kMarkerBytes, '\0'));
  executable.replace(at + kMarkerBytes, text.size(), text);
  return executable;
}
