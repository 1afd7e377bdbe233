/*
 * These tests pin how engine::Json treats text from outside: Parse returns a value or nothing,
 * with an error text that places the fault. Get, Read, GetObject and GetArray then take fields
 * from the value and fall back when one is missing or of the wrong kind. ToJson turns a value into
 * text that Parse accepts again. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Json.h"

using engine::Json;

namespace {

TEST(Json, ParseReportsWhereAndWhyWithoutThrowing) {
    // The strings holding a NUL need explicit lengths, as a std::string built from a plain literal
    // stops at the first one. In the first, 17 is 8 characters of object, the NUL, 7 of garbage
    // and the literal's own terminator.
    const std::vector<std::string> bad = {
        "", "{", "[1,]", "{\"a\" 1}", "nul", "{\"a\":1}}", "\xFF\xFE", "\"unterminated", std::string(100000, '['),
        // A NUL with anything after it: a reader that stopped there would take the rest as never sent.
        std::string("{\"a\": 1}\0garbage", 17), std::string("{\"a\": \"x\0y\"}", 13), std::string("\0", 1),
    };
    for (const std::string& text : bad) {
        std::string error;
        std::optional<Json::Value> value;
        EXPECT_NO_THROW(value = Json::Parse(text, &error)) << text.substr(0, 20);
        EXPECT_FALSE(value) << text.substr(0, 20);
        EXPECT_FALSE(error.empty()) << text.substr(0, 20);
        // nlohmann's exception messages begin with this prefix, so finding it would mean the
        // library's raw text had been passed on.
        EXPECT_FALSE(error.starts_with("[json.exception")) << error;
    }
    std::string error;
    EXPECT_FALSE(Json::Parse("{\n  \"a\": 1,\n  \"b\": }", &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_FALSE(Json::Parse(std::string("{}\n \0", 5), &error));
    EXPECT_EQ(error, "parse error at line 2, column 2: a NUL byte");

    // The three leading bytes are the UTF-8 byte order mark, which has to be skipped and not
    // reported as a fault.
    const auto good = Json::Parse("\xEF\xBB\xBF{\"a\": [1, 2.5, \"x\", null, true]}", &error);
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["a"].size(), 5u);
}

TEST(Json, NestingDeeperThanTheLimitIsRefusedWhereItGoesTooDeep) {
    const auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    // 10,000 levels in 20 KB: written back, such a value would overflow the stack.
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"k\":", "}"}}) {
        std::string error;
        EXPECT_FALSE(Json::Parse(nested(10000, open, close), &error)) << open;
        EXPECT_NE(error.find("nested deeper than 64"), std::string::npos) << error;
        // The column is left open because the openers differ in length: a level takes one
        // character as an array and five as an object.
        EXPECT_NE(error.find("line 1, column "), std::string::npos) << error;
    }
    // Inside a record's field, on a later line.
    std::string error;
    // Three levels are already open when the 100 brackets start, so a limit of 64 is crossed among
    // them, after the newline.
    EXPECT_FALSE(Json::Parse("{\"allLevels\": [\n{\"levelIndex\": " + nested(100, "[", "]") + "}]}", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;

    const auto deepest = Json::Parse(nested(Json::kMaxDepth, "[", "]"));
    ASSERT_TRUE(deepest) << "the limit itself is allowed";
    EXPECT_FALSE(Json::ToJson(*deepest).empty());
    // The escaped quote does not end the string, so the two braces after it are text as well: 1000
    // + 1 + 2 = 1003 characters once decoded.
    const auto quoted = Json::Parse("{\"text\": \"" + std::string(1000, '[') + "\\\"{{\"}");
    ASSERT_TRUE(quoted) << "brackets inside strings do not nest";
    EXPECT_EQ(quoted->at("text").get<std::string>().size(), 1003u);
}

// Apart from the bool, the defaults differ from zero or empty, so a field that was wrongly cleared
// can be told from one left alone.
struct Record {
    int speed = 90;
    float scale = 1.5f;
    std::string name = "unnamed";
    bool reversed = false;
    std::vector<int> marks{0};
};

TEST(Json, MissingOrMistypedFieldsKeepTheirDefaults) {
    const Json::Value record = *Json::Parse(R"({
        "int": 3, "negative": -1, "big": 3000000000, "whole": 4.0, "fraction": 2.5, "huge": 1e300,
        "text": "x", "flag": true, "null": null, "ints": [1, 2, 3], "mixed": [1, "a"], "object": {"inner": 5}
    })");

    // The type of the fallback picks the type asked for. A number is accepted only if that type
    // can hold it exactly: 4.0 passes as an int, 2.5 does not, and 3000000000 is above the int
    // maximum of 2147483647 but fits 64 bits.
    EXPECT_EQ(Json::Get(record, "int", 7), 3);
    EXPECT_EQ(Json::Get(record, "missing", 7), 7);
    EXPECT_EQ(Json::Get(record, "text", 7), 7);
    EXPECT_EQ(Json::Get(record, "null", 7), 7);
    EXPECT_EQ(Json::Get(record, "flag", 7), 7);
    EXPECT_EQ(Json::Get(record, "fraction", 7), 7) << "2.5 is no int";
    EXPECT_EQ(Json::Get(record, "whole", 7), 4);
    EXPECT_EQ(Json::Get(record, "big", 7), 7) << "out of int range";
    EXPECT_EQ(Json::Get<std::int64_t>(record, "big", 7), 3000000000);
    EXPECT_EQ(Json::Get<std::int64_t>(record, "huge", 7), 7);
    EXPECT_EQ(Json::Get<unsigned>(record, "negative", 5u), 5u);

    EXPECT_EQ(Json::Get(record, "int", 0.5f), 3.0f);
    EXPECT_EQ(Json::Get(record, "fraction", 0.0), 2.5);
    EXPECT_EQ(Json::Get(record, "text", 0.5f), 0.5f);

    EXPECT_EQ(Json::Get(record, "text", "d"), "x");
    EXPECT_EQ(Json::Get(record, "int", "d"), "d");
    EXPECT_EQ(Json::Get(record, "missing", ""), "");
    EXPECT_TRUE(Json::Get(record, "flag", false));
    EXPECT_FALSE(Json::Get(record, "int", false)) << "1 is not a bool";

    EXPECT_EQ(Json::Get(record, "ints", std::vector<int>{}), (std::vector<int>{1, 2, 3}));
    // One element of the wrong kind rejects the whole list; the 1 before it is not kept.
    EXPECT_EQ(Json::Get(record, "mixed", std::vector<int>{9}), (std::vector<int>{9}));
    EXPECT_EQ(Json::Get(Json::GetObject(record, "object"), "inner", 0), 5);
    // GetObject and GetArray give an empty container on a mismatch, so a caller can chain Get or
    // loop without checking first.
    EXPECT_TRUE(Json::GetObject(record, "ints").empty());
    EXPECT_TRUE(Json::GetArray(record, "missing").is_array());
    EXPECT_EQ(Json::GetArray(record, "ints").size(), 3u);

    // Not an object at all.
    EXPECT_EQ(Json::Get(Json::Value::array({1, 2}), "int", 7), 7);
    // A string equal to the key asked for is still not an object with that field.
    EXPECT_EQ(Json::Get(Json::Value("int"), "int", 7), 7);
}

TEST(Json, ReadFillsOnlyThePresentFields) {
    const Json::Value partial = *Json::Parse(R"({"speed": 120, "name": "Fast", "scale": "wrong kind"})");
    Record r;
    // Read reports whether it wrote to its target; on false the target must be untouched, which
    // the checks below confirm field by field.
    EXPECT_TRUE(Json::Read(partial, "speed", r.speed));
    EXPECT_TRUE(Json::Read(partial, "name", r.name));
    EXPECT_FALSE(Json::Read(partial, "scale", r.scale));
    EXPECT_FALSE(Json::Read(partial, "reversed", r.reversed));
    EXPECT_FALSE(Json::Read(partial, "marks", r.marks));
    EXPECT_EQ(r.speed, 120);
    EXPECT_EQ(r.name, "Fast");
    EXPECT_EQ(r.scale, 1.5f);
    EXPECT_FALSE(r.reversed);
    EXPECT_EQ(r.marks, std::vector<int>{0});
}

TEST(Json, WritesCompactOrIndentedAndReadsItBack) {
    Json::Value v;
    v["sdkDetails"] = "a;b;;c";
    v["n"] = 3;
    v["list"] = {1.5, "x"};
    // Keys come out in alphabetical order, not in the order they were set above.
    EXPECT_EQ(Json::ToJson(v), R"({"list":[1.5,"x"],"n":3,"sdkDetails":"a;b;;c"})");
    const std::string pretty = Json::ToJson(v, 4);
    EXPECT_NE(pretty.find("\n    \"n\": 3"), std::string::npos) << pretty;
    EXPECT_EQ(*Json::Parse(pretty), v);

    // A string that is not UTF-8 is written, not thrown.
    Json::Value broken = std::string("ab\xFF");
    std::string out;
    EXPECT_NO_THROW(out = Json::ToJson(broken));
    // Only well-formed output is required here; the bad byte need not come back as it was.
    EXPECT_TRUE(Json::Parse(out)) << out;
}

}  // namespace
