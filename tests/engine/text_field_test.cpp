/*
 * Types into text fields through the runtime's TextInput service and compares the events that come
 * out. Text goes to the focused field, which changes its content and sends "userInput" events;
 * listen turns each one into a line in seen. The tests set the focus, edit, and then compare the
 * lines in order.
 */
#include <gtest/gtest.h>

#include "engine/textfield/text_field.h"
#include "support/temp_folder.h"

using engine::TextField;
using engine::TextInput;

namespace {

// The members are built in the order they are declared: the runtime needs the folder, and input
// and field need the runtime.
struct TextFieldTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{testing_support::testConfig(tmp)};
    TextInput& input = rt.service<TextInput>();
    std::shared_ptr<TextField> field =
        std::make_shared<TextField>(rt.host(), engine::TextFieldOptions{.width = 300});
    std::vector<std::string> seen;

    void SetUp() override {
        rt.stage()->insert(field);
        listen(field, "a");
    }
    // Writes an edit as "tag:editing +new old>text @start" and other phases as "tag:phase". The
    // tag tells the fields apart when two share the list.
    void listen(const std::shared_ptr<TextField>& f, const std::string& tag) {
        f->addEventListener("userInput", [this, tag](engine::Event& e) {
            std::string line = tag + ":" + e.phase;
            if (e.phase == "editing")
                line += " +" + e.extra.getString("newCharacters") + " " + e.extra.getString("oldText") + ">" +
                        e.extra.getString("text") + " @" +
                        std::to_string(int(e.extra.getNumber("startPosition")));
            seen.push_back(line);
            return true;
        });
    }
};

TEST_F(TextFieldTest, TypingPastingAndSubmitting) {
    input.typeText("x");
    EXPECT_TRUE(seen.empty()) << "nothing types into a field without the focus";
    input.setFocus(field);
    EXPECT_TRUE(field->hasFocus());
    input.typeText("h");
    input.typeText("i");
    input.typeText(" there\nfriend"); // a paste: one change, kept on one line
    input.deleteBack();
    input.typeText("ở");
    input.deleteBack(); // a whole character, not a byte
    input.submit();
    input.typeText("z"); // the edit is over
    // Positions are byte offsets of the caret before the change. "hi there friend" has 15 bytes,
    // so deleting its last letter reports @15; "ở" goes in at 14 and takes 3 bytes, so its removal
    // reports @17. The pasted newline has become a space. Submitting sends "submitted" with no
    // "ended" after it.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "a:began",
                        "a:editing +h >h @0",
                        "a:editing +i h>hi @1",
                        "a:editing + there friend hi>hi there friend @2",
                        "a:editing + hi there friend>hi there frien @15",
                        "a:editing +ở hi there frien>hi there frienở @14",
                        "a:editing + hi there frienở>hi there frien @17",
                        "a:submitted",
                    }));
    EXPECT_EQ(field->text(), "hi there frien");
    EXPECT_EQ(field->caret(), field->text().size());
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(TextFieldTest, FocusMovesAndRemovedFieldsLetGo) {
    auto other = std::make_shared<TextField>(rt.host());
    rt.stage()->insert(other);
    listen(other, "b");
    input.setFocus(field);
    input.setFocus(field); // already focused: nothing new
    input.setFocus(other);
    input.deleteBack(); // empty: no change
    input.setFocus(nullptr);
    // Moving the focus ends the old field before the new one begins.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:began", "a:ended", "b:began", "b:ended"}));
    input.setFocus(other);
    other->removeSelf();
    EXPECT_EQ(input.focused(), nullptr);
    input.typeText("q");
    // The fifth line is the second "b:began". Removing the focused field clears the focus without
    // an "ended", and the "q" typed afterwards reaches nobody.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(TextFieldTest, SecureFieldShowsOneStarPerCharacter) {
    field->setSecure(true);
    field->setText("mật");
    // Stars follow characters, not bytes: "mật" has three characters but more bytes in UTF-8. The
    // real text stays readable through text().
    EXPECT_EQ(field->label().text(), "***");
    EXPECT_EQ(field->text(), "mật");
    EXPECT_TRUE(seen.empty()) << "setText sends no event";
    field->setSecure(false);
    EXPECT_EQ(field->label().text(), "mật");
}

} // namespace
