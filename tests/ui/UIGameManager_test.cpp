/*
 * Runs a hub in a headless engine and checks what comes out of it: the three control callbacks,
 * the player's balances, the goods counters and the order in which cameras draw. The base fixture
 * builds the hub and records callbacks into vectors, while simulated touches and keys go in and
 * fixed frames move time on. The goods fixture adds a loaded player state, so a reward can be
 * followed from the call, through flying icons, to the balance and the counter. Several tests run
 * a table of cases on one hub, so the expected values there build on the earlier rows.
 */
#include "ui/UIGameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"
#include "core/ResourceManager.h"
#include "menus/UIArtifact.h"
#include "menus/UISpaceShip.h"
#include "menus/UIWeapon.h"
#include "player/PlayerGameInfo.h"
#include "support/DesignData.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UIButtonPress.h"
#include "ui/UIFunction.h"
#include "ui/UIGetItem.h"
#include "ui/UIGoods.h"
#include "ui/UINormalAttack.h"
#include "ui/UIScreenFade.h"
#include "ui/UIVRControl.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A power of two, so frame times add up without rounding: 64 frames are exactly one second. The
// frame counts in the tests are chosen from this, as in 0.5 s = 32 frames.
constexpr float kDt = 1.0f / 64;
constexpr int kGem = 1, kGold = 2, kRebirthPoint = 3;  // goods rows of the design data

// The hub built under a UI root, with the game mode's three control handlers recorded.
struct GameHub : ::testing::Test {
  // The log, input and screen come before the engine because it is given their addresses. Members
  // are built in this order and destroyed in reverse, so all three outlive it.
  engine::CaptureLog log;
  engine::HeadlessInput input;
  engine::HeadlessScreen screen{1280, 720};
  engine::Engine e{engine::PlatformOptions{.log = &log, .screen = &screen, .input = &input}};
  engine::GameObject* root = nullptr;
  UIGameManager* hub = nullptr;
  std::vector<Vector2> stick;
  std::vector<VRPadDirection> pad;
  std::vector<bool> attack;

  void SetUp() override {
    // The design data has to be there before the hub is built. A failed ASSERT in this function
    // keeps the test body from running.
    ASSERT_TRUE(orbalt_test::LoadDesignData(rtDataEnum::TABLE::LanguageEnglish));
    root = e.Create("UI Root");
    root->AddComponent<engine::UIRoot>();
    auto* cam = e.Create("Camera", root)->AddComponent<engine::Camera>();
    cam->orthographicSize = 1;
    cam->nearClipPlane = -10;
    cam->cullingMask = 1 << PimTools::NameToLayer("UI");
    hub = UIGameManager::Build(root, cam);
    // The handlers append and never overwrite, so a test can check how many reports came and in
    // what order, as well as their values. They capture the fixture, which owns the vectors.
    hub->SetEvent({.vrControlEvent = [this](Vector2 d) { stick.push_back(d); },
                   .vrPadEVent = [this](VRPadDirection d) { pad.push_back(d); },
                   .normalAttackEvent = [this](bool b) { attack.push_back(b); }});
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Step(kDt);
  }
  UIVRStick* Stick() const { return hub->m_UIVRControl->m_VRStick; }
  UIVRPad* Pad() const { return hub->m_UIVRControl->m_VRPad; }
  engine::GameObject* Knob() const { return &Stick()->m_tranVRStick->gameObject(); }
  Vector2 KnobLocal() const {
    Vector3 p = Stick()->m_tranVRStick->localPosition();
    return {p.x, p.y};
  }
  void Clear() {
    stick.clear();
    pad.clear();
    attack.clear();
  }
  // Compares each axis within 0.001, since directions and clamped positions come out of float
  // division. A mismatch is recorded without ending the test, and the text tells which case it
  // was.
  static void Near(Vector2 a, Vector2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  }
};

TEST_F(GameHub, DraggingTheKnobStaysWithinReachAndReportsEveryFrameUntilReleased) {
  // The expected values follow from the length of the drag. For (-90, 120) it is 150, over the
  // reach of 118, so the knob is scaled by 118 / 150 to (-70.8, 94.4) and the direction is (-0.6,
  // 0.8). For (30, 40) it is 50, so the knob is not scaled, yet the direction is still a unit
  // vector.
  struct Case {
    Vector2 drag, knob, dir;
  } cases[] = {
      {{200, 0}, {118, 0}, {1, 0}},            // held 118 from the centre, pointing at the finger's side
      {{-90, 120}, {-70.8f, 94.4f}, {-0.6f, 0.8f}},
      {{30, 40}, {30, 40}, {0.6f, 0.8f}},      // within reach: where the finger is
  };
  hub->OnChangeController(VRT_Stick);
  engine::GameObject* area = &Stick()->gameObject();
  for (const Case& c : cases) {
    std::string what = std::to_string(c.drag.x) + "," + std::to_string(c.drag.y);
    Clear();
    engine::Pointer::Press(area);  // on the centre
    engine::Pointer::DragMove(area, c.drag);
    Near(KnobLocal(), c.knob, what);
    // The vector was emptied before the press, so exactly three entries also prove that the press
    // and the drag send nothing by themselves: reports come from the frames.
    Frames(3);
    ASSERT_EQ(stick.size(), 3u) << what;
    Near(stick.back(), c.dir, what);
    engine::Pointer::Release(area);
    // Emptied after the release, so the check below looks at later frames alone.
    stick.clear();
    // Seven frames are the first whole number past the 0.1 s return; six would be about 0.094 s.
    Frames(7);  // 0.11 s
    EXPECT_TRUE(stick.empty()) << what << ": nothing after the release";
    Near(KnobLocal(), {0, 0}, what + ": back at the centre within 0.1 s");
    EXPECT_FALSE(Stick()->IsReturning());
  }
}

// The centre gives no direction to normalise, so the press alone must stay silent through five
// frames. The short drag to (0, 10) is then reported at full length as (0, 1): the distance does
// not weaken the direction.
TEST_F(GameHub, APressOnTheStickCentreSendsNothingUntilTheFirstDrag) {
  engine::GameObject* area = &Stick()->gameObject();
  engine::Pointer::Press(area);
  Frames(5);
  EXPECT_TRUE(stick.empty());
  engine::Pointer::DragMove(area, {0, 10});
  Frames(1);
  ASSERT_EQ(stick.size(), 1u);
  Near(stick[0], {0, 1}, "up");
}

TEST_F(GameHub, APressAwayFromTheCentrePointsAtTheTouch) {
  engine::GameObject* area = &Stick()->gameObject();
  Vector3 centre = area->transform().position();
  // The offset is added to the world position of the stick and is 0.05 long, so its unit direction
  // is (-0.6, 0.8). No drag is needed here, unlike for a press on the centre.
  engine::Pointer::Press(area, engine::Pointer::At(area, centre + Vector3{-0.03f, 0.04f, 0}));
  Frames(1);
  ASSERT_EQ(stick.size(), 1u);
  Near(stick[0], {-0.6f, 0.8f}, "towards the touch");
}

TEST_F(GameHub, OnePadFlagServesBothButtons) {
  hub->OnChangeController(VRT_Pad);
  Frames(1);
  engine::GameObject* left = &Pad()->m_UIBtnPressLeft->gameObject();
  engine::GameObject* right = &Pad()->m_UIBtnPressRight->gameObject();
  engine::Pointer::Press(left);
  Frames(2);
  // The left button has not been released at this point, so the newest press decides the
  // direction. Two frames for each give the four entries expected below.
  engine::Pointer::Press(right);  // the other button switches the direction
  Frames(2);
  EXPECT_EQ(pad, (std::vector<VRPadDirection>{VRPD_Left, VRPD_Left, VRPD_Right, VRPD_Right}));
  engine::Pointer::Release(left);  // releasing either stops the turning
  pad.clear();
  Frames(3);
  EXPECT_TRUE(pad.empty());
}

// Pad, stick, pad makes the hub switch in both directions, and both controls are checked after
// each switch so that they can't be shown together or both be hidden.
TEST_F(GameHub, ThePadTypeShowsExactlyOneControl) {
  for (VRType type : {VRT_Pad, VRT_Stick, VRT_Pad}) {
    hub->OnChangeController(type);
    EXPECT_EQ(PimTools::GetActive(Stick()), type == VRT_Stick);
    EXPECT_EQ(PimTools::GetActive(Pad()), type == VRT_Pad);
    EXPECT_EQ(hub->m_UIVRControl->GetVRType(), type);
  }
}

TEST_F(GameHub, TheStoredPadTypeChoosesTheControlAndAnUnknownOneTheStick) {
  struct Case {
    int stored;
    bool stick;
  } cases[] = {{VRT_Pad, false}, {VRT_Stick, true}, {7, true}, {-1, true}};
  for (const Case& c : cases) {
    // The option has to be stored before SetInfo, because that call is what applies it to the
    // controls. It is also called without a player here and must cope with that.
    OptionManager::SetPadType(c.stored);
    hub->SetInfo(nullptr, nullptr, 10, 0);
    EXPECT_EQ(PimTools::GetActive(Stick()), c.stick) << c.stored;
    EXPECT_EQ(PimTools::GetActive(Pad()), !c.stick) << c.stored;
  }
}

TEST_F(GameHub, ATapOnTheAttackButtonHoldsThenLetsGoAndPlaysTheEffectOnce) {
  UINormalAttack* button = hub->m_UINormalAttack;
  EXPECT_FALSE(button->IsClickEffectShown());
  engine::Pointer::Tap(&button->gameObject());
  // One tap ends in two let-go reports, so whoever receives them has to accept a repeated false.
  EXPECT_EQ(attack, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(button->IsClickEffectShown());
  Frames(14);  // 0.22 s: the 0.2 s effect has ended
  EXPECT_FALSE(button->IsClickEffectShown());
}

TEST_F(GameHub, HoldingTheAttackButtonReportsOnceUntilReleased) {
  engine::GameObject* go = &hub->m_UINormalAttack->gameObject();
  engine::Pointer::Press(go);
  // A second press without a release in between must not report again. The frames that follow add
  // nothing either: the attack button reports changes, while the stick and the pad report each
  // frame.
  engine::Pointer::Press(go);
  Frames(5);
  engine::Pointer::Release(go);
  EXPECT_EQ(attack, (std::vector<bool>{true, false}));
}

TEST_F(GameHub, TheKeyboardTurnsThroughThePadCallbackWhicheverControlIsShownAndFires) {
  struct Case {
    bool left, right;
    std::vector<VRPadDirection> sent;
  } cases[] = {
      {true, false, {VRPD_Left, VRPD_Left}},
      {false, true, {VRPD_Right, VRPD_Right}},
      {true, true, {}},  // both held: no side
      {false, false, {}},
  };
  for (VRType type : {VRT_Stick, VRT_Pad}) {
    hub->OnChangeController(type);
    for (const Case& c : cases) {
      // Both keys are set anew in each case, so no key state leaks from the case before. Two
      // frames then give two reports or none.
      Clear();
      input.SetKey(engine::KeyCode::Left, c.left);
      input.SetKey(engine::KeyCode::Right, c.right);
      Frames(2);
      EXPECT_EQ(pad, c.sent) << "type " << type << " left " << c.left << " right " << c.right;
    }
  }
  input.SetKey(engine::KeyCode::Left, false);
  Clear();
  // Holding the key for three frames gives a single true, and letting go a single false, the same
  // pattern as holding the button on the screen.
  input.SetKey(engine::KeyCode::Fire, true);
  Frames(3);
  input.SetKey(engine::KeyCode::Fire, false);
  Frames(2);
  EXPECT_EQ(attack, (std::vector<bool>{true, false}));
  EXPECT_TRUE(stick.empty());
}

// The button and the key ask for opposite sides. Two frames must give two entries, not four, and
// both go to the button, so a touch wins over the keyboard.
TEST_F(GameHub, AKeyDoesNotDoubleTheTurnOfAHeldPadButton) {
  hub->OnChangeController(VRT_Pad);
  Frames(1);
  engine::Pointer::Press(&Pad()->m_UIBtnPressRight->gameObject());
  input.SetKey(engine::KeyCode::Left, true);
  Frames(2);
  EXPECT_EQ(pad, (std::vector<VRPadDirection>{VRPD_Right, VRPD_Right}));
}

TEST_F(GameHub, TheScreenFadeStartsCoveredAndClearsOverItsTime) {
  // The names run against what might be expected: OnEndScreenFade uncovers the screen (alpha 1 to
  // 0) and OnStartScreenFade covers it (0 to 1).
  hub->OnInitScreendFade();
  EXPECT_FLOAT_EQ(hub->m_UIScreenFade->GetCurAlpha(), 1);
  int done = 0;
  hub->OnEndScreenFade(2, [&] { ++done; });
  // One second into a two-second fade, so the cover is still partly there and the callback has not
  // run. The 65 frames below bring the total to 129, just past the end at 128.
  Frames(64);
  EXPECT_GT(hub->m_UIScreenFade->GetCurAlpha(), 0.4f);
  EXPECT_EQ(done, 0);
  Frames(65);
  EXPECT_FLOAT_EQ(hub->m_UIScreenFade->GetCurAlpha(), 0);
  EXPECT_EQ(done, 1);
  hub->OnStartScreenFade(0.5f, [&] { ++done; });
  Frames(40);
  EXPECT_FLOAT_EQ(hub->m_UIScreenFade->GetCurAlpha(), 1);
  EXPECT_EQ(done, 2);
}

// ---- Goods ----

struct GameHubGoods : GameHub {
  PlayerGameInfo* info = PlayerGameInfo::Instance();
  // The order matters: the hub is built first, the balances are loaded next, and then the hub
  // receives the player and sets its counters from it. The tests count on from gold 100, gem 5 and
  // rebirth points 7.
  void SetUp() override {
    GameHub::SetUp();
    info->Init(true);
    ASSERT_TRUE(info->LoadData(R"({"access_token": "t", "gold": 100, "gem": 5, "rebirth_point": 7})"));
    hub->SetInfo(info, nullptr, 10, 0);
    hub->OnInitGoods();
  }
  // Steps until every icon has landed (at most 20 s).
  void LandGoods() {
    // The limit turns an icon that never lands into a failed check instead of an endless loop.
    for (int i = 0; i < 20 * 64 && hub->IsGoodsFlying(); ++i) Frames(1);
    ASSERT_FALSE(hub->IsGoodsFlying());
  }
  // Returns pointers into the icons themselves, not copies, so read them before the icons are
  // dropped or stepped on.
  std::vector<const stGetItemEffect*> TopIcons() const {
    std::vector<const stGetItemEffect*> out;
    for (const UIGetItem* item : hub->m_UIGetItemManagerTop->m_listGetItem) out.push_back(&item->m_GetItemData);
    return out;
  }
  std::string GoldLabel() const { return hub->m_UIGoods->m_UIGold->m_labelCount->text; }
};

// Balances carry over from row to row: gold goes 100 + 25 = 125, gems 5 + 3 = 8 and then 8.5, and
// the last three rows must leave both alone. The player state and the counter are compared with
// the same number, so they can't drift apart.
TEST_F(GameHubGoods, RewardsCreditThePlayerStateAndTheCountersByTheirKindAsTheyLand) {
  struct Case {
    int item;
    double count, gold, gem;
  } cases[] = {
      {kGold, 25, 125, 5},  {kGem, 3, 125, 8},  {kGem, 0.5, 125, 8.5},
      {kRebirthPoint, 9, 125, 8.5},  // not gold or gems: nothing
      {999, 9, 125, 8.5},            // no such item
      {kGold, -40, 125, 8.5},        // no negative reward
  };
  for (const Case& c : cases) {
    hub->OnRewardGoodsItem(c.item, c.count, Vector3{0, 0, 0});
    LandGoods();
    EXPECT_DOUBLE_EQ(info->GetGoldCount(), c.gold) << c.item << " x " << c.count;
    EXPECT_DOUBLE_EQ(info->GetDiaCount(), c.gem) << c.item << " x " << c.count;
    EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGold(), c.gold) << c.item << " x " << c.count;
    EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGem(), c.gem) << c.item << " x " << c.count;
  }
  EXPECT_DOUBLE_EQ(info->GetRebirthPointCount(), 7);
  hub->OnRewardGold(kGold, 12.5, {1, 2, 0});
  EXPECT_DOUBLE_EQ(info->GetGoldCount(), 125) << "credited on landing, not before";
  LandGoods();
  EXPECT_DOUBLE_EQ(info->GetGoldCount(), 137.5);
}

TEST_F(GameHubGoods, AnAmountIsSplitIntoAtMostFortyOneIconsThatAddUpToIt) {
  // The numbers fit a whole share of count / 40, at least 1, with any rest in one more icon. For
  // 100 the share is 2, so 40 icons carry 80 and the forty-first carries 20. For 7.5 seven icons
  // carry 1 and the eighth 0.5. Departures are 0.05 s apart, so the fortieth icon waits 39 x 0.05
  // = 1.95 s.
  struct Case {
    int item;
    double count;
    size_t icons;
    double last;
    float lastDelay;
  } cases[] = {
      {kGold, 1000, 40, 25, 1.95f}, {kGold, 100, 41, 20, 2.0f}, {kGem, 7.5, 8, 0.5, 0.35f},
      {kGold, 0.4, 1, 0.4, 0},      {kGold, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    hub->OnRewardGoodsItem(c.item, c.count, nullptr, Vector3{0, 0, 0});
    std::vector<const stGetItemEffect*> icons = TopIcons();
    ASSERT_EQ(icons.size(), c.icons) << c.count;
    double sum = 0;
    for (const stGetItemEffect* icon : icons) sum += icon->dCount;
    EXPECT_DOUBLE_EQ(sum, c.count);
    if (!icons.empty()) {
      EXPECT_DOUBLE_EQ(icons.back()->dCount, c.last) << c.count;
      EXPECT_NEAR(icons.back()->fDelayTime, c.lastDelay, 1e-5f) << c.count;
    }
    // Drops the icons still in the air. Without this the next case would count them among its own.
    hub->OnInitByRebirth();
  }
}

// Each icon credits its own share once, also when a reply's totals are merged while the rest still fly.
TEST_F(GameHubGoods, IconsLandingAfterAMergedReplyCreditOnlyTheirOwnShare) {
  hub->OnRewardGoodsItem(kGold, 1000, nullptr, Vector3{0, 0, 0});
  while (info->GetGoldCount() == 100 && hub->IsGoodsFlying()) Frames(1);
  // Departures are about 3 frames apart and spread over nearly 2 s, so 20 frames after the first
  // landing some icons have landed and others have not. The share landed is measured below, not
  // assumed.
  Frames(20);
  ASSERT_TRUE(hub->IsGoodsFlying());
  const double landed = info->GetGoldCount() - 100;
  ASSERT_GT(landed, 0);
  ASSERT_LT(landed, 1000);
  ASSERT_TRUE(info->EditItemInfo(R"({"gold": 5000})"));
  ASSERT_DOUBLE_EQ(info->GetGoldCount(), 5000);
  LandGoods();
  // If 175 had landed before the merge, the other 825 would bring the balance to 5825. Crediting
  // the whole reward again would give 6000.
  EXPECT_DOUBLE_EQ(info->GetGoldCount(), 5000 + 1000 - landed);
  Frames(64);
  // The counter follows the landings and not the merge: 100 + 1000. The second stepped before this
  // lets the label finish counting up.
  EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGold(), 1100);
  EXPECT_EQ(GoldLabel(), UIFunction::GetMeasureString(1100));
}

// The gems of dropped icons are the server's already and are credited at once; their gold is not (the
// reset's reply has set it).
TEST_F(GameHubGoods, IconsDroppedByARebirthCreditOnlyTheirGems) {
  hub->OnRewardGoodsItem(kGem, 30, nullptr, Vector3{0, 0, 0});
  hub->OnRewardGold(kGold, 50, {0, 0, 0});
  Frames(3);
  hub->OnInitByRebirth();
  EXPECT_FALSE(hub->IsGoodsFlying());
  // Read before any further frame, so the 30 gems must have been credited inside the rebirth call
  // itself.
  EXPECT_DOUBLE_EQ(info->GetDiaCount(), 35);
  // Five seconds leave time for an icon that was hidden but not cancelled to land and credit its
  // share a second time.
  Frames(5 * 64);
  EXPECT_DOUBLE_EQ(info->GetGoldCount(), 100);
  EXPECT_DOUBLE_EQ(info->GetDiaCount(), 35);
  EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGem(), 35);
  EXPECT_DOUBLE_EQ(info->GetGemInFlight(), 0);
  // The pooled icons fly again.
  hub->OnRewardGoodsItem(kGold, 10, nullptr, Vector3{0, 0, 0});
  LandGoods();
  EXPECT_DOUBLE_EQ(info->GetGoldCount(), 110);
}

// A gem total merged from a reply already holds the gems still flying: they land on it only once.
TEST_F(GameHubGoods, AGemTotalMergedWhileGemsFlyHoldsThem) {
  // The merged total is 5 + 30 + 100 = 135. If it were taken as it is and the landings added on
  // top, the balance would end at 165.
  hub->OnRewardGoodsItem(kGem, 30, nullptr, Vector3{0, 0, 0});
  Frames(3);
  ASSERT_TRUE(hub->IsGoodsFlying());
  ASSERT_TRUE(info->EditItemInfo(R"({"gem": 135})"));  // the 5 held, the 30 flying and 100 paid since
  hub->OnRefeshGem();
  LandGoods();
  EXPECT_DOUBLE_EQ(info->GetDiaCount(), 135);
  EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGem(), 135);
  // A reply without the total leaves the balance to the landings.
  hub->OnRewardGoodsItem(kGem, 10, nullptr, Vector3{0, 0, 0});
  Frames(3);
  ASSERT_TRUE(info->EditItemInfo(R"({"gold": 100})"));
  LandGoods();
  EXPECT_DOUBLE_EQ(info->GetDiaCount(), 145);
}

// A hub that goes (the scene ends) with gems still flying leaves them with the player state, and no later
// merge takes them off again.
TEST_F(GameHubGoods, GemsStillFlyingWhenTheHubGoesStayThePlayers) {
  hub->OnRewardGoodsItem(kGem, 30, nullptr, Vector3{0, 0, 0});
  Frames(3);
  ASSERT_GT(info->GetGemInFlight(), 0);
  e.Destroy(&hub->gameObject());
  // The object behind this pointer has just been destroyed, so nothing later in the test may go
  // through it.
  hub = nullptr;
  Frames(2);
  EXPECT_DOUBLE_EQ(info->GetDiaCount(), 35);
  EXPECT_DOUBLE_EQ(info->GetGemInFlight(), 0);
  // A merge holds back gems that count as flying. Had the 30 stayed on that count, this reply
  // would leave a balance of 5 instead of 35.
  ASSERT_TRUE(info->EditItemInfo(R"({"gem": 35})"));
  EXPECT_DOUBLE_EQ(info->GetDiaCount(), 35);
}

// A spend back during a count-up shows the true amount at once, and it stays.
TEST_F(GameHubGoods, ASpendDuringACountUpShowsTheTrueAmount) {
  // The counter heads for 200 and is still on its way when the 100 is taken back. The label is
  // read without a frame in between, then again a second later, when an old count-up still running
  // would have moved it. The last 50 shows that the next count-up starts from 100.
  hub->OnAddGold(100);
  Frames(4);
  ASSERT_TRUE(hub->m_UIGoods->m_UIGold->IsCounting());
  hub->OnAddGold(-100);
  EXPECT_EQ(GoldLabel(), UIFunction::GetMeasureString(100));
  Frames(64);
  EXPECT_EQ(GoldLabel(), UIFunction::GetMeasureString(100));
  EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGold(), 100);
  hub->OnAddGold(50);
  Frames(64);
  EXPECT_EQ(GoldLabel(), UIFunction::GetMeasureString(150));
}

// Goods a merged reply has already credited: the icons count the counters up to what is held, no further,
// and the player state keeps the merged amounts.
TEST_F(GameHubGoods, ShownGoodsCountTheCounterUpToTheHeldAmountAndCreditNothing) {
  // Rows build on each other. In the third the counter stands at 35 and 30 more fly in, but the
  // player holds 40, so it stops there and not at 65. The merge comes before the flight in each
  // row, as the limit is taken from what is held.
  struct Case {
    const char* merged;
    int item;
    double flown;
    double gold, gem;  // held and shown once landed
  } cases[] = {
      {R"({"gem": 35})", kGem, 30, 100, 35},
      {R"({"gold": 160})", kGold, 60, 160, 35},
      {R"({"gem": 40})", kGem, 30, 160, 40},  // more flown than merged: the counter stops at the amount held
      {R"({})", kGold, 0, 160, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merged);
    ASSERT_TRUE(info->EditItemInfo(c.merged));
    hub->OnShowRewardGoodsItem(c.item, c.flown, nullptr, Vector3{0, 0, 0});
    LandGoods();
    Frames(64);
    EXPECT_DOUBLE_EQ(info->GetGoldCount(), c.gold);
    EXPECT_DOUBLE_EQ(info->GetDiaCount(), c.gem);
    EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGold(), c.gold);
    EXPECT_DOUBLE_EQ(hub->m_UIGoods->GetGem(), c.gem);
  }
}

// What the cameras draw on the screen, in draw order.
struct ScreenDraw {
  const engine::Camera* camera;
  const engine::GameObject* object;
};
class OnScreenBackend final : public engine::RenderBackend {
 public:
  std::vector<ScreenDraw> drawn;
  void Draw(const engine::DrawItem& item) override {
    const engine::ScreenRect screen{0, 0, 1280, 720};
    // Items outside the screen, or touching only its edge, have no area left after the clipping
    // and are not recorded. A draw call alone is therefore no proof that something can be seen.
    const engine::ScreenRect r = item.screenRect.Intersect(screen);
    if (r.width() > 0 && r.height() > 0) drawn.push_back({item.camera, &item.source->gameObject()});
  }
};

// Climbs from the object to the root, starting with the object itself, so a panel counts as being
// under itself.
bool IsUnder(const engine::GameObject* go, const engine::GameObject* parent) {
  for (const engine::Transform* t = &go->transform(); t; t = t->parent())
    if (&t->gameObject() == parent) return true;
  return false;
}

// Goods flown from an open popup are drawn above it, and only by the top layer's camera.
TEST_F(GameHubGoods, IconsFlyingFromAPopupAreDrawnAboveItByTheTopCameraAlone) {
  RegisterFrameworkPopUpTemplates(e.platform().resources);
  ResourceManager::Instance()->InitPopUpUI();
  auto* manager = e.Create("PopUpManager", root)->AddComponent<PopUpManager>();
  UIPopUp* box = manager->OpenPopUpUI(UI_MESSAGEBOX, false);
  ASSERT_NE(box, nullptr);
  Frames(40);  // fully open
  ASSERT_NE(hub->m_cameraGetItemForUI, nullptr);
  EXPECT_GT(hub->m_cameraGetItemForUI->depth, box->m_PopupCamera->depth);
  hub->OnRewardGoodsItem(kGem, 5, box->m_PopupCamera, box->transform().position());
  // Five icons leave 0.05 s apart, the last after 0.2 s or about 13 frames. At 20 frames they have
  // all left and, as the next check confirms, are still flying.
  Frames(20);  // every icon has left
  ASSERT_TRUE(hub->IsGoodsFlying());

  OnScreenBackend backend;
  engine::RenderWalk::Render(e, backend);
  // The list size stands for "no icon found", so the minimum below works from the first hit and a
  // missing icon can't pass as index 0.
  size_t lastOfPopup = 0, firstIcon = backend.drawn.size(), icons = 0;
  for (size_t i = 0; i < backend.drawn.size(); ++i) {
    const ScreenDraw& d = backend.drawn[i];
    if (IsUnder(d.object, &box->gameObject())) lastOfPopup = i;
    if (!d.object->GetComponent<UIGetItem>()) continue;
    ++icons;
    firstIcon = std::min(firstIcon, i);
    EXPECT_EQ(d.camera, hub->m_cameraGetItemForUI) << "an icon seen by another camera";
  }
  // Counts draws, not objects, so an icon drawn by a second camera as well would push this above
  // five.
  EXPECT_EQ(icons, 5u);
  EXPECT_GT(lastOfPopup, 0u) << "the popup is on the screen";
  EXPECT_GT(firstIcon, lastOfPopup) << "the icons are drawn over the popup";
  // The other direction of the rule: whatever the top camera draws must be an icon, or part of the
  // popup or the HUD would be painted twice.
  for (const ScreenDraw& d : backend.drawn) {
    if (d.camera != hub->m_cameraGetItemForUI) continue;
    EXPECT_NE(d.object->GetComponent<UIGetItem>(), nullptr) << d.object->name() << " seen by the top camera";
  }
  LandGoods();
  EXPECT_DOUBLE_EQ(info->GetDiaCount(), 10);
}

}  // namespace

namespace {

// Open side panels are drawn over the HUD, each widget once, by the side-menu layer's camera alone.
// Two are open while one rolls up and the next unrolls.
TEST_F(GameHubGoods, OpenSidePanelsAreDrawnOnceOverTheHudByTheirLayersCamera) {
  hub->OnClickSpaceShip();
  Frames(30);  // fully unrolled
  hub->OnClickWeapon();
  // Four frames are about 0.06 s, short enough to catch both panels on the screen at once.
  Frames(4);  // the ship panel still rolls up
  OnScreenBackend backend;
  engine::RenderWalk::Render(e, backend);
  const int sideLayer = PimTools::NameToLayer(UISideMenu::cLayerName);
  std::map<std::pair<const engine::Camera*, const engine::GameObject*>, int> seen;
  size_t lastOfHud = 0, firstOfPanel = backend.drawn.size(), ofShip = 0, ofSlots = 0;
  for (size_t i = 0; i < backend.drawn.size(); ++i) {
    const ScreenDraw& d = backend.drawn[i];
    const bool ship = IsUnder(d.object, &hub->m_UISpaceShip->gameObject());
    const bool slots = IsUnder(d.object, &hub->m_UIWeapon->gameObject());
    // Outside the panels only draws by the HUD's own camera move the mark, so icons or other
    // layers drawn later can't distort the comparison at the end.
    if (!ship && !slots) {
      if (d.camera == hub->m_UICamera) lastOfHud = i;
      continue;
    }
    ofShip += ship;
    ofSlots += slots;
    firstOfPanel = std::min(firstOfPanel, i);
    // Compares the whole mask with a single bit, so a camera that sees the side layer along with
    // others fails too.
    EXPECT_EQ(d.camera->cullingMask, 1 << sideLayer) << d.object->name() << " seen by another camera";
    const int times = ++seen[std::make_pair(d.camera, d.object)];
    EXPECT_EQ(times, 1) << d.object->name() << " drawn twice";
  }
  EXPECT_GT(ofShip, 0u) << "the ship panel is on the screen";
  EXPECT_GT(ofSlots, 0u) << "the slot panel is on the screen";
  EXPECT_GT(lastOfHud, 0u) << "the HUD is on the screen";
  EXPECT_GT(firstOfPanel, lastOfHud) << "the panels are drawn over the HUD";
}

}  // namespace

namespace {

// A side panel's button shows its panel and rolls up any other that is open (they lie over each other);
// the button of a panel that is open already leaves it open.
TEST_F(GameHubGoods, OneSidePanelShowsAtATimeAndItsOwnButtonKeepsItOpen) {
  // A local copy of the pointer lets the lambdas below capture it by value.
  UIGameManager* h = hub;
  struct Panel {
    const char* name;
    std::function<void()> open;
    UISideMenu* menu;
  };
  const Panel panels[] = {
      {"ship", [h] { h->OnClickSpaceShip(); }, h->m_UISpaceShip},
      {"slots", [h] { h->OnClickWeapon(); }, h->m_UIWeapon},
      {"artifacts", [h] { h->OnClickArtifact(); }, h->m_UIArtifact},
  };
  // Runs the nine ordered pairs, including a panel followed by itself, where the second click must
  // leave it open.
  for (const Panel& first : panels)
    for (const Panel& second : panels) {
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      first.open();
      Frames(30);
      second.open();
      Frames(30);
      for (const Panel& p : panels) {
        // Comparing addresses works because both loops go over the array by reference; copies
        // would never match.
        const bool shown = &p == &second;
        EXPECT_EQ(p.menu->gameObject().activeSelf(), shown) << p.name;
        EXPECT_EQ(p.menu->IsOpen(), shown) << p.name;
      }
      EXPECT_EQ(second.menu->m_widgetBackGround->height, second.menu->GetMaxValue()) << "fully open";
      // Closes the panel so that the next pair starts with none open. The check after it is fatal
      // because a panel left open would spoil the pairs that follow.
      second.menu->OnClickClose();
      Frames(30);
      ASSERT_FALSE(second.menu->gameObject().activeSelf());
    }
}

}  // namespace
