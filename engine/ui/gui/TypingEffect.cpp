/*
 * Reveals a text field glyph by glyph by raising its visible glyph count. Start hides the text and
 * arms the effect, Print does one step, and PrintAll drives Print from a per-frame hook. Print and
 * PrintAll do nothing until Start has succeeded.
 */
#include "engine/ui/gui/TypingEffect.h"

#include "engine/base/Time.h"
#include "engine/scene/Engine.h"

namespace engine::gui {

TypingEffect::TypingEffect(GTextField* textField) : _textField(textField) {}

// The hook captures this, so it must not outlive the effect.
TypingEffect::~TypingEffect() { StopTimer(); }

bool TypingEffect::Start() {
    Cancel();
    GTextField* tf = _textField.get();
    if (!tf) return false;
    _glyphs = tf->glyphCount();
    if (_glyphs == 0) return false;
    _savedVisible = tf->visibleGlyphs();
    _saved = true;
    tf->set_visibleGlyphs(0);
    _printIndex = 0;
    _started = true;
    return true;
}

bool TypingEffect::Print() {
    if (!_started) return false;
    GTextField* tf = _textField.get();
    if (!tf || _printIndex >= _glyphs) {
        Cancel();
        return false;
    }
    ++_printIndex;
    // The last step passes -1, not the count: 3 glyphs give 1, 2, -1.
    tf->set_visibleGlyphs(_printIndex == _glyphs ? -1 : _printIndex);
    if (_printIndex >= _glyphs) {
        Cancel();
        return false;
    }
    return true;
}

void TypingEffect::PrintAll(float interval) {
    if (!_started) return;
    StopTimer();
    _interval = interval;
    _elapsed = 0.0f;
    // Runs with the UI's tweens and timers, once per frame.
    _hook = Engine::AddHook(EnginePhase::Animation, [this] {
        _elapsed += Time::deltaTime();
        // A long frame prints several glyphs: 0.25 elapsed at interval 0.1 prints two and carries
        // 0.05 over.
        while (_started && _elapsed >= _interval) {
            _elapsed -= _interval;
            if (!Print()) break;
            if (_interval <= 0.0f) continue;
        }
    });
}

void TypingEffect::Cancel() {
    StopTimer();
    _started = false;
}

void TypingEffect::RestoreSavedVertices() {
    if (!_saved) return;
    if (GTextField* tf = _textField.get()) tf->set_visibleGlyphs(_savedVisible);
}

void TypingEffect::StopTimer() {
    if (_hook) Engine::RemoveHook(_hook);
    _hook = 0;
}

}  // namespace engine::gui
