#include "command_line.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "file_writing.h"

namespace command_line {
namespace {

// The two options every tool has; their ids are never looked at.
constexpr Option kHelp{-1, "help", '\0', nullptr, "write this help and exit"};
constexpr Option kVersion{-1, "version", '\0', nullptr, "write the version and exit"};

// Reads the words one by one; `next` is the index of the word after the current one.
class Reader {
 public:
  Reader(const Tool& tool, int argc, const char* const argv[]) : tool_(tool), argc_(argc), argv_(argv) {}

  Arguments read() {
    bool options_ended = false;
    for (next_ = 1; next_ < argc_ && arguments_.error.empty() && arguments_.request == Request::run;) {
      const std::string_view word = argv_[next_++];
      if (options_ended || word == "-" || word.empty() || word[0] != '-') {
        arguments_.operands.emplace_back(word);
      } else if (word == "--") {
        options_ended = true;
      } else if (word[1] == '-') {
        read_long(word.substr(2));
      } else {
        read_short(word);
      }
    }
    return std::move(arguments_);
  }

 private:
  // `word` is "name" or "name=value", the "--" taken off.
  void read_long(std::string_view word) {
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    if (name == kHelp.name || name == kVersion.name) {
      // Appended in place: g++ 12 takes std::string("--") + ... for an overlapping copy (-Wrestrict).
      if (equals != std::string_view::npos) return fail(std::string("--").append(name).append(" takes no value"));
      arguments_.request = name == kHelp.name ? Request::help : Request::version;
      return;
    }
    const auto option = std::find_if(tool_.options.begin(), tool_.options.end(),
                                     [&](const Option& o) { return o.name != nullptr && name == o.name; });
    if (option == tool_.options.end()) return fail("unknown option --" + std::string(name));
    if (equals == std::string_view::npos) return take_value_from_next_word(*option);
    if (option->value == nullptr) return fail(spelling(*option) + " takes no value");
    arguments_.options.push_back({&*option, std::string(word.substr(equals + 1))});
  }

  // `word` is "-x" or "-xVALUE".
  void read_short(std::string_view word) {
    const auto option = std::find_if(tool_.options.begin(), tool_.options.end(),
                                     [&](const Option& o) { return o.letter != '\0' && word[1] == o.letter; });
    const bool alone = word.size() == 2;
    if (option == tool_.options.end() || (option->value == nullptr && !alone))
      return fail("unknown option " + std::string(word));
    if (alone) return take_value_from_next_word(*option);
    arguments_.options.push_back({&*option, std::string(word.substr(2))});
  }

  // The option without "=": its value, if it takes one that may not be left
  // out, is the next word.
  void take_value_from_next_word(const Option& option) {
    if (option.value == nullptr || option.value_optional) return arguments_.options.push_back({&option, {}});
    if (next_ >= argc_) return fail(spelling(option) + " needs a value");
    arguments_.options.push_back({&option, argv_[next_++]});
  }

  void fail(const std::string& why) { arguments_.error = why; }

  const Tool& tool_;
  const int argc_;
  const char* const* argv_;
  int next_ = 1;
  Arguments arguments_;
};

// "  --map MAP" or "  -o OUTPUT", the left column of --help.
std::string option_column(const Option& option) {
  std::string text = "  " + spelling(option);
  if (option.value != nullptr) text += (option.value_optional ? "[=" : " ") + std::string(option.value) + (option.value_optional ? "]" : "");
  return text;
}

// The help of each option beside its name, continued lines under it.
std::string option_lines(const std::vector<const Option*>& options) {
  std::size_t width = 0;
  for (const Option* option : options) width = std::max(width, option_column(*option).size());
  const std::string indent(width + 2, ' ');
  std::string text;
  for (const Option* option : options) {
    const std::string column = option_column(*option);
    text += column + std::string(width + 2 - column.size(), ' ');
    for (const char* c = option->help; *c != '\0'; ++c) text += *c == '\n' ? "\n" + indent : std::string(1, *c);
    text += '\n';
  }
  return text;
}

int write_to_standard_output(const Tool& tool, const std::string& text) {
  std::string failure;
  if (write_standard_output(text, failure)) return 0;
  std::fprintf(stderr, "%s: %s\n", tool.name, failure.c_str());
  return tool.error_status;
}

}  // namespace

Arguments parse(const Tool& tool, int argc, const char* const argv[]) { return Reader(tool, argc, argv).read(); }

std::string spelling(const Option& option) {
  return option.name != nullptr ? std::string("--") + option.name : std::string("-") + option.letter;
}

std::string help_text(const Tool& tool) {
  std::vector<const Option*> options;
  for (const Option& option : tool.options) options.push_back(&option);
  options.push_back(&kHelp);
  options.push_back(&kVersion);
  return std::string(tool.usage) + "options:\n" + option_lines(options) + tool.notes;
}

std::string version_line(const Tool& tool) { return std::string(tool.name) + " " KIT_VERSION "\n"; }

int write_help(const Tool& tool) { return write_to_standard_output(tool, help_text(tool)); }

int write_version(const Tool& tool) { return write_to_standard_output(tool, version_line(tool)); }

std::string path_to_read(const std::string& word) { return word == "-" ? "/dev/stdin" : word; }

int usage_error(const Tool& tool, const std::string& message) {
  const std::string text = std::string(tool.name) + ": " + message + "\n" + tool.usage;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return tool.usage_status;
}

std::optional<Arguments> read_command_line(const Tool& tool, int argc, const char* const argv[], int& exit_status) {
  Arguments arguments = parse(tool, argc, argv);
  if (!arguments.error.empty()) {
    exit_status = usage_error(tool, arguments.error);
  } else if (arguments.request == Request::help) {
    exit_status = write_help(tool);
  } else if (arguments.request == Request::version) {
    exit_status = write_version(tool);
  } else {
    return arguments;
  }
  return std::nullopt;
}

}  // namespace command_line
