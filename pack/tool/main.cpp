#include "actor/SkillSequenceConfigItem.h"
#include "pack/AssetChecks.h"
#include "pack/PackCommand.h"
#include "story/StoryTypes.h"

#include <iostream>

int main(int argc, char** argv) {
    // The game's types, so that its timelines (game tracks and clips) and configuration assets
    // are checked as the game reads them.
    zirvel::RegisterStoryTypes();
    zirvel::pack::AddAssetCheck([](engine::BundleAssetKind kind, const std::string& displayPath,
                                   const std::vector<uint8_t>& data, std::string& error) {
        if (kind != engine::BundleAssetKind::DataAsset) return true;
        engine::Json doc = engine::Json::parse(data.begin(), data.end(), nullptr, false);
        if (doc.is_discarded()) return true;  // the import has refused it already
        std::vector<std::string> problems;
        if (zirvel::CheckSkillConfigJson(doc, displayPath, problems)) return true;
        error = problems.front();
        if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more)";
        return false;
    });
    std::vector<std::string> args(argv + 1, argv + argc);
    return zirvel::pack::RunPackCommand(args, std::cout, std::cerr);
}
