// The checked-in document of the script-bound types is the one the registrations make now.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/lua/BoundTypes.h"

namespace {

TEST(BoundTypesDocTest, CheckedInDocumentMatchesTheRegistrations) {
    std::ifstream in(zirvel::kBoundTypesPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string made = zirvel::BoundTypesDocument();
    if (text.str() == made) return;
    // Name the first line that differs, so the failure says what changed.
    std::istringstream a(text.str()), b(made);
    std::string la, lb;
    int line = 0;
    while (true) {
        ++line;
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb) break;
        if (!ha || !hb || la != lb) break;
    }
    ADD_FAILURE() << zirvel::kBoundTypesPath << " is not what the bindings make (first difference at line " << line
                  << ":\n  file: " << la << "\n  made: " << lb
                  << ")\nRegenerate it with: make bound-types";
}

TEST(BoundTypesDocTest, DocumentIsTheSameOnEveryRun) { EXPECT_EQ(zirvel::BoundTypesDocument(), zirvel::BoundTypesDocument()); }

}  // namespace
