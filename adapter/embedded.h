// The choices an installed adapter carries in its own file: a marked block
// of static data that --install fills in the copy it writes, so that the one
// file works on a judge host where nothing of the kit is installed. The
// block holds a checksum beside the choices, so that a damaged file is known
// as damaged, never taken for the adapter as built.
#pragma once

#include <optional>
#include <string>

#include "choices.h"

namespace adapter {

enum class BlockState {
  empty,      // the adapter as built: no choices
  installed,  // choices whose checksum holds
  damaged,    // anything else
};

struct EmbeddedChoices {
  BlockState state;
  std::optional<Choices> choices;  // when installed
  std::string why;                 // when damaged
};

// This executable's own block.
EmbeddedChoices embedded_choices();

// `executable`'s bytes with the block holding `choices`; empty with `why`
// set when the block is not found exactly once.
std::string with_embedded_choices(std::string executable, const Choices& choices, std::string& why);

}  // namespace adapter
