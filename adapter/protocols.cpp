#include "protocols.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "private_check.h"
#include "testlib.h"

namespace {

constexpr int kTestlibFailure = 3;
constexpr int kTestlibPoints = 7;
constexpr int kCmsFailure = 3;
constexpr int kKattisAccepted = 42;
constexpr int kKattisWrong = 43;
constexpr int kKattisFailure = 1;

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

bool write_text(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// The score from 0 to 1 as a decimal fraction: 1.0, 0.3, 0.0.
std::string fraction(int score) { return score == 10 ? "1.0" : "0." + std::to_string(score); }

// The points text leads scorer's points message: "0.30 there are 3 ...".
std::string points_text(const CheckResult& result) { return result.message.substr(0, result.message.find(' ')); }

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
      // scorer's reader names an output that ended too early apart.
      return result.message.rfind("Unexpected end of file", 0) == 0 ? _unexpected_eof : _pe;
    case Judgement::judge_error:
      break;
  }
  return _fail;
}

// scorer's report file in its two forms: the message alone, or XML.
std::string report(const CheckResult& result, bool xml) {
  const bool points = result.judgement == Judgement::points;
  return report_text(Verdict{verdict_of(result), result.message, points ? points_text(result) : ""}, xml);
}

int testlib_status(const Choices& choices, Judgement judgement) {
  switch (judgement) {
    case Judgement::accepted:
      return 0;
    case Judgement::points:
      return choices.points_exit_zero ? 0 : kTestlibPoints;
    case Judgement::wrong_answer:
      return 1;
    case Judgement::wrong_format:
      return 2;
    case Judgement::judge_error:
      break;
  }
  return kTestlibFailure;
}

// IN OUT ANS [REPORT [-appes]]
int serve_testlib(const Choices& choices, int argc, char** argv) {
  const bool xml = argc == 6 && (std::strcmp(argv[5], "-appes") == 0 || std::strcmp(argv[5], "-APPES") == 0);
  if (argc < 4 || argc > 6 || (argc == 6 && !xml)) {
    say("FAIL usage: " + std::string(argv[0]) + " <input-file> <output-file> <answer-file> [<report-file> [-appes]]");
    return kTestlibFailure;
  }
  const PrivateDirectory dir("kit-check");
  CheckResult result = run_private_check(dir, *choices.checker, argv[1], argv[2], argv[3]);
  if (argc >= 5 && !write_text(argv[4], report(result, xml)))
    result = judge_error(std::string("cannot write the report ") + argv[4] + ": " + std::strerror(errno));
  say(message_line(result));
  return testlib_status(choices, result.judgement);
}

// IN ANSWER OUTPUT: the contestant's output comes third.
int serve_cms(const Choices& choices, int argc, char** argv) {
  if (argc != 4) {
    say("usage: " + std::string(argv[0]) + " <input> <jury-answer> <contestant-output>");
    return kCmsFailure;
  }
  const PrivateDirectory dir("kit-check");
  const CheckResult result = run_private_check(dir, *choices.checker, argv[1], argv[3], argv[2]);
  say(message_line(result));
  if (result.judgement == Judgement::judge_error) return kCmsFailure;
  std::printf("%s\n", fraction(result.score).c_str());
  return std::fflush(stdout) == 0 ? 0 : kCmsFailure;
}

// The contestant's output from standard input into a file of the check's
// own, so that the checker's messages name a file.
bool copy_standard_input(const PrivateDirectory& dir, const char* name) {
  const int fd = dir.open_file(name, O_WRONLY | O_CREAT | O_TRUNC);
  FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) close(fd);
    return false;
  }
  char chunk[65536];
  bool copied = true;
  for (ssize_t n; copied && (n = read(STDIN_FILENO, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    copied = n > 0 && std::fwrite(chunk, 1, static_cast<std::size_t>(n), file) == static_cast<std::size_t>(n);
  }
  return std::fclose(file) == 0 && copied;
}

std::string in_folder(std::string folder, const char* name) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + name;
}

// IN ANSWER FEEDBACK_DIR [ARGS...] < OUTPUT
int serve_kattis(const Choices& choices, int argc, char** argv) {
  if (argc < 4) {
    say("usage: " + std::string(argv[0]) + " <input> <jury-answer> <feedback-dir> [args...] < <contestant-output>");
    return kKattisFailure;
  }
  const PrivateDirectory dir("kit-check");
  const std::string output = dir.file("output");
  CheckResult result = judge_error(dir.failure());
  if (!dir.path().empty()) {
    result = copy_standard_input(dir, "output") ? run_private_check(dir, *choices.checker, argv[1], output, argv[2])
                                         : judge_error("cannot copy the contestant's output from standard input: " +
                                                       std::string(std::strerror(errno)));
  }
  // score.txt even for a fault of the check, where it says 0: some tools read
  // it whatever the exit status, which alone tells the fault.
  const std::string feedback = argv[3];
  const std::string score_text = choices.score_scale == 10 ? std::to_string(result.score) : fraction(result.score);
  const bool told = write_text(in_folder(feedback, "judgemessage.txt"), message_line(result) + "\n") &&
                    write_text(in_folder(feedback, "score.txt"), score_text + "\n");
  if (result.judgement == Judgement::judge_error) {
    say(message_line(result));
    return kKattisFailure;
  }
  if (!told) {
    say("cannot write into the feedback folder " + feedback + ": " + std::strerror(errno));
    return kKattisFailure;
  }
  return result.judgement == Judgement::accepted ? kKattisAccepted : kKattisWrong;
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
