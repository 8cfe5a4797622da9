// What a judge fixes at install: the protocol, the checker, and the options
// the protocol allows. An installed adapter carries them in its own file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "checkers.h"

enum class Protocol { testlib, cms, kattis };

struct Choices {
  Protocol protocol = Protocol::testlib;
  const Checker* checker = nullptr;
  bool points_exit_zero = false;  // testlib: points as exit 0 and the "points" message, not exit 7
  int score_scale = 1;            // kattis: score.txt from 0 to 1, or from 0 to 10
};

// PROTOCOL CHECKER [OPTION...], as on the command line of --install; nullopt
// with `why` set when the words are not a valid choice.
std::optional<Choices> parse_choices(const std::vector<std::string>& words, std::string& why);

// The same words, blank-separated, as parse_choices reads them back.
std::string choice_text(const Choices& choices);
