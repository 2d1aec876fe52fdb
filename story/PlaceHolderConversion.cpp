/*
 * Keeps one ordered table of placeholders and their replacements, shared by its static methods,
 * and fills it from the scripts. Init clears the table, asks for the player's names and then the
 * hero names through Texts, and stops at the first short answer. Convert applies the entries one
 * after another to a copy of the line, so their order matters.
 */
#include "story/PlaceHolderConversion.h"

#include "core/base/GameDebug.h"
#include "engine/scene/Engine.h"
#include "story/DialogueManager.h"

namespace zirvel {

namespace {

engine::OrderedMap<std::string, std::string>& Table() {
    static engine::OrderedMap<std::string, std::string> table;
    // Registered once, when the table is first used, so an engine reset empties it.
    static const bool registered = (engine::Engine::AddResetHandler([] { table.clear(); }), true);
    (void)registered;
    return table;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty text is found at every position, and the loop would never end.
    if (from.empty()) return;
    // The search goes on after the inserted text: replacing "a" by "aa" turns "a" into "aa" and
    // stops.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The first `count` results of a script function as texts; empty (with an error) when the
// function is missing or answers fewer texts.
std::vector<std::string> Texts(const char* function, size_t count) {
    auto result = DialogueManager::CallLua(function, {});
    std::vector<std::string> texts;
    if (result) {
        for (size_t i = 0; i < result->size() && texts.size() < count; ++i) {
            // A value of another type ends the list even if texts follow: a text, a number and a
            // text count as one.
            if ((*result)[i].type() != engine::lua::Value::Type::String) break;
            texts.push_back((*result)[i].AsString());
        }
    }
    if (texts.size() < count) {
        GameDebug::LogError(std::string("DialogueSystemInitFormZirvel.Init: ") + function + " did not answer " +
                            std::to_string(count) + " texts");
        // A partial answer is dropped, so callers only need to check for empty.
        texts.clear();
    }
    return texts;
}

}  // namespace

void PlaceHolderConversion::AddConversionMap(const std::string& from, const std::string& to) { Table()[from] = to; }
void PlaceHolderConversion::Clear() { Table().clear(); }
size_t PlaceHolderConversion::size() { return Table().size(); }

std::optional<std::string> PlaceHolderConversion::Find(const std::string& from) {
    auto& table = Table();
    auto it = table.find(from);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::string PlaceHolderConversion::Convert(const std::string& input) {
    std::string text = input;
    for (const auto& [from, to] : Table()) ReplaceAll(text, from, to);
    return text;
}

bool DialogueSystemInitFormZirvel::Init() {
    PlaceHolderConversion::Clear();
    std::vector<std::string> names = Texts("ApiUtils.GetPlaceHolderName", 2);
    if (names.empty()) return false;
    PlaceHolderConversion::AddConversionMap("#name#", names[0]);
    PlaceHolderConversion::AddConversionMap("#nickname#", names[1]);
    PlaceHolderConversion::AddConversionMap("Player", names[0]);
    std::vector<std::string> heroes = Texts("ApiUtils.GetHeroName", 4);
    // A failure here leaves the three player entries in the table.
    if (heroes.empty()) return false;
    const char* ids[] = {"21000", "22000", "23000", "24000"};
    for (size_t i = 0; i < 4; ++i) PlaceHolderConversion::AddConversionMap(ids[i], heroes[i]);
    return true;
}

}  // namespace zirvel
