#pragma once

#include <optional>
#include <string>

#include "engine/base/OrderedMap.h"

namespace zirvel {

// The dialogue placeholder table: texts in the conversation databases ("#name#", hero ids)
// replaced by the player's own names when a line is shown.
class PlaceHolderConversion {
public:
    // Sets the replacement of `from` (a new entry keeps its place at the end).
    static void AddConversionMap(const std::string& from, const std::string& to);
    static void Clear();
    // Every placeholder replaced in table order; a replacement holding a later placeholder is
    // replaced again.
    static std::string Convert(const std::string& input);
    static std::optional<std::string> Find(const std::string& from);
    static size_t size();
};

// Fills the placeholder table from the scripts.
class DialogueSystemInitFormZirvel {
public:
    // Clears the table, then "#name#", "#nickname#" and "Player" from
    // "ApiUtils.GetPlaceHolderName" and "21000" to "24000" from "ApiUtils.GetHeroName". A
    // function that is missing or answers too few texts stops the fill with an error.
    static bool Init();
};

}  // namespace zirvel
