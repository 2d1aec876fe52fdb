#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The render subsystem's content types (shadows, cameras, effects, the render manager), the
// resources subsystem's and the engine's render types first.
void RegisterRenderGameTypes();
// The scripts' view: Zirvel.RenderManager, Zirvel.ImageEffects, Zirvel.ShadowObject and the
// engine's RenderTexture and RenderTextureDescriptor.
void BindRender(engine::lua::State& state);

}  // namespace zirvel
