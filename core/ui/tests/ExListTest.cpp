/*
 * Tests the list component on objects built from the "parts" package: items are placed as they are
 * inserted, and the background follows their total height. The fixture makes a fresh list for each
 * of its tests and disposes of it before the base fixture is torn down. A last test, on the base
 * fixture alone, checks that new lists and holders register with a debug watcher in the scene.
 */
#include <gtest/gtest.h>

#include "core/ui/ExList.h"
#include "core/ui/tests/UIPartsFixture.h"

namespace {

namespace gui = engine::gui;
using zirvel::ExList;

class ExListUITest : public UIPartsTest {
protected:
    void SetUp() override {
        UIPartsTest::SetUp();
        // The extension is registered first because CreateObject chooses the class to build at the
        // moment it is called.
        gui::UIObjectFactory::SetPackageItemExtension<ExList>("ui://parts/List");
        list = dynamic_cast<ExList*>(gui::UIPackage::CreateObject("parts", "List"));
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has failed, so list may be null here.
        if (list) list->Dispose();
        UIPartsTest::TearDown();
    }
    gui::GComponent* Row(float height) {
        auto* row = dynamic_cast<gui::GComponent*>(gui::UIPackage::CreateObject("parts", "Row"));
        row->set_height(height);
        return row;
    }
    engine::Vector2 BackgroundSize() const { return list->background()->size(); }
    ExList* list = nullptr;
};

TEST_F(ExListUITest, StartsFromTheBackgroundWidth) {
    ASSERT_NE(list->background(), nullptr);
    EXPECT_EQ(list->ItemWidth, 120);
    EXPECT_EQ(list->ItemCount, 0);
    EXPECT_EQ(BackgroundSize(), engine::Vector2(120, 0));
}

TEST_F(ExListUITest, InsertStacksItemsAndGrowsTheBackground) {
    list->SetBound(10, 5, 3, 4);
    gui::GComponent* a = Row(20);
    gui::GComponent* b = Row(30);
    list->Insert(a);
    list->Insert(b);
    EXPECT_EQ(a->parent(), list);
    EXPECT_EQ(a->xy(), engine::Vector2(3, 10));
    EXPECT_EQ(b->xy(), engine::Vector2(3, 30));
    EXPECT_EQ(list->ItemCount, 2);
    // Width is 3 + 120 + 4 = 127 and height is 10 + 20 + 30 + 5 = 65.
    EXPECT_EQ(BackgroundSize(), engine::Vector2(127, 65));
    list->SetWidth(200);
    EXPECT_EQ(BackgroundSize(), engine::Vector2(207, 65));
    // A later height change resizes on the next layout but moves nothing.
    a->set_height(40);
    // The margins are unchanged; the call only forces a layout. The height becomes 10 + 40 + 30 +
    // 5 = 85 while b keeps its old y.
    list->SetBound(10, 5, 3, 4);
    EXPECT_EQ(b->xy(), engine::Vector2(3, 30));
    EXPECT_EQ(BackgroundSize(), engine::Vector2(207, 85));
}

TEST_F(ExListUITest, ClearDisposesTheItems) {
    engine::Ref<gui::GObject> a = Row(20);
    list->Insert(static_cast<gui::GComponent*>(a.get()));
    list->Insert(Row(30));
    const int children = list->numChildren();
    list->Clear();
    // The reference reads as empty once its object is disposed, which shows that Clear does more
    // than detach the rows.
    EXPECT_FALSE(a);
    EXPECT_EQ(list->numChildren(), children - 2);
    EXPECT_TRUE(list->items().empty());
    EXPECT_EQ(list->ItemCount, 0);
    EXPECT_EQ(BackgroundSize(), engine::Vector2(120, 0));
    list->Insert(Row(7));
    // A zero y shows that the heights of the cleared rows no longer count.
    EXPECT_EQ(list->items().front()->y(), 0);
}

TEST_F(ExListUITest, SetBackgroundGivesTheLoaderItsAddress) {
    list->SetBackground("ui://parts/Badge");
    EXPECT_EQ(list->background()->url(), "ui://parts/Badge");
}

}  // namespace

#include "core/ui/Ex3DHolder.h"
#include "resources/DebugRefInfo.h"

namespace {

TEST_F(UIPartsTest, NewHoldersAndListsReportThemselvesToTheDebugWatcher) {
    auto* watcher = engine::GameObject::Create("debug")->AddComponent<zirvel::DebugRefInfo>();
    auto* list = new zirvel::ExList();
    auto* holder = new zirvel::Ex3DHolder();
    ASSERT_EQ(watcher->objectWeadRefs.size(), 2u);
    // References are stored in order of construction, list first.
    EXPECT_EQ(watcher->objectWeadRefs[0].get(), list);
    EXPECT_EQ(watcher->objectWeadRefs[1].get(), holder);
    list->Dispose();
    holder->Dispose();
    EXPECT_FALSE(watcher->objectWeadRefs[0]);
}

}  // namespace
