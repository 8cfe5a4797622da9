#include "frame.h"

#include <cstdlib>

Reader fpout;
Reader fpans;
FILE* fpeval = nullptr;

namespace {

[[noreturn]] void fail_to_open(const char* path, const char* message) {
  std::fprintf(stderr, "Can not open %s!\n", path);
  output(message, 0);
}

}  // namespace

void check_arguments(int argc) {
  if (argc == 4) return;
  static const char usage[] = "Usage: tavro_e <in> <out> <ans>\n";
  std::fwrite(usage, 1, sizeof usage - 1, stderr);
  output("Invalid Call!", 0);
}

void open_files(const char* output_path, const char* answer_path, const char* record_path) {
  fpeval = std::fopen(record_path, "w");
  if (!fpeval) fail_to_open(record_path, "Can not open eval record file!");
  if (!open_reader(fpout, output_path)) fail_to_open(output_path, "Can not open player's output file!");
  if (!open_reader(fpans, answer_path)) fail_to_open(answer_path, "Can not open standard answer!");
}

void output(const char* message, int score) {
  if (fpeval) {
    std::fprintf(fpeval, "%s\n%d\n", message, score);
    std::fclose(fpeval);
  }
  std::exit(score != 0 ? 1 : 0);
}

void output_verdict(Verdict verdict, const char* right_message) {
  if (verdict == Verdict::right) output(right_message, 10);
  output("Wrong Answer", 0);
}
