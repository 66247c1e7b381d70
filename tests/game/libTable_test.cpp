/*
 * Checks the libTable helpers, which treat JSON arrays and objects alike as records and count list
 * positions from 1. Most tests pair a normal call with one on something that is not a record,
 * where the helper gives an empty or null result instead of failing. A recurring point is whether
 * two nested records with equal content count as the same: the answer differs from one helper to
 * another, and the tests pin it for each. The print test captures its output through the engine's
 * log sink.
 */
#include "libraries/libTable/libTable.h"

#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace {

using libTable::json;

TEST(LibTable, CopyIsDeepAndLeavesTheOriginal) {
    json original = {{"fixtures", {{{"density", 1}, {"shape", {1, 2, 3, 4}}}, {{"radius", 5}}}},
                     {"name", "egg"}};
    json copied = libTable::copy(original);
    EXPECT_EQ(copied, original);
    // Changes the copy inside two nested records; a shallow copy would let either change show up
    // in the original.
    copied["fixtures"][0]["shape"][0] = 99;
    copied["fixtures"][1]["radius"] = 6;
    EXPECT_EQ(original["fixtures"][0]["shape"][0], 1);
    EXPECT_EQ(original["fixtures"][1]["radius"], 5);
    // A value that is not a record has nothing to copy and gives null.
    EXPECT_TRUE(libTable::copy(5).is_null());
    EXPECT_TRUE(libTable::copy("text").is_null());
}

TEST(LibTable, PlainAndJsonEquality) {
    json numbers = {1, 2, 3};
    json records = {{{"a", 1}}, {{"b", 2}}};
    EXPECT_TRUE(libTable::checkExistElement(numbers, 2));
    // Numbers compare by value across integer and floating point, but a number never matches its
    // text form.
    EXPECT_TRUE(libTable::checkExistElement(numbers, 2.0));
    EXPECT_FALSE(libTable::checkExistElement(numbers, "2"));
    EXPECT_FALSE(libTable::checkExistElement(records, json{{"a", 1}})); // equal, but another record
    // Unlike checkExistElement just above, countItem compares nested records by content and finds
    // this one.
    EXPECT_EQ(libTable::countItem(records, json{{"a", 1}}), 1u);
    EXPECT_FALSE(libTable::checkExistElement(json(5), 5));
    EXPECT_TRUE(libTable::checkExistElement(json{{"k", "v"}}, "v"));
    EXPECT_TRUE(libTable::checkExistElement(std::vector<std::string>{"bird", "egg"}, std::string("egg")));
}

TEST(LibTable, CountsAndKeys) {
    EXPECT_EQ(libTable::countElement(json{{"1", "a"}, {"2", "b"}, {"k", "c"}}), 3u);
    EXPECT_EQ(libTable::countElement(json{1, 2, 3}), 3u);
    EXPECT_EQ(libTable::countElement(json("text")), 0u);
    EXPECT_EQ(libTable::len(json::object()), 0u);

    json list = {"a", "b", "a"};
    EXPECT_EQ(libTable::getIndex(list, "b"), 2u);
    EXPECT_EQ(libTable::getIndex(list, "z"), std::nullopt);
    // "a" stands at positions 1 and 3: getKey returns the first, while invert further down keeps
    // the last.
    EXPECT_EQ(libTable::getKey(list, "a"), json(1));
    EXPECT_EQ(libTable::getKey(json{{"x", 1}, {"y", 2}}, 2), json("y"));
    EXPECT_EQ(libTable::invert(list), (json{{"a", 3}, {"b", 2}})); // the key visited last wins
    // Values become text keys, so 1 turns into "1"; a value that is itself a record can't be a key
    // and is skipped.
    EXPECT_EQ(libTable::invert(json{{"x", 1}, {"r", json::array({1})}}), (json{{"1", "x"}}));
    // The keys are dropped and the values listed in key order, which is sorted in nlohmann's
    // default object.
    EXPECT_EQ(libTable::toNumeric(json{{"x", 1}, {"y", 2}}), (json{1, 2}));

    json byId = {{{"id", 7}}, {{"id", 9}, {"name", "spider"}}};
    EXPECT_EQ(libTable::getPosElementTableById(byId, 9), json(2));
    EXPECT_EQ(libTable::getPosElementTableById(byId, 8), std::nullopt);
}

TEST(LibTable, Merge) {
    json a = {{"x", 1}, {"y", 2}}, b = {{"y", 3}}, notRecord = 5;
    // The value that is no record is skipped, and a later record wins where keys meet: y ends as
    // 3.
    EXPECT_EQ(libTable::merge({a, notRecord, b}), (json{{"x", 1}, {"y", 3}}));
    // Lists merge position by position, they are not joined: 9 replaces the 1 and the rest stays.
    EXPECT_EQ(libTable::merge({json{1, 2, 3}, json{9}}), (json{9, 2, 3}));
    // When a list meets an object, list positions become text keys, so "p" lands under "1".
    EXPECT_EQ(libTable::merge({json{"p"}, b}), (json{{"1", "p"}, {"y", 3}}));
    EXPECT_EQ(a, (json{{"x", 1}, {"y", 2}}));
}

TEST(LibTable, ReadOnlyAndDefaultRecords) {
    auto fixed = libTable::readOnly(json{{"level", 1}});
    // An empty result means the change was accepted: read-only forbids new keys, not new values
    // for existing ones.
    EXPECT_EQ(fixed.set("level", 2), std::nullopt);
    EXPECT_EQ(fixed.get()["level"], 2);
    EXPECT_EQ(fixed.set("star", 3), "Attempt to modify read-only table");
    EXPECT_FALSE(fixed.get().contains("star"));

    auto counters = libTable::setDefault(0);
    EXPECT_EQ(counters.get("any"), 0);
    counters.set("seen", 4);
    EXPECT_EQ(counters.get("seen"), 4);
    // Reading the missing key "any" gave the default without storing it, so "seen" is the single
    // entry.
    EXPECT_EQ(counters.entries().size(), 1u);
}

TEST(LibTable, SubClampsToTheList) {
    json list = {1, 2, 3, 4, 5};
    struct Case {
        std::optional<long> i, j;
        json want;
    };
    // Both ends are inclusive. A start below 1 becomes 1, so -3 does not count from the end, and
    // an end past the list becomes its length. A start after the end gives an empty list.
    const Case cases[] = {
        {2, 9, {2, 3, 4, 5}},
        {0, std::nullopt, list},
        {std::nullopt, std::nullopt, list},
        {-3, 2, {1, 2}},
        {4, 2, json::array()},
        {3, std::nullopt, {3, 4, 5}},
        {6, std::nullopt, json::array()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libTable::sub(list, c.i, c.j), c.want) << c.want.dump();
    EXPECT_EQ(libTable::sub(json{{"a", 1}}, 1, 2), json::array());
}

TEST(LibTable, NamedAndPositionalLists) {
    // Five values with two names make two whole records; the 5 left over is dropped.
    json named = libTable::listToNamed(json{1, 2, 3, 4, 5}, {"x", "y"});
    EXPECT_EQ(named, (json{{{"x", 1}, {"y", 2}}, {{"x", 3}, {"y", 4}}}));
    EXPECT_EQ(libTable::listToNamed(json{1, 2}, {}), json::array());
    // The 7 is not a record and adds nothing.
    json back = libTable::namedToList(json{{{"x", 1}, {"y", 2}}, {{"y", 4}}, 7}, {"x", "y"});
    EXPECT_EQ(back, (json{1, 2, 4})); // the missing x moves the 4 up
}

TEST(LibTable, RandomKeepsEveryElementAndFollowsTheGenerator) {
    json list = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two generators with one seed must give the same order, which shows that the shuffle draws on
    // the generator passed in.
    std::mt19937 g1(42), g2(42);
    json a = libTable::random(list, g1), b = libTable::random(list, g2);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a.get<std::vector<int>>();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(json(sorted), list);
    bool moved = false;
    // A shuffle may by chance return the original order, so up to five rounds are tried before the
    // test fails.
    for (int round = 0; round < 5 && !moved; ++round)
        moved = libTable::random(list, g1) != list;
    EXPECT_TRUE(moved);
    EXPECT_EQ(libTable::random(json::array(), g1), json::array());
    EXPECT_EQ(libTable::random(json{{"a", 1}}, g1), json::array());
}

TEST(LibTable, Combo) {
    json abcd = {"a", "b", "c", "d"};
    // json::array is needed here: nlohmann would read a plain brace list of pairs that start with
    // text as an object.
    EXPECT_EQ(libTable::combo(abcd, 2), json::array({json{"a", "b"}, json{"a", "c"}, json{"a", "d"},
                                                     json{"b", "c"}, json{"b", "d"}, json{"c", "d"}}));
    EXPECT_EQ(libTable::combo(abcd, 4), json::array({abcd}));
    // Choosing none, or a negative number, gives one empty combination; choosing more than there
    // are gives no combination.
    EXPECT_EQ(libTable::combo(abcd, 0), json::array({json::array()}));
    EXPECT_EQ(libTable::combo(abcd, -1), json::array({json::array()}));
    EXPECT_EQ(libTable::combo(abcd, 5), json::array());
    EXPECT_EQ(libTable::combo(abcd, 3).size(), 4u);
}

TEST(LibTable, SetOperations) {
    json shared = {{"k", 1}};
    json a = {1, 2, 2, 3, shared}, b = {2, 3, 4, json{{"k", 1}}};
    EXPECT_EQ(libTable::intersect(a, b), (json{2, 3}));
    EXPECT_EQ(libTable::difference(a, b), (json{1, shared})); // the equal record is another record
    // The first list is kept whole, with its doubled 2, and just the 4 is added. The record in b
    // counts as present here, and unique below also drops an equal record, whereas intersect and
    // difference treat the two as different.
    EXPECT_EQ(libTable::union_(a, b), (json{1, 2, 2, 3, shared, 4}));
    EXPECT_EQ(libTable::unique(json{1, shared, 1, json{{"k", 1}}, "1"}), (json{1, shared, "1"}));
    EXPECT_EQ(libTable::intersect(a, 5), json::array());
    EXPECT_EQ(libTable::union_(5, b), json::array());
}

TEST(LibTable, ConvertTableToString) {
    struct Case {
        json record;
        std::optional<int> depth;
        std::string text;
    };
    // The depth says how many levels are spread over lines: 1 keeps the inner record on one line,
    // 0 writes everything on one. A key holding a record is written as ["b"] on a spread level and
    // bare on a single line.
    const Case cases[] = {
        {json::object(), std::nullopt, "{}"},
        {json{1, "a", true}, std::nullopt, "{1, \"a\", true}"},
        {json{{"a", 1}, {"b", {{"c", 2}}}}, std::nullopt, "{\n\ta = 1,\n\t[\"b\"] = {\n\t\tc = 2\n\t}\n}"},
        {json{{"a", 1}, {"b", {{"c", 2}, {"d", "x"}}}}, 1, "{\n\ta = 1,\n\t[\"b\"] = {c = 2, d = \"x\"}\n}"},
        {json{1, {{"x", 1}}}, std::nullopt, "{1,\n\t{\n\t\tx = 1\n\t}\n}"},
        {json{{"l", {1, 2}}}, 0, "{l = {1, 2}}"},
        {json("text"), std::nullopt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libTable::convertTableToString(c.record, c.depth), c.text) << c.text;
}

TEST(LibTable, PrintIndentsNestedRecords) {
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    libTable::print(json{{"a", 1}, {"inner", {{"b", "x"}}}, {"parent", {{"deep", 1}}}});
    libTable::print(json(5));
    engine::setLogSink(previous);
    // Seven lines cover both calls. The record under "parent" is named but not opened, so "deep"
    // must not appear, and its line has "=" where an opened record has "->".
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "");
    // The text after "table: " is not fixed, so a pattern is matched instead of a string.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("table: .+")));
    EXPECT_EQ(lines[2], "   [a] = 1");
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(   \[inner\] -> table: .+)"))) << lines[3];
    EXPECT_EQ(lines[4], "      [b] = x");
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(   \[parent\] = table: .+)"))) << lines[5];
    EXPECT_EQ(lines[6], "");
}

} // namespace
