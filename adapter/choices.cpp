/*
 * Turns the words of an install command into Choices and back into words. The block inside an
 * installed adapter is read through the same parse_choices, so whatever choice_text writes must be
 * accepted there. The protocol and the checker come first because the options are tested against
 * both.
 */
#include "choices.h"

namespace adapter {

namespace {

struct ProtocolName {
  Protocol protocol;
  const char* name;
};

constexpr ProtocolName protocol_names[] = {
    {Protocol::testlib, "testlib"}, {Protocol::cms, "cms"}, {Protocol::kattis, "kattis"}};

constexpr const char* points_exit_zero_option = "--points-exit-0";
constexpr const char* scoring_option = "--scoring";
constexpr const char* score_scale_ten_option = "--score-scale=10";
constexpr const char* score_scale_one_option = "--score-scale=1";
// Written by --install into the input format validator it makes; no judge
// types it.
constexpr const char* input_validator_word = "input-validator";

// Needs choices.protocol and a non-null choices.checker already set. False means that the option
// is unknown or belongs to another protocol. A repeated option does no harm, and of two scales the
// last one holds.
bool apply_option(const std::string& option, Choices& choices) {
  const bool kattis = choices.protocol == Protocol::kattis;
  if (choices.protocol == Protocol::testlib && option == points_exit_zero_option) {
    choices.points_exit_zero = true;
  } else if (kattis && option == scoring_option) {
    choices.scoring = true;
  } else if (kattis && option == score_scale_ten_option) {
    choices.score_scale = 10;
  } else if (kattis && option == score_scale_one_option) {
    choices.score_scale = 1;
  } else if (kattis && choices.checker->kind == CheckerKind::scorer && option == input_validator_word) {
    choices.role = KattisRole::input_validator;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<Choices> parse_choices(const std::vector<std::string>& words, std::string& why) {
  Choices choices;
  if (words.size() < 2) return why = "a protocol and a checker are needed", std::nullopt;
  bool known = false;
  for (const ProtocolName& p : protocol_names) {
    if (words[0] == p.name) choices.protocol = p.protocol, known = true;
  }
  if (!known) return why = "unknown protocol \"" + words[0] + "\" (testlib, cms or kattis)", std::nullopt;
  choices.checker = find_checker(words[1]);
  if (choices.checker == nullptr)
    return why = "unknown checker \"" + words[1] + "\" (" + checker_names() + ")", std::nullopt;
  // Options may come in any order, so the scale is tested against --scoring only after the loop:
  // --score-scale=10 before --scoring is accepted.
  for (std::size_t i = 2; i < words.size(); ++i) {
    if (!apply_option(words[i], choices))
      return why = "option \"" + words[i] + "\" is not one of protocol " + words[0], std::nullopt;
  }
  // A pass-fail validator writes no score.txt, so it has no scale.
  if (choices.score_scale == 10 && !choices.scoring)
    return why = std::string(score_scale_ten_option) + " needs " + scoring_option, std::nullopt;
  return choices;
}

// The checker must not be null. Defaults are left out: kattis with scoring and scale 1 ends in
// "--scoring" alone, and parse_choices fills in the 1.
std::string choice_text(const Choices& choices) {
  std::string text;
  for (const ProtocolName& p : protocol_names)
    if (p.protocol == choices.protocol) text = p.name;
  text += std::string(" ") + choices.checker->name;
  if (choices.points_exit_zero) text += std::string(" ") + points_exit_zero_option;
  if (choices.scoring) text += std::string(" ") + scoring_option;
  if (choices.score_scale == 10) text += std::string(" ") + score_scale_ten_option;
  if (choices.role == KattisRole::input_validator) text += std::string(" ") + input_validator_word;
  return text;
}

Choices input_validator_choices(const Choices& output_validator) {
  Choices choices = output_validator;
  // Scoring and scale are reset together: a scale of 10 left without scoring would make a text
  // that parse_choices refuses when the installed file starts.
  choices.scoring = false;
  choices.score_scale = 1;
  choices.role = KattisRole::input_validator;
  return choices;
}

}  // namespace adapter
