// taskcheck's output for scripts: one JSON object a line. Every string is
// bytes from a task folder, which need not be UTF-8, so a value is written in
// a form that gives the very bytes back:
//   valid UTF-8          a JSON string  "ok there are 10 lines \"ok\"\n"
//   any other bytes      an object      {"base64":"b2sNCg=="}
// (the standard base64 alphabet, with padding). A reader takes a string as
// its UTF-8 bytes, and an object's "base64" decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taskcheck {

// One object, its members in the order added. The adders have different
// names so that a string literal is never taken for a flag.
class JsonObject {
 public:
  JsonObject& text(std::string_view name, std::string_view bytes);
  JsonObject& number(std::string_view name, std::int64_t value);
  JsonObject& flag(std::string_view name, bool value);
  JsonObject& object(std::string_view name, const JsonObject& value);

  // The object on one line, without a line end.
  std::string str() const { return members_.empty() ? "{}" : members_ + "}"; }

 private:
  void name(std::string_view name);

  std::string members_;  // "{" and the members so far, without the closing brace
};

// `bytes` as a JSON value in the form above.
std::string json_value(std::string_view bytes);

}  // namespace taskcheck
