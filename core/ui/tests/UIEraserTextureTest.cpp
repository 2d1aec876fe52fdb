/*
 * Scratches a 100 x 100 picture on an 800 x 600 overlay canvas and counts the pixels whose alpha
 * has reached zero. The fixture builds the picture and its three tip images, steps one frame so
 * the eraser can make its working copy, and records the picture's centre as the origin for pointer
 * positions. Most checks call the pointer handlers directly; the last one drives them with a
 * simulated mouse through the event system.
 */
#include <gtest/gtest.h>

#include "core/ui/UIEraserTexture.h"
#include "engine/assets/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "testkit/GameHarness.h"

using engine::Color;
using engine::Texture2D;
using engine::Vector2;

namespace {

using engine::GameObject;
using zirvel::UIEraserTexture;

// A 100 x 100 picture on an overlay canvas (world units are screen pixels) with the three
// images shown while scratching.
class UIEraserComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(800, 600, true);
        GameObject* canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<engine::ui::Canvas>();
        source = engine::Asset::Create<Texture2D>(100, 100, engine::TextureFormat::RGBA32);
        // Half alpha tells the two textures apart later: 0.5 is stored as 128 in the source, while
        // the working copy must read 255.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) source->SetPixel(x, y, Color(0.2f, 0.4f, 0.6f, 0.5f));
        GameObject* pic = GameObject::Create("pic", canvasGo->transform());
        engine::ui::RectTransform::Of(pic)->set_sizeDelta({100, 100});
        pic->AddComponent<engine::ui::RawImage>()->set_texture(source);
        eraser = pic->AddComponent<UIEraserTexture>();
        for (auto* img : {&eraser->m_image1, &eraser->m_image2, &eraser->m_image3}) {
            GameObject* go = GameObject::Create("tip", canvasGo->transform());
            *img = go->AddComponent<engine::ui::Image>();
            (*img)->set_raycastTarget(false);
            // The tips start hidden, so finding three shown later proves that the eraser activated
            // them.
            go->SetActive(false);
        }
        harness.Step();
        centre = Vector2(pic->transform()->position().x, pic->transform()->position().y);
    }
    int ImagesShown() const {
        int n = 0;
        for (const auto* img : {&eraser->m_image1, &eraser->m_image2, &eraser->m_image3})
            n += (*img)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    // The working copy starts opaque, so a fresh eraser gives 0 and each erased pixel adds one.
    int Cleared() const {
        int n = 0;
        for (const auto& c : eraser->eraseTexture()->GetPixels32()) n += c.a == 0 ? 1 : 0;
        return n;
    }
    testkit::GameHarness harness;
    Texture2D* source = nullptr;
    UIEraserTexture* eraser = nullptr;
    Vector2 centre;
};

TEST_F(UIEraserComponentTest, WorksOnAnOpaqueCopyOfThePicture) {
    Texture2D* copy = eraser->eraseTexture();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(eraser->eraseImage()->texture(), copy);
    EXPECT_EQ(copy->format(), engine::TextureFormat::ARGB32);
    EXPECT_EQ(copy->mipmapCount(), 1);
    EXPECT_EQ(eraser->textureLenght(), 10000.0f);
    EXPECT_EQ(copy->GetPixel32(3, 3).a, 255);
    EXPECT_EQ(copy->GetPixel32(3, 3).b, source->GetPixel32(3, 3).b);
    EXPECT_EQ(ImagesShown(), 3);
    eraser->OnPointerDown(centre);
    EXPECT_EQ(Cleared(), 3);
    // The picture itself stays whole.
    EXPECT_EQ(copy->GetPixel32(50, 50).a, 0);
    EXPECT_EQ(source->GetPixel32(50, 50).a, 128);
}

TEST_F(UIEraserComponentTest, DragsEraseOnlyAfterTheOffsetAndOutsideIsIgnored) {
    eraser->OnPointerDown(centre);
    eraser->OnDrag(centre + Vector2(9, 0));
    EXPECT_EQ(Cleared(), 3);
    // Exactly 10 pixels from the last point is enough, where 9 was not. Three more pixels go,
    // around x = 50 + 10 = 60.
    eraser->OnDrag(centre + Vector2(10, 0));
    EXPECT_EQ(Cleared(), 6);
    EXPECT_EQ(eraser->eraseTexture()->GetPixel32(60, 50).a, 0);
    // The last point moved: 9 more from there is not enough.
    eraser->OnDrag(centre + Vector2(19, 0));
    EXPECT_EQ(Cleared(), 6);
    // The picture reaches only 50 pixels from its centre, so this release falls outside it and
    // erases nothing.
    eraser->OnPointerUp(centre + Vector2(200, 0));
    EXPECT_EQ(Cleared(), 6);
}

TEST_F(UIEraserComponentTest, FinishingHidesEverythingUntilReset) {
    eraser->brushRadius = 50;
    eraser->OnPointerDown(centre);
    // A radius-50 disc covers about 78% of the picture.
    EXPECT_TRUE(eraser->GetCurPos());
    EXPECT_FALSE(eraser->eraseImage()->enabled());
    EXPECT_EQ(ImagesShown(), 0);
    const int cleared = Cleared();
    // This press lands near pixel (5, 5), about 64 from the centre and so outside the radius-50
    // disc. It would raise the count if a finished eraser still accepted input.
    eraser->OnPointerDown(centre + Vector2(-45, -45));
    EXPECT_EQ(Cleared(), cleared);
    eraser->Reset();
    EXPECT_FALSE(eraser->GetCurPos());
    EXPECT_TRUE(eraser->eraseImage()->enabled());
    EXPECT_EQ(ImagesShown(), 3);
    EXPECT_EQ(Cleared(), 0);
    EXPECT_EQ(eraser->eraseLenght(), 0.0f);
}

TEST_F(UIEraserComponentTest, PointerEventsFromTheEventSystemScratch) {
    GameObject* es = GameObject::Create("EventSystem");
    es->AddComponent<engine::ui::EventSystem>();
    es->AddComponent<engine::ui::StandaloneInputModule>();
    auto mouse = [&](Vector2 p) { harness.input().SetMousePosition(engine::Vector3(p.x, p.y, 0)); };
    mouse(centre);
    harness.Step();
    harness.input().PressMouseButton(0);
    harness.Step();
    EXPECT_EQ(Cleared(), 3);
    // A jump of 30 in one frame erases only at the new point: 3 + 3 = 6 pixels, with no line drawn
    // between the two.
    mouse(centre + Vector2(30, 0));
    harness.Step();
    EXPECT_EQ(Cleared(), 6);
    EXPECT_EQ(eraser->eraseTexture()->GetPixel32(80, 50).a, 0);
    // The move and the release share one frame, and the end point (50 + 30, 50 - 20) = (80, 30)
    // must still be erased.
    mouse(centre + Vector2(30, -20));
    harness.input().ReleaseMouseButton(0);
    harness.Step();
    EXPECT_EQ(eraser->eraseTexture()->GetPixel32(80, 30).a, 0);
}

}  // namespace
