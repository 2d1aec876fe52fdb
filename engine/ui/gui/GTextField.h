#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/gui/GObject.h"

namespace engine::gui {

// A plain text. The characters it shows can be limited to the first N (the typing effect).
class GTextField : public GObject {
public:
    GTextField() : GTextField(ObjectType::Text) {}

    const std::string& text() const { return m_text; }
    virtual void set_text(const std::string& text);
    // The characters drawn: the text itself here; rich text strips its markup.
    const std::string& parsedText() const { return m_parsed; }
    const std::string& font() const { return m_font; }
    void set_font(std::string font) { m_font = std::move(font); }
    int fontSize() const { return m_fontSize; }
    void set_fontSize(int size) { m_fontSize = size; }
    Color color() const { return m_color; }
    void set_color(Color c) { m_color = c; }
    // Whether the text is read as bracketed markup ([b], [color=...], [img] ...).
    bool ubbEnabled() const { return m_ubb; }
    void set_ubbEnabled(bool on) { m_ubb = on; }

    // Drawn units of the text: its characters (rich text counts each picture as one).
    virtual int glyphCount() const;
    // How many glyphs are drawn from the start; -1 draws all.
    int visibleGlyphs() const { return m_visibleGlyphs; }
    void set_visibleGlyphs(int n) { m_visibleGlyphs = n < 0 ? -1 : n; }
    // The characters drawn now.
    virtual std::string visibleText() const;

    void Setup(const nlohmann::ordered_json& desc) override;

protected:
    explicit GTextField(ObjectType type) : GObject(type, std::make_unique<DisplayObject>()) {}
    void set_parsedText(std::string parsed) { m_parsed = std::move(parsed); }

private:
    std::string m_text;
    std::string m_parsed;
    std::string m_font;
    int m_fontSize = 12;
    Color m_color{0, 0, 0, 1};
    bool m_ubb = false;
    int m_visibleGlyphs = -1;
};

}  // namespace engine::gui
