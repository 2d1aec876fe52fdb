/*
 * Runs playable assets through the engine's own ReadTimeline and turns any problem it collects
 * into a refusal with one line of text.
 */
#include "pack/TimelineCheck.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/timeline/TimelineReader.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/vcam/VcamTypes.h"

namespace zirvel::pack {

bool CheckTimeline(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                   std::string& error) {
    if (kind != engine::BundleAssetKind::Playable) return true;
    engine::Json doc = engine::Json::parse(data.begin(), data.end(), nullptr, false);
    if (doc.is_discarded()) return true;  // the import has refused it already
    // Both registrations must come before ReadTimeline, which judges tracks and clips by the
    // registered types.
    engine::RegisterTimelineTypes();
    engine::RegisterVcamTypes();
    std::vector<std::string> problems;
    engine::ReadTimeline(doc, nullptr, nullptr, problems);
    if (problems.empty()) return true;
    // Three problems give the first one's text followed by " (and 2 more)".
    error = displayPath + ": " + problems.front();
    if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more)";
    return false;
}

}  // namespace zirvel::pack
