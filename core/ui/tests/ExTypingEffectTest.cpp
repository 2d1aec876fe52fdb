/*
 * Tests how cancelling a typing effect leaves the field's visible glyph count, where -1 shows the
 * whole text, and that a cancel with no field or no start changes nothing.
 */
#include <gtest/gtest.h>

#include "core/ui/ExTypingEffect.h"
#include "core/ui/tests/UIPartsFixture.h"

namespace {

namespace gui = engine::gui;
using zirvel::ExTypingEffect;

TEST_F(UIPartsTest, TypingCancelWithResetShowsTheWholeText) {
    auto* field = new gui::GTextField();
    gui::GRoot::inst()->AddChild(field);
    field->set_text("hello");
    struct Case {
        bool reset;
        int visible;
    };
    // Two prints reveal two glyphs. Cancel with reset puts back the -1 from before Start; without
    // it the count stays at 2.
    for (const Case c : {Case{true, -1}, Case{false, 2}}) {
        ExTypingEffect typing(field);
        EXPECT_FALSE(typing.IsTyping());
        ASSERT_TRUE(typing.Start());
        EXPECT_TRUE(typing.IsTyping());
        typing.Print();
        typing.Print();
        typing.Cancel(c.reset);
        EXPECT_FALSE(typing.IsTyping());
        EXPECT_EQ(field->visibleGlyphs(), c.visible) << c.reset;
        // Both cases share the field, so it must show everything again before the next Start.
        field->set_visibleGlyphs(-1);
    }
}

TEST_F(UIPartsTest, TypingCancelWithoutAFieldOrAStartDoesNothing) {
    ExTypingEffect none(nullptr);
    none.Cancel(true);
    EXPECT_FALSE(none.IsTyping());
    auto* field = new gui::GTextField();
    gui::GRoot::inst()->AddChild(field);
    field->set_text("abc");
    field->set_visibleGlyphs(1);
    ExTypingEffect typing(field);
    typing.Cancel(true);  // nothing was saved
    EXPECT_EQ(field->visibleGlyphs(), 1);
}

}  // namespace
