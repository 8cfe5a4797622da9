#include "referee.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "in_process_scorer.h"

namespace {

struct NamedRule {
  const char* name;
  Rule rule;
};

const NamedRule kRules[] = {
    {"lines_text_nowhite", lines_text_nowhite}, {"line_text_nowhite", line_text_nowhite},
    {"lines_text_exact", lines_text_exact},     {"line_text_exact", line_text_exact},
    {"lines_integers", lines_integers},         {"line_integers", line_integers},
    {"one_integer", one_integer},
};

// One output's place in the table the workers share.
struct Slot {
  unsigned char judged;  // 0 until judged, then 1 + the Judgement
  char message[63];      // the verdict's message, cut and ended by a NUL
};

Judged judged_by_scorer(const InProcessScorer::Outcome& outcome) {
  // scorer's only wrong-answer verdicts are the machine's fault and its
  // exhausted budget: the checker program's own failures.
  if (outcome.verdict.result == _wa) return {Judgement::fault, outcome.verdict.message};
  return {outcome.full_marks() ? Judgement::full_marks : Judgement::rejected, outcome.verdict.message};
}

// A reader at the start of the file open on `fd`.
void rewind(Reader& reader, int fd) {
  ::lseek(fd, 0, SEEK_SET);
  reader.reset(fd);
}

void put(Slot& slot, const Judged& judged) {
  const std::size_t size = std::min(judged.message.size(), sizeof slot.message - 1);
  std::memcpy(slot.message, judged.message.data(), size);
  slot.message[size] = '\0';
  slot.judged = static_cast<unsigned char>(1 + static_cast<int>(judged.judgement));
}

// A worker's whole life: its share of the outputs, then its exit status.
int judge_share(const Referee& referee, const std::vector<const std::string*>& outputs, std::size_t first,
                std::size_t step, const std::string& scratch_file, Slot* table) {
  std::string unused;
  if (referee.program.empty()) {
    // The comparator's rule reads both files as its program would.
    ScratchOutput output;
    const int answer = open_for_reading(referee.answer.c_str());
    if (answer < 0 || !output.open(scratch_file, unused)) return 1;
    Reader out, ans;
    for (std::size_t i = first; i < outputs.size(); i += step) {
      if (!output.put(*outputs[i])) return 1;
      rewind(out, output.fd());
      rewind(ans, answer);
      put(table[i], {referee.rule(out, ans) == RuleVerdict::right ? Judgement::full_marks : Judgement::rejected, {}});
    }
    return 0;
  }
  InProcessScorer judge;
  if (!judge.load(referee.program, scratch_file, unused)) return 1;
  for (std::size_t i = first; i < outputs.size(); i += step) put(table[i], judged_by_scorer(judge.judge(*outputs[i])));
  return 0;
}

bool worker_succeeded(pid_t pid) {
  int status = 0;
  pid_t done;
  do done = ::waitpid(pid, &status, 0);
  while (done < 0 && errno == EINTR);
  return done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool comparator_rule(const std::string& rule_name, Rule& rule) {
  for (const NamedRule& named : kRules)
    if (rule_name == named.name) {
      rule = named.rule;
      return true;
    }
  return false;
}

const char* comparator_names() {
  return "lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact lines_integers line_integers "
         "one_integer";
}

bool judge_in_workers(const Referee& referee, const std::vector<const std::string*>& outputs, int jobs,
                      const PrivateDirectory& scratch, std::vector<Judged>& judged, std::string& error) {
  const std::size_t n = outputs.size(), bytes = std::max<std::size_t>(n, 1) * sizeof(Slot);
  void* shared = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    error = std::string("cannot share the judgements between workers: ") + std::strerror(errno);
    return false;
  }
  auto* table = static_cast<Slot*>(shared);  // zero: nothing judged yet
  const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(jobs), std::max<std::size_t>(n, 1));
  std::vector<pid_t> started;
  for (std::size_t w = 0; w < workers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(judge_share(referee, outputs, w, workers, scratch.file("output-" + std::to_string(w)), table));
    if (pid > 0) started.push_back(pid);
  }
  bool all_done = started.size() == workers;
  for (const pid_t pid : started) all_done = worker_succeeded(pid) && all_done;
  judged.assign(n, {});
  for (std::size_t i = 0; i < n; ++i) {
    all_done = all_done && table[i].judged != 0;
    if (table[i].judged != 0) judged[i] = {static_cast<Judgement>(table[i].judged - 1), table[i].message};
  }
  ::munmap(shared, bytes);
  if (!all_done) error = "a worker did not judge its share of the outputs";
  return all_done;
}
