// The command line of the kit's tools for people (assemble, trace, taskcheck,
// the adapter's own commands), read one way for all, as people expect of
// getopt_long:
//
//   --name VALUE and --name=VALUE   a long option and its value
//   -x VALUE and -xVALUE            a short option and its value (short
//                                   options are not grouped: -ab is unknown)
//   --name, -x                      an option without a value, or one whose
//                                   value may be left out (--name[=VALUE])
//   --                              ends the options: all after it are operands
//   -                               an operand, like any other word: each tool
//                                   decides what it means (standard input or
//                                   output where a file is due, an error where
//                                   a folder is)
//
// Options and operands may come in any order. A value is the next word
// whatever it is (--map --lint makes "--lint" the map), as getopt_long takes
// it. A name is matched whole, never by a prefix, so that a new option cannot
// turn yesterday's abbreviation into an error. Every use of an option is
// kept, in order: a tool that takes an option once lets the last one win.
//
// Every tool has --help (the usage and a line per option, made from the
// tool's table, on standard output) and --version ("NAME VERSION", the
// package's version); the parser adds both, and stops reading at either.
// A malformed command line is said in one form, "NAME: MESSAGE", followed by
// the usage, and ends with the tool's usage status.
//
// The parser is a plain function of its words, with no state of its own
// (getopt_long keeps its place in globals, and its messages and its handling
// of abbreviations and of - differ between C libraries): a caller can test it
// in the process, and a caller that must take its words as another program
// gives them (an installed adapter's protocol command line, whose Kattis flags
// may begin with -) simply does not call it.
//
// In CMake the library is kit_command_line. A tool's main, in short:
//
//   enum OptionId { kOutput, kLint };
//   constexpr command_line::Option kOptions[] = {
//       {kOutput, nullptr, 'o', "OUTPUT", "write the program text to OUTPUT"},
//       {kLint, "lint", '\0', nullptr, "write no program: warn"}};
//   constexpr command_line::Tool kTool{"assemble", "usage: assemble [-o OUTPUT] SOURCE\n", kOptions, "", 2, 2};
//   int status;
//   const auto arguments = command_line::read_command_line(kTool, argc, argv, status);
//   if (!arguments) return status;  // --help, --version or a malformed line, answered
//   for (const command_line::Given& given : arguments->options)
//     switch (given.option->id) { ... given.value ... }
//   ... arguments->operands ...; a fault of their own: return command_line::usage_error(kTool, "why");
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace command_line {

// One option of a tool, a row of the tool's table.
struct Option {
  int id;              // the tool's own tag (an enum of its own, cast), given back with each use
  const char* name;    // the long name without "--" ("map" for --map); nullptr for a short option alone
  char letter;         // the short name ('o' for -o); '\0' for a long option alone
  const char* value;   // the value's name in --help ("FILE"); nullptr when the option takes none
  const char* help;    // what it does, for --help; a line feed in it starts an indented line
  // The value may be left out, as getopt_long's optional_argument: it is then
  // given only as --name=VALUE (or -xVALUE), and --name alone has an empty value.
  bool value_optional = false;
};

// A tool as its messages, --help and --version show it.
struct Tool {
  const char* name;                 // "assemble": begins every message and the --version line
  const char* usage;                // the synopsis, "usage: assemble ...\n", one or more whole lines
  std::span<const Option> options;  // every option but --help and --version
  const char* notes;                // whole lines after the list of options in --help; "" for none
  int usage_status;                 // the exit status of a malformed command line
  int error_status;                 // the exit status when --help or --version cannot be written
};

// One use of an option, as given.
struct Given {
  const Option* option;  // its row of the tool's table
  std::string value;     // its value; empty for an option that takes none (and for --name=)
};

enum class Request { run, help, version };

struct Arguments {
  Request request = Request::run;  // help or version: --help or --version was read, and nothing after it
  std::vector<Given> options;      // every option used, in the command line's order
  std::vector<std::string> operands;
  // Empty, or why the command line is malformed, as in "unknown option --fast",
  // "--map needs a value" or "--lint takes no value"; what was read before is kept.
  std::string error;
};

// Reads argv[1] to argv[argc - 1] by the tool's table; writes nothing.
Arguments parse(const Tool& tool, int argc, const char* const argv[]);

// The option as --help and messages name it: "--map", or "-o" for one without
// a long name (an option with both is named by its long name).
std::string spelling(const Option& option);

// The usage, "options:", a line per option of the table and then --help and
// --version, each with its help in one column, and the notes.
std::string help_text(const Tool& tool);

// "NAME VERSION\n", with the package's version.
std::string version_line(const Tool& tool);

// Write the help or the version line on standard output and flush it. Return
// 0, or, when it cannot be written whole, the tool's error status after
// "NAME: cannot write standard output: REASON" on standard error.
int write_help(const Tool& tool);
int write_version(const Tool& tool);

// The path by which a tool reads a file it is given: "-" names standard input,
// as /dev/stdin (which every system the kit builds on has, and which a
// library that opens files by name can open too); any other word is the path.
// Open it before anything is put in place of descriptor 0: the name stands
// for whatever descriptor 0 is when it is opened.
std::string path_to_read(const std::string& word);

// Says "NAME: MESSAGE" and the usage on standard error; returns the tool's
// usage status.
int usage_error(const Tool& tool, const std::string& message);

// All that a tool's main needs from the above: parses, answers --help and
// --version, and reports a malformed command line. Returns the arguments to
// run with, or nullopt when the tool is to exit at once with `exit_status`.
std::optional<Arguments> read_command_line(const Tool& tool, int argc, const char* const argv[], int& exit_status);

}  // namespace command_line
