/*
 * Checks the JSON value type from both sides: text is parsed and written back, and values are
 * built in code, read and compared. Parse gives an optional and can fill in an error message,
 * while Dump writes compact text, so most tests pair the two or compare Dump with a literal.
 * Object members keep their order throughout, in the text and in equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/data/Json.h"

using platform::JsonValue;

namespace {

TEST(JsonTest, CompactTextRoundTripsWithMemberOrderKept) {
    const char* texts[] = {
        "null",
        "true",
        "false",
        "0",
        "-12",
        "1.5",
        "1e-05",
        "1e+20",
        R"("")",
        R"("quote \" slash \\ newline \n tab \t")",
        "\"\xC3\xA9\"",  // UTF-8 stays as it is
        R"("\u0001")",
        "[]",
        "{}",
        R"({"b":1,"a":[true,null,"x"],"m":{}})",
        R"({"z":{"y":{"x":[1,[2,[3,[]]]]}}})",
        R"([{"name":"-","score":0},{"name":"B","score":72.5}])",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        const auto value = JsonValue::Parse(text, &error);
        ASSERT_TRUE(value) << error;
        EXPECT_EQ(value->Dump(), text);
        // Comparing values as well as text catches a difference that the writer would hide.
        EXPECT_EQ(JsonValue::Parse(value->Dump()), value);
    }
    // Spacing is not kept: the writer is compact.
    EXPECT_EQ(JsonValue::Parse(" { \"a\" : [ 1 , 2 ] }\n")->Dump(), R"({"a":[1,2]})");
}

TEST(JsonTest, NumbersAreWrittenInTheirShortestForm) {
    struct Case {
        JsonValue value;
        const char* text;
    };
    // The float and double constructors must stay apart: 0.1f widened to a double would be written
    // with many more digits. JSON has no NaN or infinity, so those become null.
    const Case cases[] = {
        {JsonValue(0.1f), "0.1"},  // float precision, not the double nearest to 0.1f
        {JsonValue(1250.5f), "1250.5"},
        {JsonValue(3.0f), "3"},  // whole numbers have no fraction
        {JsonValue(0.0f), "0"},
        {JsonValue(-0.0f), "0"},
        {JsonValue(1e-5f), "1e-05"},
        {JsonValue(16777216.0f), "16777216"},
        {JsonValue(0.1), "0.1"},
        {JsonValue(1.0 / 3.0), "0.3333333333333333"},
        {JsonValue(int32_t{-7}), "-7"},
        {JsonValue(int64_t{9007199254740992}), "9007199254740992"},
        {JsonValue(std::numeric_limits<float>::quiet_NaN()), "null"},
        {JsonValue(std::numeric_limits<double>::infinity()), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.Dump(), c.text);
    }
    // A float written and read back is the same float.
    for (float f : {0.1f, 1.0f / 3.0f, 123456.789f, 3.4e38f, 1.17549435e-38f}) {
        // The text is read as a double and then narrowed. The values include one near the largest
        // float and the smallest normal one, where lost digits would show.
        const auto back = JsonValue::Parse(JsonValue(f).Dump());
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<float>(back->AsNumber()), f);
    }
}

TEST(JsonTest, MalformedTextIsRejectedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;  // a part of the message
    };
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{", "unexpected end of input"},
        {"[1,]", "line 1, column 4"},
        {"{\"a\":1,\n\"b\":}", "line 2, column 5"},
        {"tru", "syntax error"},
        {"1 2", "syntax error"},
        {"{'a':1}", "syntax error"},
        {"// note\n1", "syntax error"},  // no comments
        {"NaN", "syntax error"},
        {"\"unterminated", "syntax error"},
        {R"({"a":1,"a":2})", R"(member "a" given twice in one object)"},
        {R"([{"x":{"k":1,"k":1}}])", R"(member "k" given twice in one object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(JsonValue::Parse(c.text, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The parser library's own exception prefix must not leak into the message.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
    EXPECT_FALSE(JsonValue::Parse("{"));  // the reason is optional
    // The same name in two different objects is fine.
    EXPECT_TRUE(JsonValue::Parse(R"({"a":{"a":1},"b":{"a":2}})"));
}

TEST(JsonTest, BuildingAndReadingValues) {
    JsonValue root = JsonValue::Object();
    root.Set("name", "PRISONER 0001");
    root.Set("score", 12.5f);
    // Set returns the stored value, so Append adds to the array inside root and not to a copy.
    root.Set("tags", JsonValue::Array()).Append(true);
    root.Set("name", std::string("PRISONER 0002"));  // replaced where it stood
    EXPECT_EQ(root.Dump(), R"({"name":"PRISONER 0002","score":12.5,"tags":[true]})");
    EXPECT_EQ(root.size(), 3u);
    // Replacing name did not move it to the end, so score is still the second member.
    EXPECT_EQ(root.members()[1].name, "score");

    ASSERT_TRUE(root.Find("score"));
    EXPECT_EQ(root.Find("score")->AsNumber(), 12.5);
    EXPECT_EQ(root.Find("missing"), nullptr);
    const JsonValue& tags = *root.Find("tags");
    EXPECT_TRUE(tags[0].AsBool());
    // An index past the end gives a null value instead of failing.
    EXPECT_TRUE(tags[5].isNull());

    // Readers of the wrong kind give their defaults; lookups on non-containers find nothing.
    const JsonValue& name = *root.Find("name");
    EXPECT_EQ(name.AsNumber(-1.0), -1.0);
    EXPECT_FALSE(name.AsBool());
    // Counts elements or members, not characters, so a string has size 0.
    EXPECT_EQ(name.size(), 0u);
    EXPECT_EQ(name.Find("x"), nullptr);
    EXPECT_TRUE(name[0].isNull());
    EXPECT_EQ(root.Find("score")->AsString(), "");

    // Adding to a value of another kind makes it that container.
    JsonValue v = 3;
    // The old content is lost on a change of kind: the 3 is gone after Append, and the "x" is gone
    // after Set.
    v.Append("x");
    EXPECT_EQ(v.Dump(), R"(["x"])");
    v.Set("k", nullptr);
    EXPECT_EQ(v.Dump(), R"({"k":null})");

    // Equality is by content and order; numbers by value.
    EXPECT_EQ(JsonValue(2.0f), JsonValue(int32_t{2}));
    EXPECT_NE(*JsonValue::Parse(R"({"a":1,"b":2})"), *JsonValue::Parse(R"({"b":2,"a":1})"));
    EXPECT_NE(JsonValue("1"), JsonValue(1));
}

TEST(JsonTest, InvalidUtf8IsWrittenAsTheReplacementCharacter) {
    // Writing and reading differ on purpose here: Dump puts U+FFFD, the bytes EF BF BD, in place
    // of the bad byte, while Parse refuses the whole text.
    EXPECT_EQ(JsonValue(std::string("a\xFF")).Dump(), "\"a\xEF\xBF\xBD\"");
    EXPECT_FALSE(JsonValue::Parse("\"a\xFF\""));
}

}  // namespace
