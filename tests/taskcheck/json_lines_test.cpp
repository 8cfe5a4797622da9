// The JSON form of taskcheck's output: strings as they are where they are
// UTF-8, escaped where JSON wants it, and any other bytes in base64.
#include "json_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using taskcheck::json_value;

// Feeds byte strings to json_value and chains calls on JsonObject, comparing the JSON text
// exactly. A string goes out quoted only if all of its bytes form valid UTF-8; one bad sequence
// turns the whole value into a base64 object.
struct ValueCase {
  const char* name;
  std::string bytes;
  std::string json;
};

class JsonValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JsonValue, IsTheStringOrItsBase64) { EXPECT_EQ(json_value(GetParam().bytes), GetParam().json); }

// The last five cases are each broken in another way: a byte UTF-8 has no use for, a two-byte form
// of a one-byte character, U+D800, a sequence one byte short, and U+110000. ControlBytes gives its
// length, 3, since its first byte would end a C string.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonValue,
    ::testing::Values(ValueCase{"Plain", "ok 10", "\"ok 10\""},
                      ValueCase{"Escapes", "\"a\\b\"\n\r\t", "\"\\\"a\\\\b\\\"\\n\\r\\t\""},
                      ValueCase{"ControlBytes", std::string("\0\x1f\x7f", 3), "\"\\u0000\\u001f\\u007f\""},
                      ValueCase{"Utf8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                                "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
                      ValueCase{"Empty", "", "\"\""}, ValueCase{"Byte255", "\xff\n", "{\"base64\":\"/wo=\"}"},
                      ValueCase{"Overlong", "\xc0\xaf", "{\"base64\":\"wK8=\"}"},
                      ValueCase{"Surrogate", "\xed\xa0\x80", "{\"base64\":\"7aCA\"}"},
                      ValueCase{"CutSequence", "ab\xe2\x82", "{\"base64\":\"YWLigg==\"}"},
                      ValueCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", "{\"base64\":\"9JCAgA==\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonObject, KeepsTheOrderOfItsMembersOnOneLine) {
  const taskcheck::JsonObject inner = taskcheck::JsonObject().number("exit", -1).flag("whole", false);
  EXPECT_EQ(taskcheck::JsonObject().text("type", "check").object("observed", inner).flag("right", true).str(),
            "{\"type\":\"check\",\"observed\":{\"exit\":-1,\"whole\":false},\"right\":true}");
  EXPECT_EQ(taskcheck::JsonObject().str(), "{}");
}

}  // namespace
