// What a judge fixes at install: the protocol, the checker, and the options
// the protocol allows. An installed adapter carries them in its own file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "checkers.h"

namespace adapter {

enum class Protocol { testlib, cms, kattis };

// What an installed Kattis file judges: the contestant's output (an output
// validator), or, for scorer, a test's input (an input format validator,
// which accepts what scorer's parser accepts).
enum class KattisRole { output_validator, input_validator };

struct Choices {
  Protocol protocol = Protocol::testlib;
  const KitChecker* checker = nullptr;
  bool points_exit_zero = false;  // testlib: points as exit 0 and the "points" message, not exit 7
  bool scoring = false;           // kattis: score.txt for a scoring problem; else pass-fail
  int score_scale = 1;            // kattis scoring: score.txt from 0 to 1, or from 0 to 10
  KattisRole role = KattisRole::output_validator;
};

// PROTOCOL CHECKER [OPTION...], as on the command line of --install; nullopt
// with `why` set when the words are not a valid choice.
std::optional<Choices> parse_choices(const std::vector<std::string>& words, std::string& why);

// The same words, blank-separated, as parse_choices reads them back.
std::string choice_text(const Choices& choices);

// The choices of the input format validator that goes beside a Kattis
// output validator of scorer.
Choices input_validator_choices(const Choices& output_validator);

}  // namespace adapter
