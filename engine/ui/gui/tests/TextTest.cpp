// Text: the HTML parser with custom tags, bracketed markup with handlers, emoji pictures in
// rich text, selection replacement in text input, and the typing effect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/HtmlParser.h"
#include "engine/ui/gui/TypingEffect.h"
#include "engine/ui/gui/UBBParser.h"
#include "testkit/GameHarness.h"

using namespace engine::gui;

namespace {

// Each test builds its own harness before its body runs and drops it afterwards. Tests that depend
// on passing time step it explicitly; the parser tests never step it.
class TextTest : public ::testing::Test {
protected:
    testkit::GameHarness harness;
};

// Elements as one line each: "T[biu color size]text", "I src", "A href", "/A", "C name /".
std::vector<std::string> Describe(const std::vector<HtmlElement>& elements) {
    // The summary is lossy on purpose: a picture's width and format, and custom attributes other
    // than "v", do not show up here, so a test that cares about them has to read the element
    // itself.
    std::vector<std::string> out;
    for (const HtmlElement& e : elements) {
        switch (e.type) {
            case HtmlElementType::Text: {
                std::string f;
                if (e.format.bold) f += "b";
                if (e.format.italic) f += "i";
                if (e.format.underline) f += "u";
                // Color and size each bring their own leading space, so a run with a color but no
                // style flags reads "T[ #ff0000 20]red", with a space right after the bracket.
                if (!e.format.color.empty()) f += " " + e.format.color;
                // Size 0 stands for "not set" and is left out.
                if (e.format.size) f += " " + std::to_string(e.format.size);
                out.push_back("T[" + f + "]" + e.text);
                break;
            }
            case HtmlElementType::Image: out.push_back("I " + e.GetAttribute("src")); break;
            case HtmlElementType::Link: out.push_back("A " + e.GetAttribute("href")); break;
            case HtmlElementType::LinkEnd: out.push_back("/A"); break;
            // A custom element comes in pairs, and only the opening one prints its "v": "C shake
            // 3" and later "C shake /".
            case HtmlElementType::Custom: out.push_back("C " + e.name + (e.isEnd ? " /" : " " + e.GetAttribute("v"))); break;
        }
    }
    return out;
}

TEST_F(TextTest, HtmlElements) {
    // Has to come before the parse. A tag the parser does not know is dropped while its text is
    // kept, as the blink case shows. The mixed case here against "<shake" in the markup checks
    // that names match without regard to case and are reported in lower case.
    HtmlParser::RegisterCustomTag("Shake");
    struct Case {
        const char* html;
        std::vector<std::string> elements;
    };
    // Neighbouring text of equal format merges into one element, which is why the br and blink
    // cases give a single "T[]". A '<' that meets another '<' before its '>' is plain text, and
    // reading resumes at the second one: "<a <b>x</b>" gives "<a " and then a bold x. Entities
    // that name no character, such as "&bogus;" and "&#0;", stay as written.
    const Case cases[] = {
        {"plain", {"T[]plain"}},
        {"a<b>b<i>bi</i></b>c", {"T[]a", "T[b]b", "T[bi]bi", "T[]c"}},
        {"<font color='#ff0000' size=20>red</font>x", {"T[ #ff0000 20]red", "T[]x"}},
        {"<u>u<font color=\"#00ff00\">g</font></u>", {"T[u]u", "T[u #00ff00]g"}},
        {"x<img src='ui://p/i' width='10'/>y", {"T[]x", "I ui://p/i", "T[]y"}},
        {"<a href='go'>link</a>", {"A go", "T[]link", "/A"}},
        {"1<br/>2<br>3", {"T[]1\n2\n3"}},
        {"&lt;b&gt; &amp; &#65;&#x42; &bogus; &#0;", {"T[]<b> & AB &bogus; &#0;"}},
        {"<shake v='3'>s</shake>", {"C shake 3", "T[]s", "C shake /"}},
        {"<blink>kept</blink> text", {"T[]kept text"}},
        {"a < b and <b", {"T[]a < b and <b"}},
        {"</b>stray<i>open", {"T[]stray", "T[i]open"}},
        {"<a <b>x</b>", {"T[]<a ", "T[b]x"}},
        {"<a href=<b>y", {"T[]<a href=", "T[b]y"}},
        {"&&amp;&;", {"T[]&&&;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Describe(HtmlParser::Parse(c.html)), c.elements);
    }
}

TEST_F(TextTest, BracketedMarkupWithHandlers) {
    UBBParser& p = UBBParser::inst();
    // The name arrives with its colon, so substr(1) turns ":88" into "88" and the result is "<img
    // src='emoji/88'/>".
    p.SetHandler(":88", [](UBBParser&, std::string_view name, bool end, std::string_view) {
        return end ? std::string() : "<img src='emoji/" + std::string(name.substr(1)) + "'/>";
    });
    // GetTagText(true) also consumes the enclosed text; otherwise "abc" would follow its
    // upper-case copy in the output. When the tag is never closed it returns nothing, so in
    // "[img]pic [caps]up" the word "up" passes through unchanged.
    p.SetHandler("caps", [](UBBParser& parser, std::string_view, bool end, std::string_view) {
        if (end) return std::string();
        std::string inner = parser.GetTagText(true);
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which bytes of multi-byte characters can be where char is signed.
        for (char& ch : inner) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return inner;
    });
    struct Case {
        const char* ubb;
        const char* html;
    };
    // A tag without a handler is copied through with its brackets, both the opening and the
    // closing one. A '[' that starts no tag is also kept, and the scan goes on right behind it, so
    // "[[b]]" still finds the inner "[b]".
    const Case cases[] = {
        {"[b]x[/b][i]y[/i][u]z[/u]", "<b>x</b><i>y</i><u>z</u>"},
        {"[color=#ff0000]r[/color][size=20]s[/size]", "<font color='#ff0000'>r</font><font size='20'>s</font>"},
        {"[img]ui://p/i[/img]!", "<img src='ui://p/i'/>!"},
        {"[url=http://a]A[/url] [url]b[/url]", "<a href='http://a'>A</a> <a href='b'>b</a>"},
        {"hi[:88]", "hi<img src='emoji/88'/>"},
        {"[caps]abc[/caps]d", "ABCd"},
        {"[unknown=1]x[/unknown]", "[unknown=1]x[/unknown]"},
        {"[[b]] [ no end", "[<b>] [ no end"},
        {"[x[y[b]z[/b]", "[x[y<b>z</b>"},
        // A tag never closed encloses nothing.
        {"[url]to[b]x", "<a href=''>to<b>x"},
        // Only a plain enclosed text is an address.
        {"[url][url]a[/url]", "<a href=''><a href='a'>a</a>"},
        {"[url]x[b]y[/b][/url]", "<a href=''>x<b>y</b></a>"},
        {"[img]pic [caps]up", "pic up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ubb);
        EXPECT_EQ(p.Parse(c.ubb), c.html);
    }
    p.RemoveHandler("caps");
    EXPECT_FALSE(p.HasHandler("caps"));
}

// Markup whose tags never close: every tag is read once, whatever follows it, so both parsers
// take one pass over such text (quadratic ones needed seconds and gigabytes at these sizes).
TEST_F(TextTest, UnclosedTagsInLongTexts) {
    std::string ubb;
    // Each unclosed "[url]" becomes a link with an empty address and each unclosed "[img]" becomes
    // nothing, so 20000 pairs must give exactly 20000 copies of "<a href=''>".
    for (int i = 0; i < 20000; ++i) ubb += "[url][img]";
    std::string html;
    // No '>' ever comes, so each "<a " turns back into text and the whole string must return as
    // one element.
    for (int i = 0; i < 20000; ++i) html += "<a ";
    std::string amps(60000, '&');
    // Only the last '[' has a ']' behind it, and "[]" names no tag, so the text comes back
    // unchanged.
    std::string brackets = std::string(60000, '[') + "]";

    std::string links;
    for (int i = 0; i < 20000; ++i) links += "<a href=''>";
    EXPECT_EQ(UBBParser::inst().Parse(ubb), links);
    // Many open tags sharing one end at the close of the text.
    std::string shared;
    for (int i = 0; i < 20000; ++i) shared += "[url]";
    // "<a href=''>" is 11 characters long. Cutting one off leaves 19999 empty links; only the
    // innermost tag encloses plain text, so it alone gets 'x' as its address.
    EXPECT_EQ(UBBParser::inst().Parse(shared + "x[/url]"), links.substr(0, links.size() - 11) + "<a href='x'>x</a>");
    EXPECT_EQ(UBBParser::inst().Parse(brackets), brackets);
    EXPECT_EQ(Describe(HtmlParser::Parse(html)), std::vector<std::string>{"T[]" + html});
    EXPECT_EQ(Describe(HtmlParser::Parse(amps)), std::vector<std::string>{"T[]" + amps});
}

TEST_F(TextTest, RichTextShowsEmojiAsPictures) {
    auto* field = new GRichTextField();
    field->set_text("hi \U0001F600!<b>\U0001F601</b>\U0001F602");
    EXPECT_EQ(field->glyphCount(), 7);  // no table yet: every character is text
    EmojiTable table;
    table[0x1F600] = Emoji("ui://emoji00f0");
    table[0x1F601] = Emoji("ui://emoji01f1", 20, 20);
    // Setting the table parses the current text again without another set_text. U+1F602 is not in
    // the table and therefore stays a character.
    field->set_emojies(table);
    EXPECT_EQ(Describe(field->htmlElements()),
              (std::vector<std::string>{"T[]hi ", "I ui://emoji00f0", "T[]!", "I ui://emoji01f1", "T[]\U0001F602"}));
    // The size given to the table entry reaches the element as an attribute.
    EXPECT_EQ(field->htmlElements()[3].GetAttribute("width"), "20");
    // A picture inherits the format of the place where its character stood, here inside <b>.
    EXPECT_EQ(field->htmlElements()[3].format.bold, true);
    // Pictures leave no character in the parsed text but still count as glyphs: five characters
    // and two pictures make the same 7 as before.
    EXPECT_EQ(field->parsedText(), "hi !\U0001F602");
    EXPECT_EQ(field->glyphCount(), 7);

    // With this on, the text passes through the bracket parser first and the HTML parser second:
    // "[b]a[/b]" becomes "<b>a</b>" and then one bold run.
    field->set_ubbEnabled(true);
    field->set_text("[b]a[/b]");
    EXPECT_EQ(Describe(field->htmlElements()), (std::vector<std::string>{"T[b]a"}));
    field->Dispose();
}

TEST_F(TextTest, InputReplacesTheSelection) {
    struct Case {
        const char* name;
        const char* text;
        int start, length;  // -1: caret only, at `length`
        const char* insert;
        const char* result;
        int caret;
    };
    // Positions count characters, not bytes, and the caret ends at the start plus the inserted
    // characters. In "añb" the selection (1, 1) covers the two-byte ñ, and the four-byte emoji
    // that replaces it moves the caret by one, to 2.
    const Case cases[] = {
        {"replace a middle selection", "hello", 1, 3, "EY", "hEYo", 3},
        {"insert at the caret", "hello", -1, 5, "!", "hello!", 6},
        {"multi-byte characters count once", "añb", 1, 1, "\U0001F602", "a\U0001F602b", 2},
        {"selection past the end is clamped", "abc", 2, 10, "Z", "abZ", 3},
        {"empty replacement deletes", "abc", 0, 2, "", "c", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* input = new GTextInput();
        input->set_text(c.text);
        int changes = 0;
        // Subscribed after set_text so that only the replacement is counted. One event is expected
        // in each case, including the one that merely deletes.
        input->onChanged.Add([&](EventContext&) { ++changes; });
        if (c.start < 0) input->set_caretPosition(c.length);
        else input->SetSelection(c.start, c.length);
        input->ReplaceSelection(c.insert);
        EXPECT_EQ(input->text(), c.result);
        EXPECT_EQ(input->caretPosition(), c.caret);
        EXPECT_EQ(input->selectionLength(), 0);
        EXPECT_EQ(changes, 1);
        input->Dispose();
    }
}

TEST_F(TextTest, TypingPrintsOneCharacterAtATime) {
    auto* field = new GRichTextField();
    // The table is in place before the text, which gives four glyphs: a, ñ, the picture and z.
    field->set_emojies({{0x1F600, Emoji("ui://e")}});
    field->set_text("<b>añ</b>\U0001F600z");
    TypingEffect typing(field);
    // Start hides the whole text, and each Print then uncovers one glyph.
    ASSERT_TRUE(typing.Start());
    EXPECT_EQ(field->visibleText(), "");
    std::vector<std::string> shown;
    std::vector<bool> more;
    for (int i = 0; i < 4; ++i) {
        // The result tells whether glyphs remain after this call, so the fourth Print both shows
        // 'z' and returns false.
        more.push_back(typing.Print());
        shown.push_back(field->visibleText());
    }
    // The picture is one glyph with no text.
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "añ", "añ", "añz"}));
    EXPECT_EQ(more, (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(typing.started());
    // -1 means no limit: once the effect has finished, the field shows its full text again.
    EXPECT_EQ(field->visibleGlyphs(), -1);
    EXPECT_FALSE(typing.Print());

    // With no glyph to uncover, Start refuses.
    field->set_text("");
    EXPECT_FALSE(typing.Start());
    field->Dispose();
    EXPECT_FALSE(typing.Start());  // the field is gone
}

TEST_F(TextTest, PrintAllRunsWithTheFramesAndCancelKeepsWhatIsShown) {
    auto* field = new GTextField();
    field->set_text("abcdef");
    {
        // The block bounds the effect's lifetime, so that it is destroyed further down while a
        // PrintAll is still under way.
        TypingEffect typing(field);
        typing.Start();
        typing.PrintAll(0.05f);  // frames are 1/30 s: one character per frame or two
        // Characters fall due at 0.05 s and 0.10 s, so three frames show two of them.
        harness.Step(3);         // 0.1 s
        EXPECT_EQ(field->visibleText(), "ab");
        // Cancel stops the printing without revealing the rest; ten more frames leave "ab" as it
        // is.
        typing.Cancel();
        harness.Step(10);
        EXPECT_EQ(field->visibleText(), "ab");

        // Starting again hides everything and begins from the first glyph, not from where the
        // cancelled run stopped.
        typing.Start();
        typing.PrintAll(0.0f);  // no interval: everything in the next frame
        harness.Step();
        EXPECT_EQ(field->visibleText(), "abcdef");
        EXPECT_FALSE(typing.started());

        typing.Start();
        typing.PrintAll(0.05f);
    }
    // The effect went while printing: nothing runs on after it.
    harness.Step(5);
    // The third Start had hidden the text, and destroying the effect neither reveals it nor lets
    // printing continue.
    EXPECT_EQ(field->visibleText(), "");
    field->Dispose();
}

}  // namespace
