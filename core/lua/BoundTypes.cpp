/*
 * Builds the Markdown text that lists the classes bound for scripts. A fresh script state receives
 * the same registrations as the game's, the bound classes are read back from it, and each is
 * sorted into the first package whose test accepts it. The text then gives a count per package,
 * followed by one section per package with its classes and members. Packages without classes are
 * left out of both passes, so the counts and the sections match.
 */
#include "core/lua/BoundTypes.h"

#include "core/lua/LuaManager.h"
#include "engine/base/Format.h"
#include "engine/lua/BindingInfo.h"
#include "engine/lua/State.h"

#include <map>
#include <string_view>
#include <vector>

namespace zirvel {

namespace {

using engine::lua::BoundClassInfo;
using engine::lua::BoundMemberInfo;

// Cutting the view stops at its end, so a string shorter than the prefix simply compares unequal,
// and no length check is needed.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The packages in the order the document lists them; a class goes to the first whose test holds
// (a class the game implements under a base-library or runtime name belongs to that package).
struct Package {
    const char* title;
    bool (*holds)(const BoundClassInfo&);
};

// The order decides where overlapping tests send a class. A C++ type under "engine::gui::" also
// starts with "engine::", so the UI entry has to stand before the engine one. The last entry
// accepts everything, so no class is dropped.
const Package kPackages[] = {
    {"Application framework (Vantrel)", [](const BoundClassInfo& c) { return StartsWith(c.name, "Vantrel."); }},
    {"Base library", [](const BoundClassInfo& c) { return StartsWith(c.name, "System."); }},
    {"Script runtime",
     [](const BoundClassInfo& c) {
         return StartsWith(c.name, "LuaInterface.") || StartsWith(c.cppType, "engine::lua::");
     }},
    {"Game classes (Zirvel)",
     [](const BoundClassInfo& c) { return StartsWith(c.name, "Zirvel.") || StartsWith(c.cppType, "zirvel::"); }},
    {"Virtual cameras",
     [](const BoundClassInfo& c) {
         return StartsWith(c.name, "Cinemachine") || c.cppType.find("Cinemachine") != std::string::npos;
     }},
    {"2D skeleton",
     [](const BoundClassInfo& c) {
         return StartsWith(c.name, "Spine") || c.cppType.find("SkeletonAnimation") != std::string::npos;
     }},
    {"Web view", [](const BoundClassInfo& c) { return c.name.find("WebView") != std::string::npos; }},
    {"UI framework",
     [](const BoundClassInfo& c) { return StartsWith(c.name, "GuiKit.") || StartsWith(c.cppType, "engine::gui::"); }},
    {"Engine", [](const BoundClassInfo& c) { return StartsWith(c.cppType, "engine::"); }},
    {"Other", [](const BoundClassInfo&) { return true; }},
};

std::string MemberLine(const BoundMemberInfo& m) {
    using K = BoundMemberInfo::Kind;
    // A single form is not worth a note and gives an empty string; three overloads give " (3
    // forms)".
    auto forms = [&] { return m.overloads > 1 ? engine::Format(" ({0} forms)", m.overloads) : std::string(); };
    auto access = [&] {
        if (m.read && m.write) return std::string(" (read, write)");
        return std::string(m.read ? " (read)" : " (write)");
    };
    switch (m.kind) {
        case K::Constructor: return "- constructor `" + m.name + "`" + forms();
        case K::Method: return "- method `" + m.name + "`" + forms();
        case K::Property: return "- property `" + m.name + "`" + access();
        case K::Static: return "- static `" + m.name + "`" + forms();
        case K::StaticProperty: return "- static property `" + m.name + "`" + access();
        // Constants are the one kind that prints a value; properties print their access and the
        // others their number of forms.
        case K::Constant: return "- constant `" + m.name + "` = " + engine::Format("{0}", m.value);
    }
    return "";
}

}  // namespace

std::string BoundTypesDocument() {
    // The state lives only for this call, so the document can be made without a booted game.
    engine::lua::State state;
    LuaManager::RegisterBindings(state);
    std::vector<BoundClassInfo> classes = engine::lua::DescribeBoundClasses(state);

    constexpr size_t kCount = sizeof(kPackages) / sizeof(kPackages[0]);
    // The groups hold pointers into `classes`, so that vector must not grow or be reordered while
    // they are in use.
    std::vector<const BoundClassInfo*> grouped[kCount];
    for (const BoundClassInfo& c : classes) {
        for (size_t i = 0; i < kCount; ++i) {
            if (kPackages[i].holds(c)) {
                grouped[i].push_back(&c);
                // Stopping at the first match puts each class in exactly one group; without it the
                // final catch-all would list every class a second time.
                break;
            }
        }
    }

    std::string out;
    out += "# Types bound for the scripts\n\n";
    out += "Every class the game's scripts see, by package, with the members each class declares itself\n";
    out += "(members of its base are reached through the base). Made from the registrations; after changing\n";
    out += "a binding run `make bound-types` to write this file again.\n\n";
    for (size_t i = 0; i < kCount; ++i) {
        if (grouped[i].empty()) continue;
        out += engine::Format("- {0}: {1} types\n", kPackages[i].title, static_cast<int>(grouped[i].size()));
    }
    for (size_t i = 0; i < kCount; ++i) {
        if (grouped[i].empty()) continue;
        out += engine::Format("\n## {0} ({1} types)\n", kPackages[i].title, static_cast<int>(grouped[i].size()));
        for (const BoundClassInfo* c : grouped[i]) {
            out += "\n### `" + c->name + "`";
            if (!c->base.empty()) out += " : `" + c->base + "`";
            out += "\n\n";
            out += "C++ `" + c->cppType + "`, " + (c->isObject ? "engine object (weak handle)" : "value") + "\n";
            if (!c->members.empty()) out += "\n";
            // Only the class's own members are printed; the base is named in the heading instead.
            for (const BoundMemberInfo& m : c->members) out += MemberLine(m) + "\n";
        }
    }
    return out;
}

}  // namespace zirvel
