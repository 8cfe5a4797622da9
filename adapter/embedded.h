// The choices an installed adapter carries in its own file: a marked block
// of static data that --install fills in the copy it writes, so that the one
// file works on a judge host where nothing of the kit is installed.
#pragma once

#include <optional>
#include <string>

#include "choices.h"

// The choices of this executable's block; nullopt for the adapter as built,
// whose block is empty.
std::optional<Choices> embedded_choices();

// `executable`'s bytes with the block holding `choices`; empty with `why`
// set when the block is not found exactly once.
std::string with_embedded_choices(std::string executable, const Choices& choices, std::string& why);
