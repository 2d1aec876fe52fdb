/*
 * Holds a text beside the characters drawn from it, which are the same for a plain text, and
 * counts and cuts them by code point, so a limit never splits a UTF-8 sequence.
 */
#include "engine/ui/gui/GTextField.h"

#include <nlohmann/json.hpp>

#include "engine/ui/gui/internal/TextUtil.h"

namespace engine::gui {

void GTextField::set_text(const std::string& text) {
    m_text = text;
    m_parsed = text;
}

int GTextField::glyphCount() const { return static_cast<int>(DecodeUtf8(m_parsed).size()); }

std::string GTextField::visibleText() const {
    if (m_visibleGlyphs < 0) return m_parsed;
    const std::u32string all = DecodeUtf8(m_parsed);
    // A limit beyond the end gives the whole text, as substr shortens the count.
    return EncodeUtf8(std::u32string_view(all).substr(0, static_cast<size_t>(m_visibleGlyphs)));
}

void GTextField::Setup(const nlohmann::ordered_json& desc) {
    GObject::Setup(desc);
    if (auto it = desc.find("font"); it != desc.end() && it->is_string()) m_font = it->get<std::string>();
    if (auto it = desc.find("fontSize"); it != desc.end() && it->is_number_integer()) m_fontSize = it->get<int>();
    if (auto it = desc.find("color"); it != desc.end() && it->is_array() && it->size() == 4)
        m_color = Color((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>());
    if (auto it = desc.find("ubb"); it != desc.end() && it->is_boolean()) m_ubb = it->get<bool>();
    // Read after the markup flag, because set_text is virtual and an override may parse the text
    // at once.
    if (auto it = desc.find("text"); it != desc.end() && it->is_string()) set_text(it->get<std::string>());
}

}  // namespace engine::gui
