// The artifact side menu and its popups: the buy row's price, count and MAX, the owned rows' levels and
// prices, the badge, the buy question and the short-points message, a purchase reply with or without its
// artifact (the purchase completes once either way), the reveal, the catalogue with its bubble, the info.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "battle/BonelEffect.h"
#include "core/EffectPoolManager.h"
#include "core/PoolGroup.h"
#include "core/TextFormat.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/UIArtifact.h"
#include "menus/UIArtifactPopups.h"
#include "net/WebNetwork.h"
#include "ui/UIBuyAsk.h"
#include "ui/UIGameManager.h"
#include "ui/UIFunction.h"
#include "ui/UILineMessage.h"

using namespace menutest;

namespace {

// An owned artifact's record.
std::string Artifact(int cuid, int index, int level) {
  // Level is the stored one, counted from 0, and the rows show it one higher. The CUID tells owned
  // items apart, while index names the catalogue row.
  return R"({"ItemType": "CIIT_Base", "CUID": )" + std::to_string(cuid) + R"(, "nDataIndex": )" +
         std::to_string(index) + R"(, "nLevel": )" + std::to_string(level) + R"(, "dCount": 1})";
}

// Returns a fragment for the extra argument of PlayerRecord, which puts it just before the closing
// brace, hence the leading comma. With no artifacts it still gives a valid empty list.
std::string Owning(const std::vector<std::string>& artifacts) {
  std::string list;
  for (const std::string& a : artifacts) list += (list.empty() ? "" : ",") + a;
  return R"(, "item_artifact": [)" + list + "]";
}

// The artifact panel without the hub: the test supplies the badge and the two callbacks itself.
// bought counts completed purchases and levelUps collects the index passed by each level-up tap.
struct ArtifactMenu : MenuFixture {
  UIArtifact* menu = nullptr;
  engine::GameObject* badge = nullptr;
  int bought = 0;
  std::vector<int> levelUps;

  void RegisterMenus() override { RegisterArtifactTemplates(res); }
  void SetUp() override {
    MenuFixture::SetUp();
    engine::GameObject* root = e.Create("Hud");
    menu = UIArtifact::Create(root);
    badge = e.Create("Badge", root);
    menu->m_objNew = badge;
    menu->SetEvent([this] { ++bought; }, [this](int index) { levelUps.push_back(index); });
  }
  // Replaces the whole player state, then hands it to the menu again. Tests call it once per case,
  // so points and artifacts from an earlier case do not carry over. The player has 0 gems, 100
  // gold and the given points.
  void Load(double points, const std::vector<std::string>& artifacts = {}) {
    LoadPlayer(PlayerRecord(0, 100, points, Owning(artifacts)));
    menu->SetInfo(state, nullptr);
  }
  void Open() {
    PimTools::SetActive(menu, true);
    menu->OnOpen();
    Frames(20);
  }
  UIArtifactBuyListItem* BuyRow() const { return menu->m_UIArtifactList->m_UIArtifactBuyItem; }
  std::vector<UIArtifactListItem*> Rows() const { return menu->m_UIArtifactList->ActiveRows(); }
  static int CatalogueSize() { return GetArtifactCatalogueSize(); }
  // Appends a level 0 record for every catalogue row to out, which is where callers read the
  // result. CUIDs start at 100 and count up, so no two records share one.
  static std::string AllArtifacts(std::vector<std::string>& out) {
    int cuid = 100;
    for (const rtDataArtifact* row : OrbaltDataManager::GetMethod()->Rows<rtDataArtifact>())
      out.push_back(Artifact(cuid++, row->Index, 0));
    return {};
  }
  // Number of purchase effects currently taken from their pool. A pool group that does not exist
  // counts as none lent.
  static size_t EffectsLent() {
    PoolGroup* group = EffectPoolManager::Instance()->GetPoolGroup("Effect_BuyComplete");
    return group ? group->useCount() : 0;
  }
};

TEST_F(ArtifactMenu, PricesCountsAndTheBadgeFollowThePointsHeld) {
  // The price depends on how many artifacts are owned: 10 for the first, 130 for the fifth. The
  // cases sit at the edge: 9 is one short of 10, 10 is just enough, and 129 is one short of 130.
  struct Case {
    const char* name;
    double points;
    std::vector<std::string> owned;
    std::string buyCost;
    bool buyEnabled;
  } cases[] = {
      {"none owned, one point short", 9, {}, "10", false},
      {"none owned, exactly the price", 10, {}, "10", true},
      {"four owned: past the list, the gap", 129, {Artifact(1, 5001, 0), Artifact(2, 5002, 0), Artifact(3, 5003, 0),
                                                   Artifact(4, 5004, 0)}, "130", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.points, c.owned);
    Open();
    ASSERT_NE(BuyRow(), nullptr);
    EXPECT_EQ(BuyRow()->m_labelCost1->text, c.buyCost);
    EXPECT_EQ(BuyRow()->m_labelCost2->text, c.buyCost);
    EXPECT_EQ(BuyRow()->m_objBtnBuyEnable->activeSelf(), c.buyEnabled);
    EXPECT_EQ(BuyRow()->m_objBtnBuyDisable->activeSelf(), !c.buyEnabled);
    EXPECT_EQ(BuyRow()->m_labelGetArtifactCount->text,
              TextFormat::Format(Loc("$strKey_Artifact_GetArtifact_Count"), static_cast<int>(c.owned.size()),
                                 CatalogueSize()));
    EXPECT_EQ(BuyRow()->m_labelGetPointCount->text, UIFunction::GetMeasureString(c.points));
    EXPECT_EQ(Rows().size(), c.owned.size());
    // Four D and C artifacts at level 0 cost 5 or 10 to level: affordable with 9 points or more.
    EXPECT_EQ(badge->activeSelf(), c.buyEnabled || (!c.owned.empty() && c.points >= 5));
  }
}

TEST_F(ArtifactMenu, OwnedRowsShowTheirLevelAndItsPriceByGrade) {
  Load(240, {Artifact(1, 5001, 0), Artifact(2, 5009, 2)});
  Open();
  std::vector<UIArtifactListItem*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  struct Expect {
    int level;
    double cost;
  } expect[] = {{1, 5}, {3, 240}};  // D: 5 x 1; S: 80 x 3
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->m_labelNameLevel->text,
              rows[i]->m_ArtifactItemInfo->GetItemName() + " Lv." + std::to_string(expect[i].level));
    EXPECT_EQ(rows[i]->m_dNextLevelUpCost, expect[i].cost);
    EXPECT_TRUE(rows[i]->m_objBtnLevelUpEnable->activeSelf());  // exactly the points held for the S one
    EXPECT_EQ(rows[i]->m_spriteIcon->spriteName, rows[i]->m_ArtifactItemInfo->GetItemIconName() + "_On");
  }
  engine::Pointer::Tap(rows[1]->m_objBtnLevelUpEnable);
  // The callback receives the artifact's data index, not its row position or CUID.
  EXPECT_EQ(levelUps, std::vector<int>{5009});
  // Fewer points: the greyed look, which carries no action.
  menu->OnRefreshPointInfo(239);
  // The refresh updates the rows already there, so the pointers taken earlier remain usable. 239
  // is one point below the price of 240.
  EXPECT_FALSE(rows[1]->m_objBtnLevelUpEnable->activeSelf());
  engine::Pointer::Tap(rows[1]->m_objBtnLevelUpDisable);
  EXPECT_EQ(levelUps.size(), 1u);
}

TEST_F(ArtifactMenu, TheWholeCatalogueOwnedReadsMaxWhateverThePoints) {
  std::vector<std::string> all;
  AllArtifacts(all);
  // The points are far above any price used here, so only the complete collection can be what
  // stops the purchase.
  Load(1e9, all);
  Open();
  EXPECT_EQ(BuyRow()->m_labelCost1->text, "MAX");
  EXPECT_FALSE(BuyRow()->m_objBtnBuyEnable->activeSelf());
  // Calls the purchase step directly, past the hidden button, to show that the step itself refuses
  // when nothing is left to buy.
  BuyRow()->OnBuyArtifactItem(0);
  EXPECT_FALSE(WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_BuyArtifact));
}

TEST_F(ArtifactMenu, TheBadgeBeforeTheMenuWasOpenedIsWorkedOutFromTheData) {
  struct Case {
    double points;
    std::vector<std::string> owned;
    bool badge;
  } cases[] = {{9, {}, false}, {10, {}, true}, {5, {Artifact(1, 5001, 0)}, true}, {4, {Artifact(1, 5001, 0)}, false}};
  for (const Case& c : cases) {
    Load(c.points, c.owned);
    // The menu is never opened in this test, so the badge cannot rely on rows built earlier. With
    // 5001 owned at level 0 its level-up costs 5: 5 points light the badge and 4 do not.
    menu->OnRefreshPointInfo(c.points);
    EXPECT_EQ(badge->activeSelf(), c.badge) << c.points;
  }
}

TEST_F(ArtifactMenu, TheBuyQuestionSendsOnlyWithThePointsForIt) {
  Load(10);
  Open();
  engine::Pointer::Tap(BuyRow()->m_objBtnBuyEnable);
  auto* ask = manager->GetPopUpUI<UIBuyAsk>(UI_BUY_ASK);
  ASSERT_TRUE(ask && IsOpen(UI_BUY_ASK));
  EXPECT_EQ(ask->m_labelAsk->text, Loc("$strKey_Artifact_Buy_Ask"));
  EXPECT_EQ(ask->m_labelDescriprion->text,
            TextFormat::Format(Loc("$strKey_Shop_BuyItem_PayDescription"), Loc("$strKey_Item_Rebirth_Point"), 10));
  // The points were spent meanwhile: a line message, nothing sent.
  state->SubRebirthPoint(1);
  ask->OnBuy();
  RunUntilClosed(ask);
  EXPECT_TRUE(IsOpen(UI_LINE_MESSAGE));
  EXPECT_FALSE(WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_BuyArtifact));
  state->AddRebirthPoint(1);
  // Back at exactly 10 points the same step sends its request, and the loading popup opens while
  // the reply is awaited.
  BuyRow()->OnBuyArtifactItem(0);
  EXPECT_TRUE(WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_BuyArtifact));
  EXPECT_TRUE(IsOpen(UI_LOADING));
}

TEST_F(ArtifactMenu, AReplyWithoutItsArtifactIsMergedAndThePurchaseStillCompletesOnce) {
  // The part shared by all the replies: the new point total and the bought artifact among the
  // changed items. Only \"add_item\", which names what to reveal, differs between them.
  const std::string merged = R"("rebirth_point": 2, "item": [)" + Artifact(9, 5003, 0) + "]";
  const std::string replies[] = {
      "{" + merged + "}",                                   // no "add_item"
      "{" + merged + R"(, "add_item": []})",                // an empty one
      "{" + merged + R"(, "add_item": [{"ItemType": "CIIT_Base", "CUID": 1, "nDataIndex": 2, "nLevel": 0, "dCount": 5}]})",
  };
  // Each reply must still be merged and complete the purchase, only without a reveal. The third
  // one does carry an added item, but not an artifact, so it is treated like an empty list.
  for (const std::string& reply : replies) {
    SCOPED_TRACE(reply);
    Load(12);
    Open();
    bought = 0;
    // Emptied for each reply, so the message looked for below must come from this one and not from
    // an earlier round.
    log.Clear();
    BuyRow()->OnBuyArtifactSuccess(reply);
    Frames(5);
    EXPECT_FALSE(IsOpen(UI_ARTIFACT_BUY_COMPLETE));
    EXPECT_EQ(bought, 1);
    // The reply holds the new total, not the amount spent: 12 becomes 2. Taking 2 off would leave
    // 10.
    EXPECT_EQ(state->GetRebirthPointCount(), 2);
    ASSERT_NE(state->GetArtifactItemInfo(5003), nullptr);
    EXPECT_EQ(Rows().size(), 1u);  // rebuilt with the new artifact
    EXPECT_TRUE(log.Contains("names no artifact"));
  }
}

TEST_F(ArtifactMenu, ABoughtArtifactIsRevealedAndCompletesOnceHoweverTheRevealCloses) {
  // The artifact appears twice with the same CUID: under \"item\" as the changed inventory and
  // under \"add_item\" as the thing to reveal. It must still end up as a single owned row.
  const std::string reply = R"({"rebirth_point": 2, "item": [)" + Artifact(9, 5003, 0) + R"(], "add_item": [)" +
                            Artifact(9, 5003, 0) + "]}";
  struct Case {
    const char* name;
    // A plain function pointer is enough because the cases capture nothing; the fixture comes in
    // as an argument.
    void (*close)(ArtifactMenu&, UIArtifactBuyComplete*);
  } cases[] = {
      {"exit", [](ArtifactMenu&, UIArtifactBuyComplete* p) { engine::Pointer::Tap(p->m_objExit); }},
      {"back key", [](ArtifactMenu& f, UIArtifactBuyComplete*) { f.manager->UpdateAndroidKey(AKR_Back); }},
      {"all at once", [](ArtifactMenu& f, UIArtifactBuyComplete*) { f.manager->AllOpenPopUpUIClose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(12);
    Open();
    bought = 0;
    BuyRow()->OnBuyArtifactSuccess(reply);
    auto* reveal = manager->GetPopUpUI<UIArtifactBuyComplete>(UI_ARTIFACT_BUY_COMPLETE);
    ASSERT_TRUE(reveal && IsOpen(UI_ARTIFACT_BUY_COMPLETE));
    const rtDataArtifact* row = OrbaltDataManager::GetMethod()->Get<rtDataArtifact>(5003);
    EXPECT_EQ(reveal->m_spriteIcon->spriteName, row->m_strImageName + "_On");
    EXPECT_EQ(reveal->m_labelArtifactName->text, Loc(row->m_strViewName.c_str()));
    // The exit object turns on only during the reveal, so the test waits for it before closing. By
    // then the panel has its full height and one effect is in use.
    ASSERT_TRUE(e.RunUntil([&] { return reveal->m_objExit->activeSelf(); }, kDt, 3));
    EXPECT_FLOAT_EQ(reveal->m_tranBuyComplete->localScale().y, 1);
    EXPECT_EQ(EffectsLent(), 1u);
    EXPECT_EQ(bought, 0);  // completes once the reveal has closed
    c.close(*this, reveal);
    RunUntilClosed(reveal);
    // Extra frames after the close, so that a second completion would show in the count. The
    // effect must also be back in its pool by then.
    Frames(80);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(EffectsLent(), 0u);
    EXPECT_EQ(Rows().size(), 1u);
  }
}

// Opens the catalogue the way a player does, from the buy row's detail button. The player owns one
// D artifact (5001) and one S artifact (5009), so both lit and unlit icons appear.
struct Catalogue : ArtifactMenu {
  UIArtifactItemInfo* popup = nullptr;
  void OpenCatalogue() {
    Load(50, {Artifact(1, 5001, 0), Artifact(2, 5009, 0)});
    Open();
    engine::Pointer::Tap(&BuyRow()->transform().Find("ShowDetail")->gameObject());
    popup = manager->GetPopUpUI<UIArtifactItemInfo>(UI_ARTIFACT_ITEM_INFO);
    ASSERT_TRUE(popup && IsOpen(UI_ARTIFACT_ITEM_INFO));
    Frames(20);
  }
};

TEST_F(Catalogue, GradesRunFromSToDWithOwnedIconsLit) {
  OpenCatalogue();
  std::vector<UIArtifactGradeListItem*> rows = popup->m_UIArtifactGradeList->Rows();
  ASSERT_EQ(rows.size(), 5u);
  const CommDefine::ArtifactGrade grades[] = {CommDefine::ArtifactGrade::AG_S, CommDefine::ArtifactGrade::AG_A,
                                              CommDefine::ArtifactGrade::AG_B, CommDefine::ArtifactGrade::AG_C,
                                              CommDefine::ArtifactGrade::AG_D};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->m_labelGrade->text, UIFunction::GetViewerArtifactGrade(grades[i]));
    // Rows stand 100 apart going down, so the one at index 3 is expected at -300. That holds while
    // no grade needs a second line of icons, which would make its row taller.
    EXPECT_FLOAT_EQ(rows[i]->transform().localPosition().y, -100.0f * static_cast<float>(i));  // two icons: no extra line
    EXPECT_EQ(rows[i]->m_widget->height, 100);
    for (UIArtifactGradeListItemIcon* icon : rows[i]->m_UIIconList->ActiveIcons()) {
      const bool owned = icon->GetArtifactData()->Index == 5001 || icon->GetArtifactData()->Index == 5009;
      EXPECT_EQ(icon->m_spriteIcon->spriteName, icon->GetArtifactData()->m_strImageName + (owned ? "_On" : "_Off"));
      EXPECT_EQ(icon->GetArtifactData()->m_eArtifactGrade, grades[i]);
    }
  }
  EXPECT_EQ(popup->m_labelGetArtifactCount->text, "2" + Loc("$strKey_UI_Count"));
  EXPECT_EQ(popup->m_labelHavePoint->text, UIFunction::GetMeasureString(50));
  EXPECT_EQ(popup->m_labelGetAblePoint->text, "0");  // level 10 is below the rebirth's minimum
  // The preview borrows one model from the player pool and draws it into the popup's texture. The
  // next test checks that closing gives both up.
  EXPECT_EQ(ModelsLent(), 1u);
  EXPECT_NE(popup->m_texModel->mainTexture, nullptr);
}

TEST_F(Catalogue, TheBubbleFollowsTheSelectionAndClosingLeavesNothingLent) {
  OpenCatalogue();
  UIArtifactGradeListItemIconList* icons = popup->m_UIArtifactGradeList->Rows()[0]->m_UIIconList;
  std::vector<UIArtifactGradeListItemIcon*> shown = icons->ActiveIcons();
  ASSERT_EQ(shown.size(), 2u);
  // Opened and closed once in advance to get hold of the bubble. The popup is reused, so this
  // pointer still refers to it when the icons open it below.
  auto* bubble = manager->OpenPopUpUI<UIArtifactItemDetailInfo>(UI_ARTIFACT_DETAIL_INFO);  // made, then closed
  bubble->Close();
  Frames(2);
  for (UIArtifactGradeListItemIcon* icon : shown) {
    engine::Pointer::Tap(&icon->transform().Find("Icon")->gameObject());
    ASSERT_TRUE(IsOpen(UI_ARTIFACT_DETAIL_INFO));
    EXPECT_TRUE(icon->m_objSelect->activeSelf());
    EXPECT_EQ(icons->m_nSelectItemIndex, icon->m_Index);
    // The bubble follows the tapped icon: its height is the icon's y as the popup converts it,
    // less 90, so an icon at 300 puts it at 210.
    const engine::Vector3 at = popup->GetWorldToViewportPoint(icon->transform().position());
    EXPECT_FLOAT_EQ(bubble->m_tranInfo->localPosition().y, at.y - 90);
    EXPECT_EQ(bubble->m_labelArtifactName->text, Loc(icon->GetArtifactData()->m_strViewName.c_str()));
  }
  EXPECT_FALSE(shown[0]->m_objSelect->activeSelf());  // the second tap moved the selection
  popup->Close();
  RunUntilClosed(popup);
  // Closing the catalogue takes the bubble with it and undoes the selection, with -1 meaning that
  // no icon is selected. The model goes back to the pool and the texture is cleared.
  EXPECT_FALSE(IsOpen(UI_ARTIFACT_DETAIL_INFO));
  EXPECT_EQ(icons->m_nSelectItemIndex, -1);
  EXPECT_FALSE(shown[1]->m_objSelect->activeSelf());
  EXPECT_EQ(ModelsLent(), 0u);
  EXPECT_EQ(popup->m_texModel->mainTexture, nullptr);
}

TEST_F(ArtifactMenu, AnOwnedRowOpensItsInfo) {
  // No points are held, so the row cannot be levelled up; its info must open all the same.
  Load(0, {Artifact(1, 5009, 2)});
  Open();
  engine::Pointer::Tap(&Rows()[0]->transform().Find("Back")->gameObject());
  auto* info = manager->GetPopUpUI<UIArtifactInfo>(UI_ARTIFACT_INFO);
  ASSERT_TRUE(info && IsOpen(UI_ARTIFACT_INFO));
  ArtifactItemInfo* artifact = state->GetArtifactItemInfo(5009);
  AbilityInfo ability = artifact->GetAbilityInfo();
  EXPECT_EQ(info->m_labelAbilityInfo->text, UIFunction::GetViewerStringAbilityInfos2(ability));
  EXPECT_EQ(info->m_labelGrade->text, UIFunction::GetViewerArtifactGrade(*artifact));
  EXPECT_EQ(info->m_labelDescription->text, artifact->GetItemDescription());
  EXPECT_EQ(info->m_labelLocalize[0]->text, Loc("$strKey_Artifact_Info"));
}

}  // namespace

namespace {

// The hub builds the panel, hands it the game mode's two callbacks and its badge, opens it from its button
// and follows the rebirth points.
TEST_F(MenuFixture, TheHubWiresTheArtifactPanel) {
  LoadPlayer(PlayerRecord(0, 100, 9));
  engine::GameObject* root = e.Create("Ui");
  auto* camera = e.Create("UiCamera", root)->AddComponent<engine::Camera>();
  // Here the hub builds the panel itself, unlike in the tests above, so this covers the wiring
  // between the two.
  UIGameManager* hub = UIGameManager::Build(root, camera);
  ASSERT_NE(hub->m_UIArtifact, nullptr);
  std::vector<int> levelUps;
  int buys = 0;
  hub->SetEvent({.buyArtifact = [&] { ++buys; }, .artifactLevelUpEvent = [&](int i) { levelUps.push_back(i); }});
  hub->SetInfo(state, nullptr, 100, 0);
  Frames(2);
  EXPECT_EQ(hub->m_UIArtifact->m_objNew, hub->m_objNewArtifact);
  EXPECT_FALSE(hub->m_objNewArtifact->activeSelf());  // 9 points: the first artifact costs 10
  EXPECT_FALSE(hub->m_UIArtifact->gameObject().activeSelf());
  hub->OnClickArtifact();
  Frames(20);
  EXPECT_TRUE(hub->m_UIArtifact->gameObject().activeSelf());
  ASSERT_NE(hub->m_UIArtifact->m_UIArtifactList->m_UIArtifactBuyItem, nullptr);
  // Changing the player state does not move the badge by itself; the hub has to be told in the
  // next line. The tenth point is what makes the first artifact affordable.
  state->AddRebirthPoint(1);
  hub->OnRefeshRebirthPoint();
  EXPECT_TRUE(hub->m_objNewArtifact->activeSelf());
  // The reply names no item to reveal, so the purchase completes within this call and needs no
  // reveal popup, for which this plain fixture registers no template.
  hub->m_UIArtifact->m_UIArtifactList->m_UIArtifactBuyItem->OnBuyArtifactSuccess(
      R"({"rebirth_point": 0, "item": [)" + Artifact(9, 5001, 0) + "]}");
  EXPECT_EQ(buys, 1);
  hub->OnRefreshInfo();
  ASSERT_EQ(hub->m_UIArtifact->m_UIArtifactList->ActiveRows().size(), 1u);
  // The reply left 0 points and the new artifact costs 5 to level, so the greyed button is the one
  // showing. Tapping it must not reach the hub's level-up callback.
  engine::Pointer::Tap(hub->m_UIArtifact->m_UIArtifactList->ActiveRows()[0]->m_objBtnLevelUpDisable);
  EXPECT_TRUE(levelUps.empty());
}

}  // namespace
