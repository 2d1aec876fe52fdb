#include "engine/input/ReplayInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

std::shared_ptr<ReplayInput> ReplayInput::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the input file " + path;
        return nullptr;
    }
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = "the input file " + path + " is larger than 1 MiB";
        return nullptr;
    }
    return Parse(text, error);
}

std::shared_ptr<ReplayInput> ReplayInput::Parse(const std::string& text, std::string& error) {
    auto replay = std::shared_ptr<ReplayInput>(new ReplayInput());
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
        std::istringstream words(line);
        Event e{};
        std::string kind;
        auto bad = [&](const char* why) {
            error = "input line " + std::to_string(number) + ": " + why;
            return nullptr;
        };
        if (!(words >> e.frame >> kind) || e.frame < 1) return bad("needs a frame number from 1 and an event");
        bool point = false;
        if (kind == "touch-begin") e.kind = Kind::TouchBegin, point = true;
        else if (kind == "touch-move") e.kind = Kind::TouchMove, point = true;
        else if (kind == "touch-end") e.kind = Kind::TouchEnd;
        else if (kind == "mouse") e.kind = Kind::Mouse;
        else if (kind == "mouse-down") e.kind = Kind::MouseDown;
        else if (kind == "mouse-up") e.kind = Kind::MouseUp;
        else return bad("unknown event");
        if (e.kind != Kind::Mouse && (!(words >> e.id) || e.id < 0 || e.id > 31)) return bad("needs a finger or button from 0 to 31");
        if (point || e.kind == Kind::Mouse) {
            if (!(words >> e.at.x >> e.at.y) || !std::isfinite(e.at.x) || !std::isfinite(e.at.y)) return bad("needs x and y");
        }
        std::string rest;
        if (words >> rest) return bad("has more than its event");
        if (replay->m_events.size() >= kMaxEvents) return bad("too many events");
        replay->m_events.push_back(e);
    }
    std::stable_sort(replay->m_events.begin(), replay->m_events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return replay;
}

void ReplayInput::ReadFrame(InputFrame& frame) {
    ++m_frame;
    for (; m_next < m_events.size() && m_events[m_next].frame <= m_frame; ++m_next) {
        const Event& e = m_events[m_next];
        switch (e.kind) {
            case Kind::TouchBegin: m_input.BeginTouch(e.at, e.id); break;
            case Kind::TouchMove: m_input.MoveTouch(e.id, e.at); break;
            case Kind::TouchEnd: m_input.EndTouch(e.id); break;
            case Kind::Mouse: m_input.SetMousePosition(Vector3(e.at.x, e.at.y, 0.0f)); break;
            case Kind::MouseDown: m_input.PressMouseButton(e.id); break;
            case Kind::MouseUp: m_input.ReleaseMouseButton(e.id); break;
        }
    }
    m_input.ReadFrame(frame);
}

}  // namespace engine
