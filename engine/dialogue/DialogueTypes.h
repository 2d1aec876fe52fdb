#pragma once

namespace engine {

// Makes the dialogue package's component types known to the type registry. Any number of
// calls; the first one counts.
void RegisterDialogueTypes();

}  // namespace engine
