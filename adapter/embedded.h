// The choices an installed adapter carries in its own file: a marked block
// of static data that --install fills in the copy it writes, so that the one
// file works on a judge host where nothing of the kit is installed.
#pragma once

#include <optional>
#include <string>

#include "choices.h"

// Whether this executable's block holds choices: the adapter as built has
// an empty one.
bool has_embedded_choices();

// The block's choices; nullopt with `why` set when they cannot be read, which
// an installed file can only meet if it was damaged.
std::optional<Choices> embedded_choices(std::string& why);

// `executable`'s bytes with the block holding `choices`; empty with `why`
// set when the block is not found exactly once.
std::string with_embedded_choices(std::string executable, const Choices& choices, std::string& why);
