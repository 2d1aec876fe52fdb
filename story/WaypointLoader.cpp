/*
 * Looks a way-point up by exact name; of several children with the same name the first wins.
 */
#include "story/WaypointLoader.h"

namespace zirvel {

engine::Transform* WaypointLoader::FindWaypoint(const std::string& pointName) const {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        if (t->GetChild(i)->name() == pointName) return t->GetChild(i);
    }
    return nullptr;
}

}  // namespace zirvel
