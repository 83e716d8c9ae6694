/*
 * Pins down how JSON is written and parsed: key order, the two output styles, bad text and bytes
 * that are not UTF-8. ParseJson answers with an optional, so bad input shows up as an empty
 * result, and WriteJson without a style gives the indented form.
 */
#include "platform/sys/Json.h"

#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(JsonTest, ObjectsKeepInsertionOrderWhenWritten) {
  Json value = Json::object();
  value["zeta"] = 1;
  value["alpha"] = Json::array({true, nullptr, "x"});
  value["mid"] = Json::object({{"b", 2}, {"a", 1.5}});
  EXPECT_EQ(WriteJson(value, JsonStyle::Compact),
            R"({"zeta":1,"alpha":[true,null,"x"],"mid":{"b":2,"a":1.5}})");
  EXPECT_EQ(WriteJson(value),
            "{\n  \"zeta\": 1,\n  \"alpha\": [\n    true,\n    null,\n    \"x\"\n  ],\n"
            "  \"mid\": {\n    \"b\": 2,\n    \"a\": 1.5\n  }\n}");
  // Read back, the order is the file's, so rewriting gives the same bytes.
  const std::string text = R"({"b":1,"a":{"y":[],"x":"é"}})";
  const std::optional<Json> parsed = ParseJson(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(WriteJson(*parsed, JsonStyle::Compact), text);
}

TEST(JsonTest, InvalidTextIsNoneNotAnException) {
  for (const char* text : {"", "{", "[1,]", "{\"a\":}", "// note\n1", "1 2", "nul", "{'a':1}"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseJson(text).has_value());
  }
  // Blanks around a single value are accepted, unlike a second value as in "1 2" above.
  EXPECT_EQ(ParseJson(" 7 ")->get<int>(), 7);
}

TEST(JsonTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  const Json value = std::string(
      "a\xff"
      "b");
  EXPECT_EQ(WriteJson(value, JsonStyle::Compact),
            "\"a\xef\xbf\xbd"
            "b\"");
}

}  // namespace
}  // namespace platform
