// The fonts the resource tools make are read by the text layout as they are: every Vietnamese
// letter and every printable ASCII character has its own glyph in each of the six.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

namespace {

TEST(ShippedFonts, HaveAGlyphForEveryLetterTheGameWrites) {
    testing_support::TempFolder tmp;
    auto cfg = testing_support::testConfig(tmp);
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(gameConfig(cfg));
    std::string text = "ăâđêôơư àảãáạ ằẳẵắặ ầẩẫấậ èẻẽéẹ ềểễếệ ìỉĩíị òỏõóọ ồổỗốộ ờởỡớợ ùủũúụ ừửữứự ỳỷỹýỵ "
                       "ĂÂĐÊÔƠƯ ÀẢÃÁẠ ẰẲẴẮẶ ẦẨẪẤẬ ÈẺẼÉẸ ỀỂỄẾỆ ÌỈĨÍỊ ÒỎÕÓỌ ỒỔỖỐỘ ỜỞỠỚỢ ÙỦŨÚỤ ỪỬỮỨỰ ỲỶỸÝỴ ";
    for (char c = 33; c < 127; ++c)
        text += c;
    for (const auto& f : libBmf::shippedFonts()) {
        SCOPED_TRACE(f.path);
        auto font = libBmf::loadFont(f.name, f.path);
        ASSERT_TRUE(font);
        ASSERT_GE(font->frameFor("63"), 0);
        auto t = libBmf::newText({.text = text, .font = font});
        int questionMarks = 0; // the text holds one of its own; any other is a missing glyph
        for (const auto& l : t->letter()) {
            questionMarks += l.character == "?";
            EXPECT_GT(l->width(), 0) << l.character;
        }
        EXPECT_EQ(questionMarks, 1);
    }
}

} // namespace
