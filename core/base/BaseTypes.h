#pragma once

namespace zirvel {

// Registers the stand-alone components of the shared base that content may place: the
// keep-alive marker, the resolution switch, the command executor and the build-strip marker.
void RegisterBaseTypes();

}  // namespace zirvel
