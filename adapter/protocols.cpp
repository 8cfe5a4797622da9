#include "protocols.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "feedback_folder.h"
#include "file_writing.h"
#include "folder_cleanup.h"
#include "private_check.h"
#include "shown_bytes.h"
#include "testlib.h"

namespace adapter {

namespace {

constexpr int kTestlibFailure = 3;
constexpr int kTestlibPoints = 7;
constexpr int kCmsFailure = 3;
constexpr int kKattisAccepted = 42;
constexpr int kKattisWrong = 43;
constexpr int kKattisFailure = 1;

constexpr const char* kFolderPrefix = "kit-check";
constexpr const char* kEndedBySignal = "FAIL adapter: the check was ended by a signal";

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The score from 0 to 1 as a decimal fraction: 1.0, 0.3, 0.0.
std::string fraction(int score) { return score == 10 ? "1.0" : "0." + std::to_string(score); }

// scorer's points text, which quitp makes of the score: 0.0 for none, 0.10
// to 0.90 for one to nine.
std::string points_text(int score) { return score == 0 ? "0.0" : "0." + std::to_string(score) + "0"; }

// The library's verdict for a result, so that the report is the one scorer
// itself writes.
TResult verdict_of(const CheckResult& result) {
  switch (result.judgement) {
    case Judgement::accepted:
      return _ok;
    case Judgement::points:
      return _points;
    case Judgement::wrong_answer:
      return _wa;
    case Judgement::wrong_format:
      return result.ended_early ? _unexpected_eof : _pe;
    case Judgement::judge_error:
      break;
  }
  return _fail;
}

// scorer's report file in its two forms: the message alone, or XML.
std::string report(const CheckResult& result, bool xml) {
  const bool points = result.judgement == Judgement::points;
  return report_text(Verdict{verdict_of(result), result.message, points ? points_text(result.score) : ""}, xml);
}

int testlib_status(const Choices& choices, Judgement judgement) {
  if (judgement == Judgement::points && !choices.points_exit_zero) return kTestlibPoints;
  return verdict_exit_status(record_verdict(judgement));
}

// IN OUT ANS [REPORT [-appes]]
int serve_testlib(const Choices& choices, int argc, char** argv) {
  const bool xml = argc == 6 && (std::strcmp(argv[5], "-appes") == 0 || std::strcmp(argv[5], "-APPES") == 0);
  if (argc < 4 || argc > 6 || (argc == 6 && !xml)) {
    say("FAIL usage: " + std::string(argv[0]) + " <input-file> <output-file> <answer-file> [<report-file> [-appes]]");
    return kTestlibFailure;
  }
  end_on_signals(kTestlibFailure, kEndedBySignal, &checker_watch());
  const PrivateDirectory dir(kFolderPrefix);
  CheckResult result = run_private_check(dir, *choices.checker, {argv[1], argv[2], argv[3], {}});
  std::string why;
  if (argc >= 5 && !write_file_whole(argv[4], report(result, xml), "adapter", why))
    result = judge_error("cannot write the report: " + why);
  say(message_line(result));
  return testlib_status(choices, result.judgement);
}

// IN ANSWER OUTPUT: the contestant's output comes third.
int serve_cms(const Choices& choices, int argc, char** argv) {
  if (argc != 4) {
    say("usage: " + ascii_escaped(argv[0]) + " <input> <jury-answer> <contestant-output>");
    return kCmsFailure;
  }
  end_on_signals(kCmsFailure, kEndedBySignal, &checker_watch());
  const PrivateDirectory dir(kFolderPrefix);
  const CheckResult result = run_private_check(dir, *choices.checker, {argv[1], argv[3], argv[2], {}});
  say(ascii_escaped(message_line(result)));
  if (result.judgement == Judgement::judge_error) return kCmsFailure;
  std::printf("%s\n", fraction(result.score).c_str());
  return std::fflush(stdout) == 0 ? 0 : kCmsFailure;
}

// The contestant's output from standard input into a file of the check's
// own, so that the checker's messages name a file.
CheckResult kattis_check(const Choices& choices, const char* input, const char* answer) {
  const PrivateDirectory dir(kFolderPrefix);
  if (dir.path().empty()) return judge_error(dir.failure());
  if (!copy_standard_input(dir, "output"))
    return judge_error("cannot copy the contestant's output from standard input: " + std::string(std::strerror(errno)));
  return run_private_check(dir, *choices.checker, {input, dir.file("output"), answer, {}});
}

// What a Kattis-style system reads of one verdict: 42 or 43, and the score
// only where the mode has one. Pass-fail: full marks or nothing. Scoring:
// any score above 0 is accepted with that score, which score.txt carries;
// 43 is a score of nothing and carries none.
struct KattisVerdict {
  int status;
  bool has_score;
};

KattisVerdict kattis_verdict(const Choices& choices, const CheckResult& result) {
  if (!choices.scoring) return {result.judgement == Judgement::accepted ? kKattisAccepted : kKattisWrong, false};
  const bool scored = (result.judgement == Judgement::accepted || result.judgement == Judgement::points) &&
                      result.score > 0;
  return {scored ? kKattisAccepted : kKattisWrong, scored};
}

int kattis_judge_error(const FeedbackFolder& feedback, const std::string& why) {
  const std::string line = ascii_escaped(message_line(judge_error(why)));
  std::string ignored;
  if (feedback.failure().empty()) feedback.write("judgemessage.txt", line + "\n", ignored);
  say(line);
  return kKattisFailure;
}

// IN ANSWER FEEDBACK_DIR [FLAGS...] < OUTPUT. The flags are the test data's
// own and are not read.
int serve_kattis_output(const Choices& choices, int argc, char** argv) {
  if (argc < 4) {
    say("FAIL usage: " + ascii_escaped(argv[0]) +
        " <input> <jury-answer> <feedback-dir> [flags...] < <contestant-output>");
    return kKattisFailure;
  }
  end_on_signals(kKattisFailure, kEndedBySignal, &checker_watch());
  const FeedbackFolder feedback(argv[3]);
  if (!feedback.failure().empty()) return kattis_judge_error(feedback, feedback.failure());
  std::string why;
  // A score.txt that this check did not write must not be read as its score.
  if (!feedback.make_absent("score.txt", why)) return kattis_judge_error(feedback, why);
  const CheckResult result = kattis_check(choices, argv[1], argv[2]);
  if (result.judgement == Judgement::judge_error) return kattis_judge_error(feedback, result.message);
  const KattisVerdict verdict = kattis_verdict(choices, result);
  const std::string score_text = choices.score_scale == 10 ? std::to_string(result.score) : fraction(result.score);
  if (!feedback.write("judgemessage.txt", ascii_escaped(message_line(result)) + "\n", why) ||
      (verdict.has_score && !feedback.write("score.txt", score_text + "\n", why))) {
    std::string ignored;
    feedback.make_absent("score.txt", ignored);
    return kattis_judge_error(feedback, why);
  }
  return verdict.status;
}

// [FLAGS...] < TEST_INPUT: accepts exactly the machine programs that scorer's
// parser accepts, and says why it rejects the others. scorer reads the
// program as its standard input, so that its message names no file of the
// check, and runs it on an empty output.
int serve_kattis_input(const Choices& choices) {
  end_on_signals(kKattisFailure, kEndedBySignal, &checker_watch());
  const PrivateDirectory dir(kFolderPrefix);
  CheckResult result = judge_error(dir.failure());
  if (!dir.path().empty()) {
    result = copy_standard_input(dir, "input")
                 ? run_private_check(dir, *choices.checker, {"/dev/stdin", "/dev/null", "/dev/null", "input"})
                 : judge_error("cannot copy the test's input from standard input: " + std::string(std::strerror(errno)));
  }
  if (result.judgement != Judgement::judge_error) return kKattisAccepted;
  const std::string line = ascii_escaped(result.message);
  std::printf("%s\n", line.c_str());
  say(line);
  return result.test_data_fault ? kKattisWrong : kKattisFailure;
}

int serve_kattis(const Choices& choices, int argc, char** argv) {
  if (choices.role == KattisRole::input_validator) return serve_kattis_input(choices);
  return serve_kattis_output(choices, argc, argv);
}

}  // namespace

int serve(const Choices& choices, int argc, char** argv) {
  switch (choices.protocol) {
    case Protocol::testlib:
      return serve_testlib(choices, argc, argv);
    case Protocol::cms:
      return serve_cms(choices, argc, argv);
    case Protocol::kattis:
      break;
  }
  return serve_kattis(choices, argc, argv);
}

}  // namespace adapter
