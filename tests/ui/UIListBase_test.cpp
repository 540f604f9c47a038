#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "ui/UIListBase.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;

// A row that shows one data entry.
class TestRow : public UIListItemBase {
 public:
  int m_nData = -1;
  int m_nLocalize = 0;
  void SetLocalize() override { ++m_nLocalize; }
};

// A list of n entries following the refill contract.
class TestList : public UIListBase {
 public:
  int m_nDataCount = 0;
  int m_nConfirms = 0;
  std::vector<int> m_listRefills;  // start index of each refill
  void UpdateDragList(int nStartIndex) override {
    m_listRefills.push_back(nStartIndex);
    FillRows<TestRow>(nStartIndex, m_nDataCount, [](TestRow* row, int nData) { row->m_nData = nData; });
  }
  void SelectItem() override { ++m_nConfirms; }
};

struct ListFixture : ::testing::Test {
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  engine::Template* rowTemplate = nullptr;

  ListFixture() {
    rowTemplate = e.platform().resources.RegisterTemplate("UI/Prefabs/TestRow", [](engine::GameObject& root) {
      auto* row = root.AddComponent<TestRow>();
      auto* button = root.AddComponent<engine::Button>();
      button->onClick.push_back([row] { row->OnClick(); });
      button->onDoubleClick = [row] { row->OnDoubleClick(); };
    });
  }

  // A list with a scroll view whose clip region is w x h, rows of the given cell size.
  TestList* MakeList(engine::ScrollMovement movement, float w, float h, int cellW, int cellH, int perLine = 1,
                     int perColumn = 0) {
    engine::GameObject* go = e.Create("List");
    auto* list = go->AddComponent<TestList>();
    engine::GameObject* view = e.Create("ScrollView", go);
    auto* panel = view->AddComponent<engine::Panel>();
    panel->clipping = engine::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, w, h};
    auto* scroll = view->AddComponent<UIScrollViewOptimize>();
    scroll->movement = movement;
    scroll->restrictWithinPanel = false;
    engine::GameObject* grid = e.Create("Grid", view);
    list->m_ScrollView = scroll;
    list->m_tranGrid = &grid->transform();
    list->m_ItemPrefab = rowTemplate;
    list->m_nItemWidth = cellW;
    list->m_nItemHeight = cellH;
    list->m_nHorizontalCount = perLine;
    list->m_nVerticalCount = perColumn;
    list->Init();
    return list;
  }
  static TestRow* Row(TestList* list, int k) { return static_cast<TestRow*>(list->GetItem(k)); }
  static engine::Vector3 At(TestList* list, int k) { return Row(list, k)->GetLocalPosition(); }
};

TEST_F(ListFixture, RowsKeptFollowTheClipRegion) {
  struct Case {
    engine::ScrollMovement movement;
    float w, h;
    int cellW, cellH, perLine, perColumn;
    int kept;
  } cases[] = {
      {engine::ScrollMovement::Vertical, 400, 500, 400, 100, 1, 0, 8},
      {engine::ScrollMovement::Vertical, 400, 500, 130, 100, 3, 0, 24},
      {engine::ScrollMovement::Vertical, 400, 550, 400, 100, 0, 0, 8},  // truncated; count 0 multiplies nothing
      {engine::ScrollMovement::Horizontal, 600, 300, 100, 150, 1, 2, 18},
  };
  for (const Case& c : cases) {
    TestList* list = MakeList(c.movement, c.w, c.h, c.cellW, c.cellH, c.perLine, c.perColumn);
    EXPECT_EQ(list->GetShowFullCount(), c.kept) << c.w << "x" << c.h;
  }

  // No scroll view: no dragging, no rows, custom movement, a cursor that never moves.
  auto* bare = e.Create("Bare")->AddComponent<TestList>();
  bare->Init();
  EXPECT_EQ(bare->GetShowFullCount(), 0);
  EXPECT_EQ(bare->GetScrollViewMovement(), engine::ScrollMovement::Custom);
  float x = 5, y = 7;
  bare->CalNextItemPosition(x, y, 40, 40, 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  bare->UpdateDrag(true);
  EXPECT_TRUE(bare->m_listRefills.empty());
}

TEST_F(ListFixture, RowsAreRecycledWhileDraggingAndFollowTheFirstVisibleIndex) {
  TestList* list = MakeList(engine::ScrollMovement::Vertical, 400, 500, 400, 100);
  list->m_nDataCount = 100;
  list->UpdateDragList(0);
  ASSERT_EQ(list->GetItemCount(), 8);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Row(list, k)->m_nData, k);
    EXPECT_EQ(At(list, k), (engine::Vector3{0, -100.0f * static_cast<float>(k), 0}));
  }
  TestRow* first = Row(list, 0);

  // Not dragging: nothing is refilled.
  e.Step(kDt);
  EXPECT_EQ(list->m_listRefills.size(), 1u);

  // Drag the content up by 250: the clip offset plus the clip centre is -250, the first index 2.
  engine::GameObject* view = &list->m_ScrollView->gameObject();
  engine::Pointer::Press(view);
  engine::Pointer::DragStart(view);
  engine::Pointer::DragMove(view, {0, 250});
  EXPECT_TRUE(list->IsDrag());
  e.Step(kDt);
  EXPECT_EQ(list->m_listRefills.back(), 2);
  EXPECT_EQ(list->GetItemCount(), 8);  // the same rows, moved and refilled
  EXPECT_EQ(Row(list, 0), first);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Row(list, k)->m_nData, 2 + k);
    EXPECT_EQ(At(list, k), (engine::Vector3{0, -100.0f * static_cast<float>(2 + k), 0}));
  }

  // Back above the top: a positive sum asks from 0.
  engine::Pointer::DragMove(view, {0, -400});
  e.Step(kDt);
  EXPECT_EQ(list->m_listRefills.back(), 0);
  engine::Pointer::DragEnd(view);
  engine::Pointer::Release(view);
  EXPECT_FALSE(list->IsDrag());
  size_t refills = list->m_listRefills.size();
  e.Step(kDt);
  EXPECT_EQ(list->m_listRefills.size(), refills);

  // Fewer entries than rows: the rows beyond the last entry are hidden, none is made.
  list->m_nDataCount = 5;
  list->UpdateDrag(true);
  EXPECT_EQ(list->GetItemCount(), 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Row(list, k)->gameObject().activeSelf(), k < 5) << k;
}

TEST_F(ListFixture, GridListsFirstIndexCountsWholeLines) {
  TestList* list = MakeList(engine::ScrollMovement::Vertical, 400, 500, 130, 100, 3);
  list->m_nDataCount = 40;
  list->UpdateDragList(0);
  EXPECT_EQ(list->GetItemCount(), 24);
  EXPECT_EQ(At(list, 4), (engine::Vector3{130, -100, 0}));  // lines fill left to right, then go down
  list->m_ScrollView->MoveRelative({0, 320, 0});              // 3.2 lines down
  list->UpdateDrag(true);
  EXPECT_EQ(list->m_listRefills.back(), 9);
  EXPECT_EQ(Row(list, 0)->m_nData, 9);
  EXPECT_EQ(At(list, 0), (engine::Vector3{0, -300, 0}));
  EXPECT_EQ(list->GetItemCount(), 24);

  // Columns fill top to bottom, then go right.
  TestList* wide = MakeList(engine::ScrollMovement::Horizontal, 600, 300, 100, 150, 1, 2);
  float x = 0, y = 0;
  wide->CalNextItemPosition(x, y, 100, 150, 0);
  EXPECT_EQ((engine::Vector2{x, y}), (engine::Vector2{0, -150}));
  wide->CalNextItemPosition(x, y, 100, 150, 1);
  EXPECT_EQ((engine::Vector2{x, y}), (engine::Vector2{100, 0}));
  wide->m_ScrollView->MoveRelative({-250, 0, 0});
  wide->UpdateDrag(true);
  EXPECT_EQ(wide->m_listRefills.back(), 4);
}

TEST_F(ListFixture, ContentBoxFromTheEntryCount) {
  TestList* list = MakeList(engine::ScrollMovement::Vertical, 400, 500, 130, 100, 3);
  auto* view = static_cast<UIScrollViewOptimize*>(list->m_ScrollView);
  list->SetScrollViewBounds(view, 7, 20);  // 3 lines of 3
  EXPECT_EQ(view->bounds().size, (engine::Vector3{400, 520, 0}));
  list->SetScrollViewBounds(view, 16, 20);  // 6 lines
  EXPECT_EQ(view->bounds().size, (engine::Vector3{400, 620, 0}));
  // From half the offset above the first line's top edge down to the end of the content.
  EXPECT_EQ(view->bounds().max().y, 60);
  EXPECT_EQ(view->bounds().min().y, -560);

  list->m_tranGrid->SetLocalPosition({0, 200, 0});
  list->SetScrollViewBounds(view, 2, 0);  // fewer than fit: the clip height
  EXPECT_EQ(view->bounds().size, (engine::Vector3{400, 500, 0}));
  EXPECT_EQ(view->bounds().center, (engine::Vector3{0, 0, 0}));

  TestList* wide = MakeList(engine::ScrollMovement::Horizontal, 600, 300, 100, 150, 1, 2);
  auto* wideView = static_cast<UIScrollViewOptimize*>(wide->m_ScrollView);
  wide->SetScrollViewBounds(wideView, 15, 10);  // 8 columns
  EXPECT_EQ(wideView->bounds().size, (engine::Vector3{810, 300, 0}));
  EXPECT_EQ(wideView->bounds().min().x, -55);
}

TEST_F(ListFixture, SelectionByTapAndDoubleTap) {
  TestList* list = MakeList(engine::ScrollMovement::Vertical, 400, 500, 400, 100);
  list->m_nDataCount = 10;
  list->UpdateDragList(0);
  engine::Pointer::Tap(&Row(list, 2)->gameObject());
  EXPECT_EQ(list->GetSelectItemIndex(), 2);
  EXPECT_TRUE(Row(list, 2)->IsSelectItem());

  // A double tap on an unselected row selects it, then confirms.
  engine::Pointer::DoubleTap(&Row(list, 4)->gameObject());
  EXPECT_EQ(list->GetSelectItemIndex(), 4);
  EXPECT_FALSE(Row(list, 2)->IsSelectItem());
  EXPECT_TRUE(Row(list, 4)->IsSelectItem());
  EXPECT_EQ(list->m_nConfirms, 1);
  Row(list, 4)->OnDoubleClick();  // already selected: confirms only
  EXPECT_EQ(list->m_nConfirms, 2);

  // No row with that index: no selection.
  EXPECT_EQ(list->SelectItemByIndex(50), nullptr);
  EXPECT_EQ(list->GetSelectItemIndex(), -1);
  EXPECT_FALSE(Row(list, 4)->IsSelectItem());

  // Selection is an index: it survives a refill.
  list->SelectItemByIndex(3);
  list->UpdateDrag(true);
  EXPECT_EQ(list->GetSelectItemIndex(), 3);
  EXPECT_TRUE(Row(list, 3)->IsSelectItem());
}

TEST_F(ListFixture, RepositionLanguageAndDeleteAll) {
  TestList* list = MakeList(engine::ScrollMovement::Vertical, 400, 500, 130, 100, 3);
  list->m_nDataCount = 5;
  list->UpdateDragList(0);
  for (int k = 0; k < 5; ++k) Row(list, k)->m_Index = 10 + k;
  list->RePosition();
  EXPECT_EQ(Row(list, 4)->m_Index, 4);
  EXPECT_EQ(At(list, 4), (engine::Vector3{130, -100, 0}));

  EXPECT_EQ(Row(list, 0)->m_nLocalize, 1);  // at creation
  list->OnLanguageChange();
  EXPECT_EQ(Row(list, 0)->m_nLocalize, 2);

  list->AllDelItem();
  EXPECT_EQ(list->GetItemCount(), 0);
  e.Step(kDt);
  EXPECT_EQ(list->m_tranGrid->childCount(), 0u);
}

}  // namespace
