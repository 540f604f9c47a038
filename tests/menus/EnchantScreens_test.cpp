// The screens around an enchantment or a disassembly: the questions report only after OK, the weapon-enchant
// screen picks its material, and the results run their steps once whichever way they end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MenuAssets.h"
#include "core/ResourceManager.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/UIEnchantAsks.h"
#include "menus/UIEnchantResults.h"
#include "menus/UIInventoryWeaponItem.h"
#include "player/CItemInfo.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "ui/PopupFixture.h"
#include "ui/UIMessageBox.h"

namespace {

constexpr int kGem = 1;
// Uids of the weapons loaded in SetUp. 21, 22 and 24 share data index 3001 and can serve each
// other as material; 23 has index 3003.
constexpr int64_t kTarget = 21, kSameKind = 22, kSameKind2 = 24, kOtherKind = 23;

// Gives each test the same four weapons and short helpers for the popup manager. The player state
// is a singleton that outlives the fixture, so it is emptied before loading and again at the end;
// otherwise items would leak into the next test.
struct EnchantScreens : uitest::PopupFixture {
  PlayerGameInfo* state = PlayerGameInfo::Instance();

  void RegisterOwnPopUps() override {
    RegisterEnchantAskTemplates(res);
    RegisterEnchantResultTemplates(res);
  }
  void SetUp() override {
    PopupFixture::SetUp();
    menutest::LoadModelAssets(res);
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo());
    state->Init(true);
    ASSERT_TRUE(state->LoadData(R"({"access_token": "t", "user_weapon_uid": 21, "item_weapon": [
        {"ItemType": "CIIT_UserWeapon", "CUID": 21, "nDataIndex": 3001, "nLevel": 0, "dCount": 1, "nEquipPos": -1, "bBaseWeapon": true},
        {"ItemType": "CIIT_UserWeapon", "CUID": 22, "nDataIndex": 3001, "nLevel": 0, "dCount": 1, "nEquipPos": -1},
        {"ItemType": "CIIT_UserWeapon", "CUID": 24, "nDataIndex": 3001, "nLevel": 0, "dCount": 1, "nEquipPos": -1},
        {"ItemType": "CIIT_UserWeapon", "CUID": 23, "nDataIndex": 3003, "nLevel": 0, "dCount": 1, "nEquipPos": -1}]})"));
  }
  void TearDown() override { state->Init(true); }

  WeaponItemInfo* Weapon(int64_t uid) const { return state->GetWeaponItem(uid); }
  bool IsOpen(UI_ID id) const { return manager->IsPopupUIOpened(id); }
  void Back() { manager->UpdateAndroidKey(AKR_Back); }
  // Looks the child up by name under the popup's own transform, giving null when there is none.
  static engine::GameObject* Child(UIPopUp* p, std::string_view name) {
    engine::Transform* t = p->m_transUIPopup->Find(name);
    return t ? &t->gameObject() : nullptr;
  }
};

// ---- questions ----

enum class Way { OK, CancelButton, Exit, BackKey };

// Both questions are open at once, the disassembly on top because it was opened last. They are
// answered from the top down, since the back key takes no target and goes to the popup in front.
// That is why the expected order is "23" and then "item". The other three ways out must leave the
// list empty.
TEST_F(EnchantScreens, TheQuestionsReportOnlyAfterOKHoweverElseTheyClose) {
  for (Way way : {Way::OK, Way::CancelButton, Way::Exit, Way::BackKey}) {
    SCOPED_TRACE(static_cast<int>(way));
    std::vector<std::string> reports;
    auto* ask = manager->OpenPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
    ASSERT_NE(ask, nullptr);
    ask->SetEvent([&](ItemInfo* item) { reports.push_back(item ? "item" : "none"); });
    ask->SetInfo(Weapon(kTarget), Weapon(kTarget)->GetDataEnchant(1));
    auto* dis = manager->OpenPopUpUI<UIInventoryDisassembleAsk>(UI_DISASSEMBLE_ASK);
    ASSERT_NE(dis, nullptr);
    dis->SetEvent([&](int64_t uid) { reports.push_back(std::to_string(uid)); });
    dis->SetInfo(Weapon(kOtherKind));
    // Lets the opening finish before the first input.
    Frames(20);
    for (UIPopUp* p : {static_cast<UIPopUp*>(dis), static_cast<UIPopUp*>(ask)}) {
      switch (way) {
        case Way::OK: engine::Pointer::Tap(Child(p, "OK")); break;
        case Way::CancelButton: engine::Pointer::Tap(Child(p, "Cancle")); break;
        case Way::Exit: engine::Pointer::Tap(Child(p, "Exit")); break;
        case Way::BackKey: Back(); break;
      }
      RunUntilClosed(p);
    }
    const std::vector<std::string> expected = way == Way::OK ? std::vector<std::string>{"23", "item"}
                                                             : std::vector<std::string>{};
    EXPECT_EQ(reports, expected);
  }
}

TEST_F(EnchantScreens, TheQuestionsShowThePaymentAndTheGemsOfTheWeaponsGrade) {
  // The design row is shared data, and the test writes prices into it. The designed price is kept
  // and put back below, so that later tests see the row unchanged.
  auto* next = const_cast<rtDataEnchant*>(Weapon(kTarget)->GetDataEnchant(1));
  ASSERT_NE(next, nullptr);
  const int32_t designed = next->m_PaymentItemCount;
  const std::string name = OrbaltDataManager::ToLocalize(next->linkPaymentItem.GetData()->m_strViewName);
  auto* ask = manager->OpenPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
  // The price in full, however large: never the shortened form of the goods counters ("7.50K").
  for (const auto& [price, shown] : std::vector<std::pair<int32_t, std::string>>{
           {40, "40"}, {7500, "7500"}, {1234567, "1234567"}, {designed, std::to_string(designed)}}) {
    SCOPED_TRACE(price);
    next->m_PaymentItemCount = price;
    // No item is needed here: the price and its description come from the enchant row alone.
    ask->SetInfo(nullptr, next);
    EXPECT_EQ(ask->m_labelPayCount->text, "-" + shown);
    EXPECT_EQ(ask->m_labelPayCountDescription->text,
              TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Enchant_Pay_Description"), name, shown));
  }
  next->m_PaymentItemCount = designed;

  auto* dis = manager->OpenPopUpUI<UIInventoryDisassembleAsk>(UI_DISASSEMBLE_ASK);
  dis->SetInfo(Weapon(kOtherKind));  // grade B: the third entry of the design list
  EXPECT_EQ(dis->m_labelGetCount->text, "+5");
}

// The report comes when the question has closed, not at the click. In between, the state is
// emptied and loaded without weapons, so uid 22 no longer exists. The question must notice this
// instead of handing out an item that is gone.
TEST_F(EnchantScreens, AnItemGoneBeforeTheOKIsNotReported) {
  auto* ask = manager->OpenPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
  int reports = 0;
  ask->SetEvent([&](ItemInfo*) { ++reports; });
  ask->SetInfo(Weapon(kSameKind), Weapon(kSameKind)->GetDataEnchant(1));
  Frames(20);
  ask->OnClickEnchant();
  state->Init(true);  // a new login replaces every item
  ASSERT_TRUE(state->LoadData(R"({"access_token": "t"})"));
  RunUntilClosed(ask);
  EXPECT_EQ(reports, 0);
}

// ---- weapon enchant (23) ----

struct WeaponEnchant : EnchantScreens {
  // The screen is opened for weapon 21 and its two outcomes are recorded: starts holds pairs of
  // uids in the order the event passed them, cancels counts the other way out.
  UIInventoryWeaponEnchant* screen = nullptr;
  std::vector<std::pair<int64_t, int64_t>> starts;
  int cancels = 0;

  void SetUp() override {
    EnchantScreens::SetUp();
    screen = manager->OpenPopUpUI<UIInventoryWeaponEnchant>(UI_INVENTORY_WEAPON_ENCHANT);
    ASSERT_NE(screen, nullptr);
    screen->SetEvent([this](int64_t a, int64_t b) { starts.emplace_back(a, b); }, [this] { ++cancels; });
    // Marks the target as the left item before the screen gets it. The tests rely on this: a
    // material gets the right marker, and the target must keep the left one.
    Weapon(kTarget)->SetEnchantChoiceType(ECT_Left);
    screen->SetInfo(Weapon(kTarget));
    Frames(20);
  }
  // Null when no message box is open, so that a test can assert its presence before reading the
  // text.
  UIMessageBox* Warning() const {
    return manager->IsPopupUIOpened(UI_MESSAGEBOX) ? manager->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX) : nullptr;
  }
};

// Without a material the attempt ends at the message box; the question must not open as well.
TEST_F(WeaponEnchant, EnchantWithoutAMaterialWarnsAndAsksNothing) {
  screen->OnClickEnchant();
  ASSERT_NE(Warning(), nullptr);
  EXPECT_EQ(Warning()->m_labelDescription->text, OrbaltDataManager::ToLocalize("$strKey_Enchant_Weapon_Error_Enough"));
  EXPECT_FALSE(IsOpen(UI_ENCHANT_ASK));
}

TEST_F(WeaponEnchant, AMaterialOfAnotherKindIsRefusedAndTheTargetItselfIgnored) {
  screen->AddEnchantItem(Weapon(kOtherKind));
  ASSERT_NE(Warning(), nullptr);
  EXPECT_EQ(Warning()->m_labelDescription->text,
            OrbaltDataManager::ToLocalize("$strKey_Enchant_Weapon_DoNot_Use_Description"));
  // A refused weapon must not keep a marker, or it would still look chosen.
  EXPECT_EQ(Weapon(kOtherKind)->GetEnchantChoiceType(), ECT_None);
  // The target is of the right kind, so the kind check alone would let it through. It must not
  // become its own material, and its left marker must not turn into the right one.
  screen->AddEnchantItem(Weapon(kTarget));
  EXPECT_EQ(screen->GetMaterial(), nullptr);
  EXPECT_EQ(Weapon(kTarget)->GetEnchantChoiceType(), ECT_Left);
}

TEST_F(WeaponEnchant, ANewMaterialReplacesThePreviousWhoseMarkerIsCleared) {
  screen->AddEnchantItem(Weapon(kSameKind));
  screen->AddEnchantItem(Weapon(kSameKind2));
  EXPECT_EQ(screen->GetMaterial(), Weapon(kSameKind2));
  EXPECT_EQ(Weapon(kSameKind2)->GetEnchantChoiceType(), ECT_Right);
  // Only one material can be chosen, so the marker of 22 has to go when 24 takes its place.
  EXPECT_EQ(Weapon(kSameKind)->GetEnchantChoiceType(), ECT_None);
}

TEST_F(WeaponEnchant, TheQuestionsOKStartsTheEnchantWithTargetThenMaterialAndTheScreenStays) {
  screen->AddEnchantItem(Weapon(kSameKind));
  screen->OnClickEnchant();
  auto* ask = manager->GetPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
  ASSERT_TRUE(IsOpen(UI_ENCHANT_ASK));
  Frames(20);
  // Opening the question starts nothing yet; the start waits for its OK and its closing.
  EXPECT_TRUE(starts.empty());
  ask->OnClickEnchant();
  RunUntilClosed(ask);
  // The target comes first, giving (21, 22). Swapped, the wrong weapon would be named as the
  // material.
  EXPECT_EQ(starts, (std::vector<std::pair<int64_t, int64_t>>{{kTarget, kSameKind}}));
  EXPECT_TRUE(screen->IsOpened());
}

TEST_F(WeaponEnchant, CancelAndTheBackKeyRunTheCancelOnceAndClose) {
  for (bool bBackKey : {false, true}) {
    cancels = 0;
    // The second round opens the screen again without calling SetEvent, so it also shows that the
    // handlers outlast a close.
    if (!screen->IsOpened()) {
      manager->OpenPopUpUI(UI_INVENTORY_WEAPON_ENCHANT);
      Frames(20);
    }
    if (bBackKey) {
      Back();
      // The second press arrives while the first is still being handled by the closing screen and
      // must not cancel again.
      Back();
    } else {
      screen->OnClickCancle();
    }
    RunUntilClosed(screen);
    EXPECT_EQ(cancels, 1) << bBackKey;
    EXPECT_TRUE(starts.empty());
  }
}

// ---- results ----

struct Results : EnchantScreens {
  // What the callbacks report: how often the end was signalled, the gem amounts sent flying, and
  // the moments of both on the clock t. That clock advances in Run alone, so frames passed by
  // other helpers are not in these times.
  int done = 0;
  std::vector<double> flown;
  double doneAt = -1, flownAt = -1;
  double t = 0;

  void Run(double seconds) {
    // Counts 64 steps to the second; the added 0.5 rounds to the nearest step, so 2.5 seconds make
    // 160.
    for (int i = 0; i < static_cast<int>(seconds * 64 + 0.5); ++i) {
      e.Step(uitest::kDt);
      t += uitest::kDt;
    }
  }
  std::function<void()> Done() {
    return [this] {
      ++done;
      doneAt = t;
    };
  }
  // Opens the disassembly result for 7 gems. The fixture owns the gem item because the screen is
  // given a plain pointer, so the item has to stay alive while the screen uses it. A further call
  // replaces it and frees the previous one.
  UIInventoryWeaponDisassembleComplete* OpenDisassembly() {
    auto* screen =
        manager->OpenPopUpUI<UIInventoryWeaponDisassembleComplete>(UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE);
    gem = PlayerGameInfo::CreateItemInfo(OrbaltDataManager::GetMethod()->GetItem(kGem), std::make_shared<CItemInfo>());
    screen->SetEvent(Done(), [this](int nIndex, double d, engine::Camera*, engine::Vector3) {
      EXPECT_EQ(nIndex, kGem);
      flown.push_back(d);
      flownAt = t;
    });
    screen->SetInfo("Weapon_3001", gem.get(), 7);
    return screen;
  }
  std::unique_ptr<ItemInfo> gem;
};

TEST_F(Results, TheCharacterAndShipResultsReportOnceAfterTheirEffect) {
  for (UI_ID id : {UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE, UI_INVENTORY_ENCHANT_SPACESHIP_COMPLETE}) {
    SCOPED_TRACE(id);
    done = 0;
    t = 0;
    auto* screen = manager->OpenPopUpUI<UIInventoryEnchantResult>(id);
    ASSERT_NE(screen, nullptr);
    screen->SetEvent(Done());
    screen->SetInfo(id == UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE ? "Character_1001" : "SpaceShip_2001");
    // The exit is hidden while the effect runs and comes back after it.
    EXPECT_FALSE(screen->m_objExit->activeSelf());
    Run(2.5);
    EXPECT_EQ(done, 0);
    Run(0.25);
    EXPECT_EQ(done, 1);
    // 0.2 s of opening plus 2.5 s of effect make 2.7 s, between the two checks at 2.5 and 2.75.
    // Three steps of slack allow for work that begins a frame later.
    EXPECT_NEAR(doneAt, 0.2 + 2.5, 3 * uitest::kDt);
    Run(1);
    EXPECT_TRUE(screen->m_objExit->activeSelf());
    screen->Close();
    RunUntilClosed(screen);
    // The end was already reported by the effect, so closing must not report it again.
    EXPECT_EQ(done, 1);
  }
}

// The screens are left after 1 second, well before their effect would end, by closing everything
// or by the back key. The steps that wait on the result still have to run, and exactly once.
TEST_F(Results, AResultLeftEarlyStillReportsOnceAndStopsItsEffect) {
  for (bool bAllClose : {false, true}) {
    for (UI_ID id : {UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE, UI_INVENTORY_ENCHANT_WEAPON_COMPLETE}) {
      SCOPED_TRACE(std::to_string(id) + (bAllClose ? " all closed" : " back key"));
      done = 0;
      auto* screen = manager->OpenPopUpUI<UIInventoryEnchantResult>(id);
      screen->SetEvent(Done());
      screen->SetInfo("Character_1001");
      Run(1);
      if (bAllClose) {
        manager->AllOpenPopUpUIClose();
      } else {
        Back();
        Back();
      }
      RunUntilClosed(screen);
      // Runs past the point where the effect would have ended, so a timer left running would show
      // up as a second report.
      Run(3);
      EXPECT_EQ(done, 1);
    }
  }
}

TEST_F(Results, TheWeaponResultReportsWhenItHasClosed) {
  auto* screen = manager->OpenPopUpUI<UIInventoryWeaponEnchantComplete>(UI_INVENTORY_ENCHANT_WEAPON_COMPLETE);
  screen->SetEvent(Done());
  screen->SetInfo("Weapon_3001");
  // This screen leaves the event for the end of the effect unset and reports on closing instead,
  // so five seconds of waiting change nothing.
  EXPECT_EQ(screen->OnEnchantDoneEvent, nullptr);
  Run(5);
  EXPECT_EQ(done, 0);
  screen->Close();
  RunUntilClosed(screen);
  EXPECT_EQ(done, 1);
}

TEST_F(Results, TheDisassemblyFliesTheServersGemsAfterItsShowThenReports) {
  auto* screen = OpenDisassembly();
  EXPECT_EQ(screen->m_labelGetGemCount->text, "+7");
  // The gem count has its text from the start but stays hidden until its part of the show.
  EXPECT_FALSE(screen->m_tranGetGemCount->gameObject().activeSelf());
  Run(8);
  EXPECT_EQ(flown, std::vector<double>{7});
  // 0.2 s of opening, then 2.5 + 0.6 + 0.2 + 1 + 0.6 + 0.2
  EXPECT_NEAR(flownAt, 0.2 + 5.1, 6 * uitest::kDt);
  EXPECT_EQ(done, 1);
  // The gems and the end are reported in the same step.
  EXPECT_EQ(doneAt, flownAt);
  EXPECT_TRUE(screen->m_objExit->activeSelf());
  // The count is scaled during the show and must end at its normal size.
  EXPECT_EQ(screen->m_tranGetGemCount->localScale(), engine::Vector3::one());
  screen->Close();
  RunUntilClosed(screen);
  // Closing after a finished show repeats neither the gems nor the report.
  EXPECT_EQ(flown.size(), 1u);
  EXPECT_EQ(done, 1);
}

// The show is left at 3 s, before the gems would fly at about 5.3 s. Leaving has to send the full
// 7 at once, and the 6 s that follow would reveal a second flight from a show that was not
// stopped.
TEST_F(Results, ADisassemblyLeftEarlyStillFliesItsGemsOnce) {
  for (bool bAllClose : {false, true}) {
    SCOPED_TRACE(bAllClose);
    flown.clear();
    done = 0;
    auto* screen = OpenDisassembly();
    Run(3);
    if (bAllClose) {
      manager->AllOpenPopUpUIClose();
    } else {
      Back();
    }
    RunUntilClosed(screen);
    Run(6);
    EXPECT_EQ(flown, std::vector<double>{7});
    EXPECT_EQ(done, 1);
  }
}

}  // namespace
