/*
 * Passes the machine's reads to `ouf` and its writes to the process-wide `pout`, a four-state
 * automaton that adds a line to its count when the line feed arrives in state ok.
 */
#include "scorer_io.h"

#include "testlib.h"

OkLineCounter pout;

void OkLineCounter::put(char c) {
  if (c == '\n') {
    if (state_ == State::ok) ++ok_lines_;
    state_ = State::line_start;
  } else if (c == 'o' && state_ == State::line_start) {
    state_ = State::o;
  } else if (c == 'k' && state_ == State::o) {
    state_ = State::ok;
  } else {
    state_ = State::other;
  }
}

char ScorerIo::read_char() { return ouf.nextChar(); }
std::int32_t ScorerIo::read_int() { return ouf.readInteger(); }
void ScorerIo::write_char(char c) { pout.put(c); }
void ScorerIo::write_int(std::int32_t) { pout.put_number(); }
