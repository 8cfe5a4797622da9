#include "referee.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "checker_table.h"
#include "child_process.h"
#include "eval_format.h"
#include "in_process_check.h"
#include "stop_signals.h"

namespace taskcheck {

namespace {

// A worker writes a line per output of its share, in order: the judgement's
// digit, then the verdict's message (only a fault's is shown).
constexpr char kFirstDigit = '0';

Judged judged_by_scorer(const CheckResult& result) {
  const ParsedRecord record = parse_record(result.record, RecordWriter::library);
  // scorer's only wrong-answer verdicts are the machine's fault and its
  // exhausted budget: the checker program's own failures.
  if (record.verdict == RecordVerdict::wrong_answer) return {Judgement::fault, record.message};
  return {result.full_marks() ? Judgement::full_marks : Judgement::rejected, {}};
}

void put(const Judged& judged) {
  std::putchar(kFirstDigit + static_cast<int>(judged.judgement));
  std::fwrite(judged.message.data(), 1, judged.message.size(), stdout);
  std::putchar('\n');
}

// A reader at the start of the file open on `fd`.
void rewind(Reader& reader, int fd) {
  ::lseek(fd, 0, SEEK_SET);
  reader.reset(fd);
}

// A worker's whole life: its share of the outputs, every `step`-th from
// `first`, then its exit status.
int judge_share(const Referee& referee, const std::vector<const std::string*>& outputs, std::size_t first,
                std::size_t step) {
  if (referee.program.empty()) {
    // The comparator's rule reads the answer file as its program would, and
    // each output from memory as the same bytes in a file.
    const int answer = open_for_reading(referee.answer.c_str());
    if (answer < 0) return 1;
    Reader out, ans;
    for (std::size_t i = first; i < outputs.size(); i += step) {
      out.reset_to_memory(reinterpret_cast<const unsigned char*>(outputs[i]->data()), outputs[i]->size());
      rewind(ans, answer);
      put({referee.rule(out, ans) == RuleVerdict::right ? Judgement::full_marks : Judgement::rejected, {}});
    }
    return 0;
  }
  InProcessCheck check;
  if (!check.load(referee.program)) return 1;
  for (std::size_t i = first; i < outputs.size(); i += step) put(judged_by_scorer(check.check(*outputs[i])));
  return 0;
}

// The judgements a worker wrote, into their places.
bool take_share(const std::string& lines, std::size_t first, std::size_t step, std::vector<Judged>& judged) {
  std::size_t at = 0, i = first;
  for (; i < judged.size() && at < lines.size(); i += step) {
    const std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) return false;
    judged[i] = {static_cast<Judgement>(lines[at] - kFirstDigit), lines.substr(at + 1, end - at - 1)};
    at = end + 1;
  }
  return i >= judged.size() && at == lines.size();
}

}  // namespace

bool comparator_rule(const std::string& rule_name, Rule& rule) {
  const KitChecker* checker = find_kit_checker(rule_name);
  if (checker == nullptr || checker->kind != CheckerKind::comparator) return false;
  rule = checker->rule;
  return true;
}

std::string comparator_names() {
  std::string names;
  for (const KitChecker& checker : kit_checkers())
    if (checker.kind == CheckerKind::comparator) {
      if (!names.empty()) names += ' ';
      names += checker.name;
    }
  return names;
}

bool judge_in_workers(const Referee& referee, const std::vector<const std::string*>& outputs, int jobs,
                      std::vector<Judged>& judged, std::string& error) {
  const std::size_t n = outputs.size();
  const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(jobs), std::max<std::size_t>(n, 1));
  std::vector<std::function<int()>> shares;
  for (std::size_t w = 0; w < workers; ++w)
    shares.emplace_back([&, w] { return judge_share(referee, outputs, w, workers); });
  // The workers are forked children, each with the machine's process-wide
  // tables of its own, in a group of their own that a stop ends as it ends
  // a check.
  ChildOptions options;
  options.group = ChildGroup::own;
  options.set_up = unblock_stop_signals;
  ChildWatch watch;
  options.watch = &watch;
  std::vector<ChildResult> ends;
  {
    const WatchedCheck watched(watch);
    wait_if_stopping();
    ends = run_functions(shares, options);
  }
  wait_if_stopping();
  judged.assign(n, {});
  for (std::size_t w = 0; w < workers; ++w) {
    const ChildResult& end = ends[w];
    if (end.fault != ChildFault::none || end.exit_code() != 0 || !take_share(end.out, w, workers, judged)) {
      error = "a worker did not judge its share of the outputs" + (end.failure.empty() ? "" : ": " + end.failure);
      return false;
    }
  }
  return true;
}

}  // namespace taskcheck
