/*
 * Checks the vertical text label on a real canvas and the manager that hands such labels out from
 * a pool. The first test compares the label's mesh before and after it is turned vertical. The
 * manager tests build a game root with one placed label, then show and release texts while
 * watching which pool entry is used. The manager is obtained through Instance, which returns null
 * when there is no game root.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/root/GameZirvel.h"
#include "core/ui/TextPro.h"
#include "core/ui/TextProManager.h"
#include "engine/assets/AudioClip.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/gui/FontManager.h"
#include "testkit/GameHarness.h"

namespace {

using engine::GameObject;
using zirvel::TextPro;
using zirvel::TextProManager;

TEST(TextProTest, VerticalLabelMovesItsQuadsIntoColumns) {
    testkit::GameHarness harness;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* go = GameObject::Create("label", canvas->transform());
    engine::ui::RectTransform::Of(go)->set_sizeDelta({200, 200});
    auto* label = go->AddComponent<TextPro>();
    label->set_fontSize(20);
    label->set_text("ab\ncd");
    // This has to be a copy: turning the label vertical moves the vertices of its mesh.
    const auto horizontal = label->mesh().vertices();
    label->set_vertical(true);
    const auto& v = label->mesh().vertices();
    ASSERT_EQ(v.size(), horizontal.size());
    // Half the rectangle less half the font size: 200 / 2 - 20 / 2 = 90, for both axes.
    EXPECT_FLOAT_EQ(label->xOffset, 90.0f);
    EXPECT_FLOAT_EQ(label->yOffset, 90.0f);
    // The middle of a quad is the mean of two opposite corners, so the glyph's size does not
    // matter.
    const auto mid = [&](size_t c) { return (v[c * 4].position + v[c * 4 + 2].position) * 0.5f; };
    // Line 0 ("ab\n") is the right-most column; line 1 ("cd") the next one left.
    EXPECT_FLOAT_EQ(mid(0).x, 90.0f);
    // One character down is one font size lower: 90 - 20 = 70. The line break takes up quad 2, so
    // "c" is quad 3 and "d" quad 4.
    EXPECT_FLOAT_EQ(mid(1).y, 70.0f);
    EXPECT_FLOAT_EQ(mid(3).x, 70.0f);
    EXPECT_FLOAT_EQ(mid(3).y, 90.0f);
    EXPECT_FLOAT_EQ(mid(4).y, 70.0f);
    label->set_vertical(false);
    EXPECT_EQ(label->mesh().vertices()[0].position, horizontal[0].position);
}

TEST(TextProTest, ManagerNeedsTheGameRoot) {
    testkit::GameHarness harness;
    EXPECT_EQ(TextProManager::Instance(), nullptr);
    EXPECT_FALSE(harness.log().Contains("TextProManager initialized"));
}

class TextProManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* rootGo = GameObject::Create("GameZirvel");
        // The root stays inactive until the canvas and labels are below it, so its components wake
        // with the whole tree present.
        rootGo->SetActive(false);
        rootGo->AddComponent<zirvel::GameZirvel>();
        canvas = GameObject::Create("Canvas", rootGo->transform());
        canvas->AddComponent<engine::ui::Canvas>();
        placed = GameObject::Create("placed", canvas->transform());
        placed->AddComponent<TextPro>();
        // Has no TextPro, so it must not end up in the pool, whose size is expected to be 1.
        GameObject::Create("other", canvas->transform());
        rootGo->SetActive(true);
    }
    testkit::GameHarness harness;
    GameObject* canvas = nullptr;
    GameObject* placed = nullptr;
};

TEST_F(TextProManagerTest, PoolsPlacedLabelsAndMakesMoreWhenNeeded) {
    // Registered before the manager is first asked for, since setting up the pool already gives
    // this font to the placed label.
    auto* kaiti = engine::Asset::Create<engine::Font>("KaiTi", std::vector<uint8_t>{1, 2, 3});
    engine::gui::FontManager::RegisterFont("KaiTi", kaiti);
    TextProManager* m = TextProManager::Instance();
    ASSERT_NE(m, nullptr) << harness.log().Dump();
    // A second call returns the same manager and does not initialize it again, hence the single
    // log entry.
    EXPECT_EQ(TextProManager::Instance(), m);
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "TextProManager initialized"), 1u);
    ASSERT_EQ(m->listpool().size(), 1u);
    EXPECT_EQ(placed->layer(), 5);
    EXPECT_FALSE(placed->activeSelf());
    EXPECT_EQ(placed->GetComponent<TextPro>()->font(), kaiti);

    m->ShowText("first", {40, 120}, {10, 20, 0}, 24, 1.2f, engine::Color::red);
    EXPECT_EQ(m->nowTex(), placed->GetComponent<TextPro>());
    EXPECT_TRUE(placed->activeSelf());
    TextPro* first = m->nowTex();
    EXPECT_TRUE(first->m_Virtical);
    EXPECT_EQ(first->text(), "first");
    EXPECT_EQ(first->fontSize(), 24);
    EXPECT_FLOAT_EQ(first->lineSpacing(), 1.2f);
    // The position is passed as three coordinates; x and y become the anchored position.
    EXPECT_EQ(engine::ui::RectTransform::Of(placed)->anchoredPosition(), engine::Vector2(10, 20));
    EXPECT_EQ(engine::ui::RectTransform::Of(placed)->sizeDelta(), engine::Vector2(40, 120));

    m->ShowText("second", {40, 120}, {30, 20, 0}, 24, 1.0f, engine::Color::white);
    // The placed label is still in use, so the pool grows by a new label under the same canvas,
    // with the same layer and font.
    ASSERT_EQ(m->listpool().size(), 2u);
    GameObject* made = m->listpool()[1].obj.get();
    EXPECT_EQ(made->name(), "TextPro");
    EXPECT_EQ(made->transform()->parent(), canvas->transform());
    EXPECT_EQ(made->layer(), 5);
    EXPECT_EQ(m->nowTex()->font(), kaiti);

    // Only the label shown last goes.
    m->UnUse();
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_FALSE(made->activeSelf());
    // The last free one in pool order is taken next.
    m->ShowText("third", {40, 120}, {0, 0, 0}, 24, 1.0f, engine::Color::white);
    // The label released by UnUse is reused, so no third one is made.
    EXPECT_EQ(m->nowTex()->gameObject(), made);
    m->UnUseAll();
    EXPECT_FALSE(placed->activeSelf());
    EXPECT_FALSE(made->activeSelf());
    // Releasing everything also clears the in-use mark, not just the active flag.
    EXPECT_FALSE(m->listpool()[0].isuse);
}

}  // namespace
