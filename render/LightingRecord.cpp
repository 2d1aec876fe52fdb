/*
 * Carries ambient lighting between the engine's global render settings, pooled records and the
 * lighting stack. A component pushes a record of its own values when enabled, and pops and
 * disposes of it when disabled.
 */
#include "render/LightingRecord.h"

namespace zirvel {

void LightingRecordData::CaptureRenderSettings() {
    ambientMode = engine::RenderSettings::ambientMode;
    skyBox = engine::RenderSettings::skybox;
    reflectionMode = engine::RenderSettings::defaultReflectionMode;
    reflectionCube = engine::RenderSettings::customReflection;
    ambientLight = engine::RenderSettings::ambientLight;
}

void LightingRecordData::ApplyToRenderSettings() const {
    engine::RenderSettings::ambientMode = ambientMode;
    engine::RenderSettings::skybox = skyBox;
    engine::RenderSettings::ambientLight = ambientLight;
    engine::RenderSettings::defaultReflectionMode = reflectionMode;
    engine::RenderSettings::customReflection = reflectionCube;
}

void LightingRecord::OnEnable() {
    if (!recordData) {
        // The pool hands the record over filled with the current render settings; the five
        // assignments below replace all of them with this component's values.
        recordData = ObjectPool<LightingRecordData>::GetObject();
        recordData->ambientMode = ambientMode;
        recordData->skyBox = skyBox;
        recordData->ambientLight = ambientLight;
        recordData->reflectionMode = reflectionMode;
        recordData->reflectionCube = reflectionCube;
    }
    if (LightingStack::push) LightingStack::push(recordData);
}

void LightingRecord::OnDisable() {
    if (!recordData) return;
    // The pop comes first, while the record still holds its values: returning it to the pool drops
    // its sky box and reflection texture.
    if (LightingStack::pop) LightingStack::pop(recordData);
    recordData->Dispose();
    recordData = nullptr;
}

}  // namespace zirvel
