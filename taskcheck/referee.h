// What judges the search's outputs: scorer's check of a machine program run
// in the process, or one of the seven comparators' rules against an answer;
// and the worker processes that judge a batch of outputs at once.
#pragma once

#include <string>
#include <vector>

#include "frame.h"

namespace taskcheck {

struct Referee {
  std::string name;     // as the report names it: "program.txt", "lines_integers:right.out"
  std::string program;  // the machine text scorer's check parses; empty for a rule
  Rule rule = nullptr;  // a comparator's rule, against the answer file `answer`
  std::string answer;
};

// `rule_name` is one of the seven comparators; false when it is none.
bool comparator_rule(const std::string& rule_name, Rule& rule);
// The seven names, blank-separated, for messages.
std::string comparator_names();

enum class Judgement : unsigned char {
  rejected,    // less than full marks
  full_marks,  // what scorer gives score 10 with exit code 0; a rule's right verdict
  fault,       // the checker program itself faults or runs out of its budget: scorer's wrong answer
};

struct Judged {
  Judgement judgement = Judgement::rejected;
  std::string message;  // the verdict's message, such as "Runtime Error"
};

// Judges each output with `referee` in `jobs` worker processes, each taking
// every `jobs`-th output from its own first one and writing a line of
// judgement for each on its standard output; each line goes back to its
// output's place, so the judgements cannot depend on `jobs`. False with
// `error` when a worker could not judge its share.
bool judge_in_workers(const Referee& referee, const std::vector<const std::string*>& outputs, int jobs,
                      std::vector<Judged>& judged, std::string& error);

}  // namespace taskcheck
