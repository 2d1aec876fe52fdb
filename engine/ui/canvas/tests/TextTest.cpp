/*
 * Checks text layout and UI mesh building by comparing lines, characters and vertices with
 * positions worked out by hand. Each test constructs a GameHarness first and then creates its
 * objects, which it does not delete. Setters only change the inputs; the next read through
 * cachedTextGenerator() or mesh() is expected to reflect them. Two small classes count their mesh
 * hook calls, which shows when a rebuild happens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/tests/UiTestUtil.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::HorizontalWrapMode;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::VerticalWrapMode;
using uitest::ExpectNear;

namespace {

// The text has no parent, and the tests expect coordinates around the centre of its box with y
// upwards: a box 70 high has its top at 35.
Text* MakeText(const std::string& s, Vector2 size, int fontSize = 20) {
    GameObject* go = GameObject::Create("text");
    auto* t = go->AddComponent<Text>();
    t->rectTransform()->set_sizeDelta(size);
    t->set_fontSize(fontSize);
    t->set_text(s);
    return t;
}

std::vector<int> LineStarts(Text* t) {
    std::vector<int> out;
    for (const auto& l : t->cachedTextGenerator().lines()) out.push_back(l.startCharIdx);
    return out;
}

// One row of the wrapping table. `starts` holds the index of the first character of each expected
// line, counted in characters and not in UTF-8 bytes.
struct WrapCase {
    const char* name;
    std::string text;
    float width;
    HorizontalWrapMode wrap;
    std::vector<int> starts;
    int visible;
};

// Font size 20: Latin characters advance 10, Chinese ones 20.
TEST(TextTest, GeneratedLinesAndTheirFirstCharacters) {
    testkit::GameHarness h;
    // At width 100 ten Latin characters fit. "hello world" needs 110, so the second line starts at
    // 6, after the blank; "world again" needs 110 too, so the third starts at 12.
    const WrapCase cases[] = {
        {"fits on one line", "hello", 100, HorizontalWrapMode::Wrap, {0}, 5},
        {"words wrap after the blank", "hello world again", 100, HorizontalWrapMode::Wrap, {0, 6, 12}, 17},
        {"a long word breaks inside", "abcdefghijkl", 50, HorizontalWrapMode::Wrap, {0, 5, 10}, 12},
        {"line breaks start lines", "ab\ncd\n", 100, HorizontalWrapMode::Wrap, {0, 3, 6}, 6},
        {"overflow keeps one line", "hello world again", 60, HorizontalWrapMode::Overflow, {0}, 17},
        {"Chinese breaks anywhere", "你好世界再见", 50, HorizontalWrapMode::Wrap, {0, 2, 4}, 6},
        {"Chinese then Latin", "中文abc def", 60, HorizontalWrapMode::Wrap, {0, 2, 6}, 9},
        {"Latin then Chinese", "ab中文字", 50, HorizontalWrapMode::Wrap, {0, 3}, 5},
        {"empty text has a line", "", 100, HorizontalWrapMode::Wrap, {0}, 0},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = MakeText(c.text, {c.width, 200});
        t->set_horizontalOverflow(c.wrap);
        EXPECT_EQ(LineStarts(t), c.starts);
        EXPECT_EQ(t->cachedTextGenerator().characterCountVisible(), c.visible);
        // Blanks and line breaks have quads as well: "ab\ncd\n" has 6 visible characters and
        // therefore 24 vertices.
        EXPECT_EQ(static_cast<int>(t->cachedTextGenerator().verts().size()), 4 * c.visible);
    }
}

TEST(TextTest, TruncationAlignmentAndLineSpacing) {
    testkit::GameHarness h;
    // Three lines of 20 x 1.5 = 30 units in a 70 high box: two are shown.
    Text* t = MakeText("aaaa bbbb cccc", {45, 70});
    t->set_lineSpacing(1.5f);
    const auto& gen = t->cachedTextGenerator();
    // This one is fatal on failure because lines()[1] is read below. "aaaa" takes 40 of the 45
    // units; the blank after it would reach 50 but stays on its line, so two lines cover 5 + 5 =
    // 10 characters.
    ASSERT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.characterCountVisible(), 10);
    EXPECT_FLOAT_EQ(gen.lines()[0].topY, 35.0f);
    EXPECT_FLOAT_EQ(gen.lines()[1].topY, 5.0f);
    EXPECT_FLOAT_EQ(gen.lines()[1].height, 30.0f);
    // The third line would end 90 units down, outside the box, and is kept once vertical overflow
    // is allowed.
    t->set_verticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(t->cachedTextGenerator().lineCount(), 3);

    struct Case {
        TextAnchor anchor;
        float firstX;  // left edge of the first character
        float top;     // top of the first line
    };
    // "abc" (30 wide, 20 high) in a 100 x 50 box around its centre.
    const Case cases[] = {{TextAnchor::UpperLeft, -50, 25},  {TextAnchor::MiddleCenter, -15, 10},
                          {TextAnchor::LowerRight, 20, -5}, {TextAnchor::UpperRight, 20, 25}};
    // The trailing blank must not count towards the aligned width. Centred, the line starts at -30
    // / 2 = -15, and on the right at 50 - 30 = 20; counting the blank would give -20 and 10.
    Text* a = MakeText("abc ", {100, 50});
    for (const Case& c : cases) {
        a->set_alignment(c.anchor);
        const auto& g = a->cachedTextGenerator();
        EXPECT_FLOAT_EQ(g.characters()[0].cursorPos.x, c.firstX) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(g.lines()[0].topY, c.top) << static_cast<int>(c.anchor);
        // Vertex 2 of a text quad is its lower right corner, hence one advance of 10 to the right
        // and 20 down.
        ExpectNear(g.verts()[2].position, {c.firstX + 10, c.top - 20, 0});
    }
    EXPECT_FLOAT_EQ(a->preferredWidth(), 30.0f);
    // The preferred height depends on the box width: at 45 the text wraps into two lines of 20.
    EXPECT_FLOAT_EQ(MakeText("aaaa bbbb", {45, 70})->preferredHeight(), 40.0f);
}

TEST(TextTest, MalformedUtf8CountsOneCharacterPerBadByte) {
    testkit::GameHarness h;
    // The literal is split because a hex escape takes as many digits as follow, so "\xb8b" would
    // be read as one escape. The bytes e4 b8 start a three-byte sequence that "b" does not
    // complete, so each counts as one character.
    Text* t = MakeText(std::string("a\xff\xe4\xb8") + "b", {400, 100});
    EXPECT_EQ(t->cachedTextGenerator().characterCount(), 5);
    // An overlong encoding is rejected byte by byte, giving two replacement characters.
    EXPECT_EQ(engine::ui::TextGenerator::Decode("\xc0\xaf"), std::u32string(U"\uFFFD\uFFFD"));
}

// A text that moves each of its quads in its own hook, as a vertical label does.
class ShiftedText : public Text {
public:
    int hookCalls = 0;
    int quadsSeen = 0;

protected:
    // PopulateUIVertex fills a local vertex, so the shifted position has to be written back with
    // SetUIVertex.
    void ModifyMesh(engine::ui::VertexHelper& vh) override {
        ++hookCalls;
        quadsSeen = vh.currentVertCount() / 4;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            engine::ui::UIVertex v;
            vh.PopulateUIVertex(v, i);
            v.position.y -= 100.0f;
            vh.SetUIVertex(v, i);
        }
    }
};

// Stands for a separate mesh modifier component on the same object as the text. It leaves the mesh
// unchanged and records only what it was given.
class CountingModifier : public engine::Behaviour, public engine::ui::IMeshModifier {
public:
    int calls = 0;
    int verts = 0;
    void ModifyMesh(engine::ui::VertexHelper& vh) override {
        ++calls;
        verts = vh.currentVertCount();
    }
};

TEST(TextTest, TheVertexHookSeesTheGeneratedQuads) {
    testkit::GameHarness h;
    GameObject* go = GameObject::Create("label");
    auto* t = go->AddComponent<ShiftedText>();
    auto* mod = go->AddComponent<CountingModifier>();
    t->rectTransform()->set_sizeDelta({100, 100});
    t->set_fontSize(20);
    t->set_text("你好\nab");
    const auto& mesh = t->mesh();
    // The line break counts as a character, so there are 2 + 1 + 2 = 5 quads, with 4 vertices and
    // 6 indices each.
    EXPECT_EQ(t->hookCalls, 1);
    EXPECT_EQ(t->quadsSeen, 5);
    EXPECT_EQ(mod->calls, 1);
    EXPECT_EQ(mod->verts, 20);
    EXPECT_EQ(mesh.currentIndexCount(), 30);
    // Quad 3 is "a" on the second line: top at 50 - 20, moved down by the hook.
    ExpectNear(mesh.vertices()[12].position, {-50, -70, 0});
    t->mesh();
    EXPECT_EQ(t->hookCalls, 1) << "an unchanged text is not rebuilt";
    t->rectTransform()->set_sizeDelta({10, 100});
    t->mesh();
    EXPECT_EQ(t->hookCalls, 2) << "a new rectangle size rebuilds";
    // The text is changed as well, so that a rebuild is due in which the modifier could be called.
    // Its count stays at 2, from the first two builds.
    mod->set_enabled(false);
    t->set_text("x");
    t->mesh();
    EXPECT_EQ(t->hookCalls, 3);
    EXPECT_EQ(mod->calls, 2) << "disabled modifiers are skipped";
}

TEST(TextTest, ImageQuadKeepsTheSpriteAspect) {
    testkit::GameHarness h;
    auto* img = GameObject::Create("img")->AddComponent<engine::ui::Image>();
    img->rectTransform()->set_sizeDelta({100, 100});
    auto* tex = engine::Asset::Create<engine::Texture2D>(64, 32);
    engine::Sprite* sprite = engine::Sprite::Create(tex, engine::Rect(0, 0, 64, 32), {0.5f, 0.5f});
    img->set_sprite(sprite);
    img->set_preserveAspect(true);
    const auto& m = img->mesh();
    // The sprite is twice as wide as high, so in a 100 x 100 box it keeps the width and gets a
    // height of 50. Image quads start at the lower left and have the upper right at index 2,
    // unlike text quads, which start at the upper left.
    ExpectNear(m.vertices()[0].position, {-50, -25, 0});
    ExpectNear(m.vertices()[2].position, {50, 25, 0});
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(64, 32));
}

}  // namespace
