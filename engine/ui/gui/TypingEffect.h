#pragma once

#include "engine/base/Object.h"
#include "engine/ui/gui/GTextField.h"

namespace engine::gui {

// Prints a text field's characters one by one: Start hides them, each Print shows one more,
// PrintAll shows one every `interval` seconds of game time until all are shown. Cancel stops
// where the printing is.
class TypingEffect {
public:
    explicit TypingEffect(GTextField* textField);
    virtual ~TypingEffect();
    TypingEffect(const TypingEffect&) = delete;
    TypingEffect& operator=(const TypingEffect&) = delete;

    GTextField* textField() const { return _textField.get(); }
    // Saves what the field shows and hides every character; false when there is nothing to
    // print (no field, or an empty text).
    bool Start();
    // Shows the next character; false once all are shown (the effect then ends).
    bool Print();
    // Prints the rest, one character every `interval` seconds.
    void PrintAll(float interval);
    // Stops printing; what is shown stays.
    void Cancel();
    bool started() const { return _started; }
    int printedCount() const { return _printIndex; }

protected:
    // Whether Start saved the field's drawing state, and putting it back (the whole text shows).
    bool hasSavedVertices() const { return _saved; }
    void RestoreSavedVertices();

    Ref<GTextField> _textField;
    bool _started = false;
    int _printIndex = 0;

private:
    void StopTimer();
    int _glyphs = 0;
    int _savedVisible = -1;
    bool _saved = false;
    int _hook = 0;
    float _interval = 0.0f;
    float _elapsed = 0.0f;
};

}  // namespace engine::gui
