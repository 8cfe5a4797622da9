// The tracer's parts in-process: the command line, how it names instructions
// and cells, the run's record, and the summary made of a record alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "describe.h"
#include "memory.h"
#include "options.h"
#include "process.h"
#include "program.h"
#include "step_trace.h"
#include "summary.h"
#include "tracer_error.h"

namespace {

// --- the command line ---

Options parsed(std::vector<std::string> args) {
  // The program name goes in before the loop takes pointers: inserting into the vector moves its
  // strings, and a short string keeps its characters inside itself, so pointers taken earlier
  // would dangle. The vector is a copy, which gives the parser writable characters.
  args.insert(args.begin(), "trace");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The null pointer closes argv as it does for main; the count passed on comes from args and
  // leaves it out.
  argv.push_back(nullptr);
  return trace_tool::parse_options(static_cast<int>(args.size()), argv.data());
}

TEST(Options, ReadWhatTheyAskFor) {
  const Options o = parsed({"--only", "loop:end", "--stop-at", "7", "sum.asm"});
  // Tracing is on although --trace is absent, because --only implies it, and the ending .asm alone
  // makes the program assembly.
  EXPECT_TRUE(o.trace);
  EXPECT_TRUE(o.assembly);
  ASSERT_TRUE(o.only && o.only->first && o.only->last);
  EXPECT_EQ(o.only->first->kind, PlaceRef::Kind::Label);
  EXPECT_EQ(o.only->first->text, "loop");
  EXPECT_EQ(o.only->last->text, "end");
  // ASSERT rather than EXPECT, since the lines below dereference these optionals.
  ASSERT_TRUE(o.stop && o.stop->place);
  EXPECT_EQ(o.stop->place->kind, PlaceRef::Kind::Number);
  EXPECT_EQ(o.stop->place->number, 7);
  // A stop without #N means the first arrival, so the count is 1, and without CELL=VALUE there is
  // no condition.
  EXPECT_EQ(o.stop->count, 1u);
  EXPECT_FALSE(o.stop->condition);
  EXPECT_EQ(o.program, "sum.asm");

  const Options limit = parsed({"--limit", "12", "p.txt"});
  EXPECT_TRUE(limit.trace);
  EXPECT_EQ(limit.trace_limit, 12u);
  EXPECT_FALSE(limit.assembly);

  const Options scorer = parsed({"--scorer", "in.txt", "out.txt"});
  EXPECT_EQ(scorer.mode, RunAs::scorer);
  EXPECT_EQ(scorer.program, "in.txt");
  EXPECT_EQ(scorer.contestant_output, "out.txt");
  // Left out, ANSWER falls back to the word given for OUTPUT.
  EXPECT_EQ(scorer.answer, "out.txt");

  // A map makes the program machine text, whatever its name.
  EXPECT_FALSE(parsed({"--map", "p.map", "p.asm"}).assembly);
  // A range open at its end runs to the last instruction.
  const Options open = parsed({"--only", "@3:", "p.asm"});
  ASSERT_TRUE(open.only && open.only->first);
  EXPECT_EQ(open.only->first->kind, PlaceRef::Kind::Line);
  EXPECT_EQ(open.only->first->number, 3);
  EXPECT_FALSE(open.only->last);
  // --help ends the reading: what follows it is not judged.
  EXPECT_EQ(parsed({"--help", "--bogus"}).request, command_line::Request::help);
  EXPECT_EQ(parsed({"--version", "--bogus"}).request, command_line::Request::version);

  // "-" is standard input where a file is read, the console for --input and --output.
  const Options dash = parsed({"--scorer", "--map", "p.map", "in.txt", "-"});
  EXPECT_EQ(dash.contestant_output, "/dev/stdin");
  // The fallback copies the word as typed, so it stays "-" while the contestant's output has
  // become a path that can be opened.
  EXPECT_EQ(dash.answer, "-");
  EXPECT_EQ(parsed({"--input", "in.txt", "-"}).program, "/dev/stdin");
  const Options console = parsed({"--input=-", "--output", "-", "p.txt"});
  // An empty file name stands for the console, and both spellings of a value, joined by = or as
  // the next word, lead to it.
  EXPECT_EQ(console.input_file, "");
  EXPECT_EQ(console.output_file, "");
  // After --, a word that looks like an option is a file.
  EXPECT_EQ(parsed({"--", "--asm"}).program, "--asm");
  // The last of a repeated option wins.
  EXPECT_EQ(parsed({"--limit=3", "--limit", "5", "p.txt"}).trace_limit, 5u);
}

// One command line, without the program name, that must be refused; the message is compared whole,
// and with_usage tells whether the usage text belongs after it.
struct Refusal {
  std::vector<std::string> args;
  std::string message;
  bool with_usage;
};

const std::string kTwice =
    "standard input can be read once: - names it for two files (as run, the machine's input is standard input unless "
    "--input names a file)";

TEST(Options, RefuseAMalformedCommandLine) {
  // Two families show in the last column. A wrong shape, such as a missing value, an unknown
  // option, the wrong number of files or standard input named twice, asks for the usage text; a
  // bad value or options that contradict each other do not. Two cases are less plain: an empty
  // --limit= is refused even after a good --limit=5, and a lone "-" counts as two uses of standard
  // input, because the machine reads it too.
  const Refusal cases[] = {
      {{"--limit"}, "--limit needs a value", true},
      {{"--limit=5", "--limit="}, "--limit takes a number of steps", false},
      {{"--trace=yes", "p"}, "--trace takes no value", true},
      {{"--limit", "x", "p"}, "--limit takes a number of steps", false},
      {{"--limit", "", "p"}, "--limit takes a number of steps", false},
      {{"--only", ":", "p"}, "--only: ':' names no instruction: write A:B, A:, :B or A", false},
      {{"--only", "a:03", "p"}, "--only: '03' is not an instruction number: digits without a leading zero", false},
      {{"--stop-at", "", "p"}, "--stop-at: an empty value names no instruction", false},
      {{"--bogus", "p"}, "unknown option --bogus", true},
      {{}, "one PROGRAM file expected", true},
      {{"a", "b"}, "one PROGRAM file expected", true},
      {{"-"}, kTwice, true},
      {{"--input", "-", "-"}, kTwice, true},
      {{"--map", "-", "--input", "i", "-"}, kTwice, true},
      {{"--scorer", "-", "-"}, kTwice, true},
      {{"--scorer", "in"}, "--scorer takes INPUT OUTPUT [ANSWER]", true},
      {{"--scorer", "--output", "x", "in", "out"},
       "--input and --output are for a run as run; as scorer the machine reads OUTPUT",
       false},
      {{"--scorer", "--input=-", "in", "out"},
       "--input and --output are for a run as run; as scorer the machine reads OUTPUT",
       false},
      {{"--map", "m", "--asm", "p"}, "--map is for machine text, --asm for assembly: not both", false},
  };
  for (const Refusal& c : cases) {
    try {
      parsed(c.args);
      // This records a failure without throwing, so the catch below does not see it and the loop
      // goes on to the next case. An exception of another type would leave the loop and end the
      // test.
      ADD_FAILURE() << "accepted: " << ::testing::PrintToString(c.args);
    } catch (const TracerError& e) {
      // The message is a std::string, so this compares characters and not pointers.
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.with_usage(), c.with_usage) << c.message;
    }
  }
}

// --- the program, its map and the run ---

// The program table, with instruction n at program[n - 1].
void load(const std::vector<Instruction>& program) {
  // Entry 0 is left alone because instructions count from 1. Entries beyond the new program keep
  // what a longer one left there; code_l is what marks the end. The table is shared by the whole
  // process, so a test loads its own program before it names or runs instructions.
  for (std::size_t n = 0; n < program.size(); ++n) code[n + 1] = program[n];
  code_l = static_cast<std::int32_t>(program.size());
}

SourceView sum_source() {
  SourceView view;
  view.map.source_name = "s.asm";
  view.map.places = {{3, 5, {"loop", "top"}}, {4, 3, {}}};
  view.map.cells = {{"total", 2, 1}, {"buf", 4, 3}};
  view.lines = {"; sum", "", "loop: top: + $ total @ 1 $ total", "\t/ $ buf @ 0 $ buf"};
  return view;
}

const std::vector<Instruction> kSumProgram = {
    {Add, {{Direct, 2}, {Immediate, 1}, {Direct, 2}}},
    {Div, {{Direct, 4}, {Immediate, 0}, {Direct, 4}}},
};

TEST(Describe, NamesInstructionsAndCellsInTheSourcesTerms) {
  load(kSumProgram);
  const SourceView view = sum_source();
  // The instruction is printed from the loaded table, with addresses in place of names; the
  // source's own wording comes from source_line_of, which keeps the leading tab.
  EXPECT_EQ(instruction_text(2), "/ $ 4 @ 0 $ 4");
  EXPECT_EQ(instruction_place(view, 1), "1 at s.asm:3:5 (loop top)");
  EXPECT_EQ(instruction_place(view, 2), "2 at s.asm:4:3");
  EXPECT_EQ(instruction_place(SourceView{}, 2), "2");
  EXPECT_EQ(source_line_of(view, 2), "\t/ $ buf @ 0 $ buf");
  EXPECT_EQ(cell_text(view, 2), "2 (total)");
  // buf starts at 4 and has 3 cells, so 6 is its last, at offset 2, and 7 is the first address
  // past it.
  EXPECT_EQ(cell_text(view, 6), "6 (buf+2)");
  EXPECT_EQ(cell_text(view, 7), "7");
  // A place as --only and --stop-at name it: its instruction, 0 for none.
  const auto instruction_of = [&](PlaceRef::Kind kind, std::int64_t number, const std::string& text) {
    std::int32_t first = 0, last = 0;
    // resolve_place answers with an error text, empty on success, and passes the instructions
    // found back through first and last.
    return resolve_place(PlaceRef{kind, number, text}, view.map, code_l, first, last).empty() ? first : 0;
  };
  EXPECT_EQ(instruction_of(PlaceRef::Kind::Number, 2, "2"), 2);
  EXPECT_EQ(instruction_of(PlaceRef::Kind::Label, 0, "top"), 1);
  EXPECT_EQ(instruction_of(PlaceRef::Kind::Number, 3, "3"), 0);
  EXPECT_EQ(instruction_of(PlaceRef::Kind::Number, 0, "0"), 0);
  EXPECT_EQ(instruction_of(PlaceRef::Kind::Label, 0, "nowhere"), 0);
  EXPECT_EQ(instruction_of(PlaceRef::Kind::Line, 4, "@4"), 2);
  EXPECT_EQ(instruction_of(PlaceRef::Kind::Line, 5, "@5"), 0);
}

// Many named cells, overlapping as fixed cells may: each address gets the
// name the map's own search gives, the first cell or array that holds it.
TEST(Describe, NamesCellsAsTheMapsSearchDoes) {
  SourceView view;
  for (std::int32_t k = 0; k < 5000; ++k) {
    std::string name = "c";
    name += std::to_string(k);
    // Starts are 3 apart and sizes run from 1 to 4, which gives gaps as well as overlaps. c1
    // covers 3 and 4, so 5 belongs to no small cell; c3 covers 9 to 12 and c4 starts at 12, so 12
    // goes to c3, the earlier in the list.
    view.map.cells.push_back({name, 3 * k, 1 + k % 4});
  }
  // Listed after the small cells, this array names just what they leave free: 5 in a gap, and
  // 15001 onwards, since c4999 ends at 15000. Its own last cell is 19999.
  view.map.cells.push_back({"all", 0, 20000});
  view.map.cells.push_back({"top", 8388600, 8});
  for (const std::int32_t address : {0, 1, 2, 3, 4, 5, 11, 12, 14999, 15000, 15001, 19999, 20000, 8388599, 8388607, -1})
    EXPECT_EQ(cell_name_at(view, address), cell_name(view.map, address)) << address;
  // Fixed names as well, because the loop above would also pass if both searches gave the same
  // wrong answer.
  EXPECT_EQ(cell_name_at(view, 4), "c1+1");
  EXPECT_EQ(cell_name_at(view, 15002), "all+15002");
  EXPECT_EQ(cell_name_at(SourceView{}, 4), "");
}

// Integers from a list; past its end, `rejected` is called, as a verdict of
// the binding would end the run there, and the read throws.
class ListIo final : public MachineIo {
 public:
  explicit ListIo(std::deque<std::int32_t> ints) : ints_(std::move(ints)) {}
  char read_char() override { return 26; }
  std::int32_t read_int() override {
    if (ints_.empty()) {
      // The callback runs before the throw, while the step is still under way; after the throw the
      // stack unwinds and that state is gone.
      rejected();
      throw Rejected{};
    }
    const std::int32_t n = ints_.front();
    ints_.pop_front();
    return n;
  }
  void write_char(char) override {}
  void write_int(std::int32_t) override {}

  // A type of its own, so that EXPECT_THROW accepts this exception and no other.
  struct Rejected {};
  // The default does nothing: calling an empty std::function would throw std::bad_function_call in
  // place of Rejected.
  std::function<void()> rejected = [] {};

 private:
  std::deque<std::int32_t> ints_;
};

// 1: cell 0 := 3; 2, 3: count it down to 0; 4: halt.
const std::vector<Instruction> kCountdown = {
    {Assign, {{Direct, 0}, {Immediate, 3}, {}}},
    {Sub, {{Direct, 0}, {Immediate, 1}, {Direct, 0}}},
    {If, {{Direct, 0}, {Immediate, 2}, {}}},
    {If, {{Immediate, 1}, {Immediate, -1}, {}}},
};

Stop stop_before(std::int32_t instruction) {
  // The other members keep their defaults, which gives a stop at the first arrival.
  Stop stop;
  stop.instruction = instruction;
  return stop;
}

// The run of kCountdown, which reads nothing.
TraceRun countdown(const TraceSettings& settings) {
  // The run takes its program from the global table, so loading comes first.
  load(kCountdown);
  TraceRun run;
  ListIo io({});
  traced_run(run, io, settings);
  return run;
}

TEST(TracedRun, RecordsAHaltedRunWithoutCountingInstructions) {
  // No tracing, the whole program 1 to 4 as the range, and no stop.
  const TraceRun run = countdown(TraceSettings{false, UINT64_MAX, 1, 4, std::nullopt});
  EXPECT_TRUE(run.record.ended);
  EXPECT_FALSE(run.record.stopped);
  EXPECT_EQ(run.record.outcome.end, RunEnd::Halt);
  // One step for the assignment, three rounds of subtract and jump, and one for the halt: 1 + 3 *
  // 2 + 1 = 8.
  EXPECT_EQ(run.record.steps, 8);
  EXPECT_EQ(run.record.instruction, 4);
  EXPECT_TRUE(run.record.executed.empty());
  // The callback is set just while a step can be cut short; once the run is over, it must be empty
  // again.
  EXPECT_FALSE(run.complete_cut_record);
}

TEST(TracedRun, StopsBeforeTheChosenInstructionRuns) {
  const TraceRun run = countdown(TraceSettings{false, UINT64_MAX, 1, 4, stop_before(3)});
  EXPECT_TRUE(run.record.stopped);
  EXPECT_FALSE(run.record.ended);
  // Steps counts those completed, 1 and 2, while instruction names the one that was about to run.
  EXPECT_EQ(run.record.steps, 2);
  EXPECT_EQ(run.record.instruction, 3);
  // Counts are indexed by instruction number with entry 0 unused, hence five entries for four
  // instructions.
  EXPECT_EQ(run.record.executed, (std::vector<std::uint64_t>{0, 1, 1, 0, 0}));
  // The machine's memory is global and keeps its state after the run: 3 - 1 = 2.
  EXPECT_EQ(data[0], 2);
  EXPECT_FALSE(run.complete_cut_record);
}

// 1, 2: read two integers; 3: halt.
const std::vector<Instruction> kTwoReads = {
    {GetInt, {{Direct, 0}, {}, {}}},
    {GetInt, {{Direct, 1}, {}, {}}},
    {If, {{Immediate, 1}, {Immediate, -1}, {}}},
};

// A verdict inside a step finds the record of the steps before it, and of the
// step that read; untraced, the record comes of running the program again.
TEST(TracedRun, ARejectedReadCompletesTheRecordOfTheStepThatRead) {
  for (const bool trace : {false, true}) {
    load(kTwoReads);
    TraceRun run;
    // One integer for two reads: the first succeeds and the second is rejected.
    ListIo io({5});
    RunRecord at_verdict;
    io.rejected = [&] {
      // A failed ASSERT returns from the lambda alone; ListIo still throws, and the empty
      // at_verdict then fails the checks below.
      ASSERT_TRUE(run.complete_cut_record);
      run.complete_cut_record();
      // A copy is taken here because this is the state a verdict would see, before the exception
      // unwinds the run.
      at_verdict = run.record;
    };
    // With a limit of 0 the traced pass writes no lines, yet it still has to keep the record.
    EXPECT_THROW(traced_run(run, io, TraceSettings{trace, 0, 1, 3, std::nullopt}), ListIo::Rejected);
    EXPECT_FALSE(at_verdict.ended) << trace;
    // The step that read counts although it did not finish, both here and in the counts below.
    EXPECT_EQ(at_verdict.steps, 2) << trace;
    EXPECT_EQ(at_verdict.instruction, 2) << trace;
    EXPECT_EQ(at_verdict.executed, (std::vector<std::uint64_t>{0, 1, 1, 0})) << trace;
    EXPECT_FALSE(run.complete_cut_record) << trace;
  }
}

// --- the summary ---

RunRecord ended(RunEnd end, std::int32_t steps, std::int32_t instruction, FaultInfo fault = {}) {
  RunRecord r;
  r.ended = true;
  // Step count and instruction go into the outcome as well as the record, so that the two agree as
  // they would after a run.
  r.outcome = RunOutcome{end, steps, instruction, fault};
  r.steps = steps;
  r.instruction = instruction;
  return r;
}

// Enough for the summaries that show no cells; the one of a stop passes real memory.
const std::vector<std::int32_t> kNoMemory;

TEST(Summary, OfAHalt) {
  RunRecord r = ended(RunEnd::Halt, 7, 2);
  EXPECT_EQ(summary_text(r, SourceView{}, nullptr, kNoMemory), "outcome: halted\nsteps: 7 of 10000000\n");
  // Until a count is set, the summary has no line for it.
  r.ok_lines = 3;
  EXPECT_EQ(summary_text(r, SourceView{}, nullptr, kNoMemory), "outcome: halted\nsteps: 7 of 10000000\nok lines: 3\n");
}

TEST(Summary, OfAFaultSaysWhereAndWhyInTheSourcesTerms) {
  load(kSumProgram);
  const SourceView view = sum_source();
  // Slots count from 0 in the fault and from 1 in the text, so slot 1 reads as operand 2.
  RunRecord r = ended(RunEnd::Fault, 5, 2, FaultInfo{FaultKind::ZeroDivisor, 1});
  r.ok_lines = 0;  // a scorer's count shows only for a halt
  EXPECT_EQ(summary_text(r, view, nullptr, kNoMemory),
            "outcome: fault\nsteps: 5 of 10000000\ninstruction: 2 at s.asm:4:3: / $ 4 @ 0 $ 4\n"
            "source: / $ buf @ 0 $ buf\nwhy: operand 2, @ 0: the divisor is 0\n");
  // The table now holds one other instruction while the view still describes the sum program,
  // which is why the source line expected below differs from the instruction beside it.
  load({{Assign, {{Indirect, 2}, {Immediate, 1}, {}}}});
  const RunRecord through = ended(RunEnd::Fault, 1, 1, FaultInfo{FaultKind::BadAddress, 0, 9000000, 2});
  EXPECT_EQ(summary_text(through, view, nullptr, kNoMemory),
            "outcome: fault\nsteps: 1 of 10000000\ninstruction: 1 at s.asm:3:5 (loop top): = # 2 @ 1\n"
            "source: loop: top: + $ total @ 1 $ total\n"
            "why: operand 1, # 2 (total): cell 2 (total) holds 9000000, an address outside memory 0..8388607\n");
}

TEST(Summary, ShowsALongSourceLineWhole) {
  load(kSumProgram);
  SourceView view = sum_source();
  const std::string comment(1000, 'c');
  // The blanks in front are dropped from the summary, and the thousand characters at the end must
  // all survive.
  view.lines[3] = "  / $ buf @ 0 $ buf ;" + comment;
  const RunRecord r = ended(RunEnd::Fault, 5, 2, FaultInfo{FaultKind::ZeroDivisor, 1});
  EXPECT_EQ(summary_text(r, view, nullptr, kNoMemory),
            "outcome: fault\nsteps: 5 of 10000000\ninstruction: 2 at s.asm:4:3: / $ 4 @ 0 $ 4\n"
            "source: / $ buf @ 0 $ buf ;" +
                comment + "\nwhy: operand 2, @ 0: the divisor is 0\n");
}

TEST(Summary, OfAStopShowsTheNamedAndTheNonZeroCells) {
  load(kSumProgram);
  RunRecord r;
  r.stopped = true;
  r.steps = 3;
  r.instruction = 1;
  // A named cell shows its zeros too, so buf (4 to 6) prints 1 -2 0; the list after it skips zeros
  // and counts 3 cells. Cells 3 and 7, unnamed and zero, appear nowhere.
  const std::vector<std::int32_t> memory = {0, 0, 7, 0, 1, -2, 0, 0};
  EXPECT_EQ(summary_text(r, sum_source(), nullptr, memory),
            "outcome: stopped\nsteps: 3 of 10000000\nstopped before: 1 at s.asm:3:5 (loop top): + $ 2 @ 1 $ 2\n"
            "source: loop: top: + $ total @ 1 $ total\ncell total (2): 7\ncell buf (4): 1 -2 0\n"
            "non-zero cells: 3: 2=7 4=1 5=-2\n");
}

// The counts come from the record: the summary runs nothing again.
TEST(Summary, OfAnExhaustedBudgetListsTheRecordsCounts) {
  load(kSumProgram);
  // With no counts in the record, the heading stands alone.
  RunRecord r = ended(RunEnd::BudgetExhausted, 10000000, 1);
  EXPECT_EQ(summary_text(r, SourceView{}, nullptr, kNoMemory),
            "outcome: budget exhausted\nsteps: 10000000 of 10000000\nmost executed:\n");
  // The largest count comes first, so instruction 2 with 9 precedes instruction 1 with 4.
  r.executed = {0, 4, 9};
  EXPECT_EQ(summary_text(r, SourceView{}, nullptr, kNoMemory),
            "outcome: budget exhausted\nsteps: 10000000 of 10000000\nmost executed:\n"
            "         9  2: / $ 4 @ 0 $ 4\n         4  1: + $ 2 @ 1 $ 2\n");
}

TEST(Summary, OfAVerdictInsideAStep) {
  load(kSumProgram);
  RunRecord r;
  // The same verdict is summed up in three ways below; the record's flags, not the message, choose
  // the outcome line.
  const Verdict failure{_fail, "no program", ""};
  r.reading_program = true;
  EXPECT_EQ(summary_text(r, SourceView{}, &failure, kNoMemory), "outcome: program rejected\nsteps: 0 of 10000000\n");
  // A failure outside the parse is one of reading the machine's input.
  r.reading_program = false;
  EXPECT_EQ(summary_text(r, SourceView{}, &failure, kNoMemory), "outcome: unreadable input\nsteps: 0 of 10000000\n");
  r.output_lost = true;
  EXPECT_EQ(summary_text(r, SourceView{}, &failure, kNoMemory), "outcome: output lost\nsteps: 0 of 10000000\n");
  r.output_lost = false;
  r.steps = 4;
  // Once the record names an instruction, the summary adds its place and source line. The table's
  // instruction 2 is a division, which does no harm here, as nothing is run.
  r.instruction = 2;
  const Verdict rejected_input{_pe, "Expected integer", ""};
  EXPECT_EQ(summary_text(r, sum_source(), &rejected_input, kNoMemory),
            "outcome: input rejected\nsteps: 4 of 10000000\ninstruction: 2 at s.asm:4:3: / $ 4 @ 0 $ 4\n"
            "source: / $ buf @ 0 $ buf\n");
}

}  // namespace
