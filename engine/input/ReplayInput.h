#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"

namespace engine {

// Plays a recorded input file, frame by frame. One event a line, "<frame> <event> <values>":
//   touch-begin <finger> <x> <y>   touch-move <finger> <x> <y>   touch-end <finger>
//   mouse <x> <y>   mouse-down <button>   mouse-up <button>
// Frames count the frames read from the start (the first is 1); a frame's events apply in file
// order. Blank lines and lines starting with '#' are skipped.
class ReplayInput : public InputSource {
public:
    static constexpr size_t kMaxBytes = 1 << 20;
    static constexpr size_t kMaxEvents = 100000;

    // Null with `error` set (naming the line) when the file cannot be read or holds a bad line.
    static std::shared_ptr<ReplayInput> Load(const std::string& path, std::string& error);
    static std::shared_ptr<ReplayInput> Parse(const std::string& text, std::string& error);

    void ReadFrame(InputFrame& frame) override;
    size_t eventCount() const { return m_events.size(); }

private:
    enum class Kind { TouchBegin, TouchMove, TouchEnd, Mouse, MouseDown, MouseUp };
    struct Event {
        long long frame;
        Kind kind;
        int id;
        Vector2 at;
    };
    std::vector<Event> m_events;  // by frame, file order kept within a frame
    size_t m_next = 0;
    long long m_frame = 0;
    ScriptedInput m_input;
};

}  // namespace engine
