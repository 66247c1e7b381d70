/*
 * Drives the on-screen keyboard's buffer functions without any display: keys are typed one at a
 * time, and the text that results is compared with what the input box should hold. Each step
 * passes the previous buffer in and takes a new one back, so no state lives between tests. The
 * input kind picks the rules: plain text composes Vietnamese only in "vi_te", while currency
 * regroups its digits after each key.
 */
#include "libraries/libKeyboard/buffer.h"

#include <gtest/gtest.h>

#include "libraries/libString/libString.h"

namespace {

using namespace libKeyboard;

// Keys separated by "|"; "<" deletes the last character.
std::string typeAll(const std::string& keys, const std::string& language, const InputKind& input) {
    std::string buffer;
    // The isLimitText flag of each step is dropped here, so tests about the limit call typeKey
    // directly.
    for (const auto& key : libString::splitBySub(keys, "|"))
        buffer =
            key == "<" ? deleteLastChar(buffer, input.type) : typeKey(buffer, key, language, input).buffer;
    return buffer;
}

TEST(KeyboardBuffer, TypingComposesOnlyInTelex) {
    const InputKind text;
    EXPECT_EQ(typeAll("a|a", "vi_te", text), "â");
    EXPECT_EQ(typeAll("a|a", "vi", text), "aa");
    EXPECT_EQ(typeAll("a|a", "en", text), "aa");
    // One delete removes a whole character with its marks, not a byte or the last key typed.
    EXPECT_EQ(typeAll("v|i|e|e|j|t|<", "vi_te", text), "việ");
    EXPECT_EQ(typeAll("<", "en", text), "");
}

TEST(KeyboardBuffer, TheLimitIsTestedBeforeTheKey) {
    InputKind three{"text", 3};
    auto full = typeKey("abc", "d", "en", three);
    EXPECT_EQ(full.buffer, "abc");
    EXPECT_TRUE(full.isLimitText);
    // Two characters are below the limit of 3, so the key goes in whole and the buffer ends at 4,
    // one past it.
    auto last = typeKey("ab", "cd", "en", three);
    EXPECT_EQ(last.buffer, "abcd");
    EXPECT_FALSE(last.isLimitText);
    EXPECT_TRUE(typeKey("đườ", "x", "en", three).isLimitText); // characters, not bytes

    InputKind amount{"currency", 15};
    // Commas count too: 11 digits and 3 commas make 14, still under 15, so all three zeros are
    // accepted.
    auto thousands = typeKey("99,999,999,999", "000", "en", amount);
    EXPECT_EQ(thousands.buffer, "99,999,999,999,000");
    EXPECT_FALSE(thousands.isLimitText);
}

TEST(KeyboardBuffer, CurrencyPad) {
    const InputKind amount{"currency", 15};
    const std::pair<const char*, const char*> cases[] = {
        {"1|2|3|4", "1,234"},       {"1|2|3|4|.", "1,234."},
        {"1|2|3|4|.|5", "1,234.5"}, {"1|2|3|4|.|5|<", "1,234"},
        {"1|2|3|4|<", "123"},       {"1|-", "1"},       // a minus only into an empty box
        {"-|1|2|3|4", "-1,234"},    {"1|.|2|.", "1.2"}, // a second point is refused
        {"0|0|0|5", "5"},           {"-", "-"},
        {"-|.|5", "-.5"},
    };
    for (const auto& [keys, want] : cases)
        EXPECT_EQ(typeAll(keys, "vi_te", amount), want) << keys;
    // A refused point is not reported as a full buffer.
    EXPECT_FALSE(typeKey("1.2", ".", "en", amount).isLimitText);
}

TEST(KeyboardBuffer, WriteBackAndWhatTheInputShows) {
    EXPECT_EQ(bufferForWriteBack("-", "currency"), "");
    EXPECT_EQ(bufferForWriteBack("12.", "currency"), "12");
    EXPECT_EQ(bufferForWriteBack("-.", "currency"), "");
    EXPECT_EQ(bufferForWriteBack("1,234.5", "currency"), "1,234.5");
    EXPECT_EQ(bufferForWriteBack("12.", "text"), "12.");
    EXPECT_EQ(bufferForWriteBack("-", "number"), "-");

    EXPECT_EQ(shownText("việt", "password"), "****"); // one star per character, not per byte
    EXPECT_EQ(shownText("việt", "text"), "việt");
    EXPECT_EQ(inputType("email"), "text");
}

TEST(KeyboardBuffer, PreviewOnlyForPlainTextInputs) {
    // Rows and keys are counted from zero here.
    const Key& q = keyboardPage("alpha1")->at(0).at(0);
    const Key& space = keyboardPage("alpha1")->at(3).at(3);
    const Key& shift = keyboardPage("alpha1")->at(2).at(0);
    EXPECT_TRUE(showsPreview(q, "text"));
    EXPECT_TRUE(showsPreview(q, "anything"));
    EXPECT_FALSE(showsPreview(q, "password"));
    EXPECT_FALSE(showsPreview(q, "number"));
    EXPECT_FALSE(showsPreview(q, "currency"));
    EXPECT_FALSE(showsPreview(q, std::nullopt));
    EXPECT_FALSE(showsPreview(space, "text"));
    EXPECT_FALSE(showsPreview(shift, "text"));
}

} // namespace
