/*
 * Judges two stdio streams by reading both in step until they differ or end. The text rules share
 * one loop and pass it a selector that picks the next character; the integer rules share another
 * and choose whether values are reset. Reading starts at the streams' current positions and moves
 * them.
 */
#include "literal_model.h"

#include <cctype>

namespace literal {
namespace {

const char end_mark = '\n';

bool visible(int c) { return isprint(c) && !isspace(c); }

int select_visible(FILE* f) {
  int c;
  do c = fgetc(f);
  while (c != EOF && !visible(c));
  return c == EOF ? end_mark : c;
}

int select_visible_or_line_feed(FILE* f) {
  int c;
  do c = fgetc(f);
  while (c != EOF && c != '\n' && !visible(c));
  return c == EOF ? end_mark : c;
}

int select_non_line_feed(FILE* f) {
  int c;
  do c = fgetc(f);
  while (c == '\n');
  return c == EOF ? end_mark : c;
}

int select_byte(FILE* f) {
  int c = fgetc(f);
  return c == EOF ? end_mark : c;
}

bool compare_characters(FILE* out, FILE* ans, int (*select)(FILE*)) {
  for (;;) {
    signed char from_out = end_mark;
    signed char from_ans = end_mark;
    if (!feof(out)) from_out = static_cast<signed char>(select(out));
    if (!feof(ans)) from_ans = static_cast<signed char>(select(ans));
    // Bytes 128 to 255 are negative as signed char and so count as the end mark: 200 becomes -56,
    // then 10.
    if (from_out < 0) from_out = end_mark;
    if (from_ans < 0) from_ans = end_mark;
    if (from_out != from_ans) return false;
    // Two end marks mean success even before the end of the files, so select_byte compares only
    // the first line.
    if (from_out == end_mark) return true;
  }
}

// One fscanf("%d"). Returns whether the read left the file stuck: it stored
// nothing, took nothing but white space and has not met the end of the file.
// A consumed sign is seen as the byte just before the new position.
bool read_stuck(FILE* f, int& value) {
  long start = ftell(f);
  if (fscanf(f, "%d", &value) == 1 || feof(f)) return false;
  long now = ftell(f);
  if (now == start) return true;
  fseek(f, now - 1, SEEK_SET);
  int last = fgetc(f);
  return last != '+' && last != '-';
}

bool compare_integers(FILE* out, FILE* ans, bool reset_each_step) {
  int from_out = -1;
  int from_ans = -1;
  for (;;) {
    // A read at the end of the file stores nothing. For "5 5" against "5" the second step compares
    // 5 with -1 after a reset, but 5 with the old 5 without one.
    if (reset_each_step) from_out = from_ans = -1;
    bool out_stuck = read_stuck(out, from_out);
    bool ans_stuck = read_stuck(ans, from_ans);
    if (from_out != from_ans || out_stuck || ans_stuck) return false;
    if (feof(out) && feof(ans)) return true;
  }
}

}  // namespace

bool lines_text_nowhite(FILE* out, FILE* ans) { return compare_characters(out, ans, select_visible); }

bool line_text_nowhite(FILE* out, FILE* ans) { return compare_characters(out, ans, select_visible_or_line_feed); }

bool lines_text_exact(FILE* out, FILE* ans) { return compare_characters(out, ans, select_non_line_feed); }

bool line_text_exact(FILE* out, FILE* ans) { return compare_characters(out, ans, select_byte); }

bool lines_integers(FILE* out, FILE* ans) { return compare_integers(out, ans, true); }

bool line_integers(FILE* out, FILE* ans) { return compare_integers(out, ans, false); }

bool one_integer(FILE* out, FILE* ans) {
  int from_out = -1;
  int from_ans = -1;
  fscanf(out, "%d", &from_out);
  fscanf(ans, "%d", &from_ans);
  return from_out == from_ans;
}

}  // namespace literal
