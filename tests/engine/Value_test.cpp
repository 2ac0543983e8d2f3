// The engine's value type: JSON text read into values and written back
// unchanged (integers apart from reals, keys sorted, exact big integers),
// integers taken only into types that hold them, and JSON's equality.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "engine/ValueCodec.h"
#include "engine/ValueJson.h"

using namespace engine;

namespace engine {
// Failures show the value as text.
void PrintTo(const Value& v, std::ostream* out) { *out << jsonText(v); }
}  // namespace engine

namespace {

struct NoReferences : ValueContext {
    Node* node(std::string_view) const override { return nullptr; }
};

TEST(Value, JsonTextReadsAndWritesBackUnchanged) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"2", "2"},
        {"2.0", "2.0"},  // a real stays a real
        {"-0.0", "-0.0"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},  // beyond int64, still exact
        {"0.1", "0.1"},
        {"1e300", "1e+300"},
        {R"({"b": [1, null, true], "a": {"y": "é", "x": false}})", R"({"a":{"x":false,"y":"é"},"b":[1,null,true]})"},
        {"[]", "[]"},
        {"{}", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const Value v = fromJson(nlohmann::json::parse(c.in));
        EXPECT_EQ(jsonText(v), c.out);
        EXPECT_EQ(toOrderedJson(v).dump(), c.out);  // the runner's lines keep the same order
        EXPECT_EQ(fromJson(toJson(v)), v);
    }
}

TEST(Value, IntegersGoOnlyIntoTypesThatHoldThem) {
    const Value big = fromJson(nlohmann::json::parse("18446744073709551615"));
    EXPECT_EQ(big.integer<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(big.integer<std::int64_t>(), std::nullopt);
    EXPECT_EQ(Value(-1).integer<unsigned>(), std::nullopt);
    EXPECT_EQ(Value(255).integer<std::uint8_t>(), 255);
    EXPECT_EQ(Value(256).integer<std::uint8_t>(), std::nullopt);
    EXPECT_EQ(Value(2.0).integer<int>(), std::nullopt);  // a real is no integer here; the codec decides

    NoReferences ctx;
    const struct {
        Value value;
        std::string error;
    } refused[] = {
        {big, "expected an integer from -2147483648 to 2147483647, got 18446744073709551615"},
        {2.5, "expected an integer from -2147483648 to 2147483647, got 2.5"},
        {"3", "expected an integer, got \"3\""},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.error);
        try {
            ValueCodec<int>::read(r.value, ctx);
            ADD_FAILURE() << "accepted";
        } catch (const ValueError& e) {
            EXPECT_EQ(e.what(), r.error);
        }
    }
    EXPECT_EQ(ValueCodec<int>::read(3.0, ctx), 3);
    enum class Level : int { Low = -1 };
    EXPECT_EQ(ValueCodec<Level>::read(-1, ctx), Level::Low);
    EXPECT_THROW(ValueCodec<Level>::read(big, ctx), ValueError);  // not wrapped round to -1
}

TEST(Value, EqualityIsJsons) {
    EXPECT_EQ(Value(2), Value(2.0));
    EXPECT_NE(Value(2), Value("2"));
    EXPECT_NE(Value(-1), fromJson(nlohmann::json::parse("18446744073709551615")));
    EXPECT_NE(Value(std::int64_t{9007199254740993}), Value(std::int64_t{9007199254740992}));  // not through doubles
    EXPECT_EQ(Value(std::int64_t{9007199254740993}), Value(std::uint64_t{9007199254740993}));

    Value built;  // null, made an object by its first member
    built.set("b", Value::array({1, 2}));
    built.set("a", nullptr);
    EXPECT_EQ(built, Value::object({{"a", nullptr}, {"b", Value::array({1, 2})}}));
    EXPECT_EQ(jsonText(built), R"({"a":null,"b":[1,2]})");
    ASSERT_NE(built.find("b"), nullptr);
    EXPECT_EQ(built.find("b")->size(), 2u);
    EXPECT_EQ(built.find("c"), nullptr);
    EXPECT_EQ(Value(1).find("a"), nullptr);
}

}  // namespace
