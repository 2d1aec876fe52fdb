#pragma once

#include "engine/ui/gui/GTextField.h"
#include "engine/ui/gui/TypingEffect.h"

namespace zirvel {

// The framework's typing effect with a cancel that can show the whole text at once.
class ExTypingEffect : public engine::gui::TypingEffect {
public:
    explicit ExTypingEffect(engine::gui::GTextField* textField) : TypingEffect(textField) {}

    // Stops typing; with needReset the text field shows everything it showed before typing.
    void Cancel(bool needReset);
    // Typing has started and not ended.
    bool IsTyping() const { return started(); }
};

}  // namespace zirvel
