#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"

namespace uitest {

inline void ExpectNear(engine::Vector2 a, engine::Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A UI object under `parent` with a fixed-size rectangle centred on the parent.
inline engine::ui::RectTransform* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 anchored,
                                        engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    engine::ui::RectTransform* rt = engine::ui::RectTransform::Of(go);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(anchored);
    return rt;
}

inline engine::ui::Canvas* OverlayCanvas(const std::string& name = "Canvas") {
    engine::GameObject* go = engine::GameObject::Create(name);
    return go->AddComponent<engine::ui::Canvas>();
}

}  // namespace uitest
