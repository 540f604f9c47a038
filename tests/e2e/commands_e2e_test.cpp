// The stage controller's server-backed commands against the stand-in server through the request hub: a send
// refused because one of its kind is pending does nothing, a failed request changes nothing, gold earned
// while a request is out survives its reply, and the rebirth and time-warp sequences run to the stage-level
// banner through their screens (or straight on without them), leaving the player as the server has it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PathsFixture.h"
#include "battle/CommandRig.h"
#include "menus/UIEnchantResults.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UIRewardWeaponComplete.h"
#include "menus/UITimeWarpScreens.h"
#include "battle/CameraManager.h"
#include "ui/UIBossBattle.h"
#include "ui/UIBoxOpenEffect.h"
#include "ui/UIStageBanners.h"
#include "ui/UITutorial.h"

using namespace pathse2e;

namespace {

using Kind = server::Fault::Kind;

// Runs the stage controller's commands on a rig built over the engine and server of PathsE2E. A
// test registers the screens it wants, prepares the player, calls a command on Mode(), lets frames
// pass with Settle, Play or RunUntil, and then compares the player, the screens and the server's
// record.
struct CommandsE2E : PathsE2E {
  engine::GameObject* container = nullptr;
  commandtest::CommandRig rig;
  std::vector<UI_ID> opened;  // the stand-in screens, in the order they opened

  // The base set-up comes first because the steps after it use eng. The manifest and the battle
  // templates are loaded before the rig is built, and a failed ASSERT here makes gtest skip the
  // test body, so no test runs on a half-built rig.
  void SetUp() override {
    PathsE2E::SetUp();
    engine::Resources& res = eng->platform().resources;
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    container = eng->Create("Units");
    rig.Build(*eng, &container->transform());
    ASSERT_NE(rig.player, nullptr);
  }

  GameMode& Mode() { return *rig.mode; }
  bool Open(UI_ID id) const { return popups->IsPopupUIOpened(id); }
  uint64_t Handled() { return srv.server().handled(); }

  // Stand-ins for the screens of the rebirth, the time warp and the results, noting each opening.
  template <class T>
  void Screen(UI_ID id) {
    commandtest::CommandRig::RegisterScreen<T>(eng->platform().resources, id);
  }
  void AllScreens() {
    Screen<UIRebirthCompleteMessageBox>(UI_REBIRTH_COMPLETE_MESSAGE_BOX);
    Screen<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT);
    Screen<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE);
    Screen<UIRebirthSuccess>(UI_REBIRTH_SUCCESS);
    Screen<UITutorial>(UI_TUTORIAL);
    Screen<UITimeWarpLoading>(UI_TIMEWARP_LOADING);
    Screen<UITimeWarpSuccess>(UI_TIMEWARP_SUCCESS);
    Screen<UIInventoryCharacterEnchantComplete>(UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE);
    Screen<UIInventoryWeaponDisassembleComplete>(UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE);
    RegisterStageBannerTemplates(eng->platform().resources);
    commandtest::CommandRig::Reindex(*eng);
  }
  // Gives null when the screen is not open, so the caller should check the pointer before reading
  // the screen's fields.
  template <class T>
  T* Showing(UI_ID id) {
    return Open(id) ? popups->GetPopUpUI<T>(id) : nullptr;
  }
  // Waits for the screen, then closes it and waits for its close.
  template <class T>
  T* WaitFor(UI_ID id, double seconds = 10) {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. On a time-out
    // the failure is noted and null comes back, so callers stop with their own ASSERT_NE. The
    // screen is returned still open; closing it is CloseScreen's part.
    EXPECT_TRUE(RunUntil([&] { return Open(id); }, seconds)) << UIPopUpTemplate::GetName(id) << " did not open";
    return Showing<T>(id);
  }
  void CloseScreen(UI_ID id) {
    if (UIPopUp* p = popups->GetPopUpUI(id)) p->Close();
    // Close only begins the closing, so frames are run until the popup manager no longer counts
    // the screen as open. A test that goes on to the next screen relies on this one being gone.
    EXPECT_TRUE(RunUntil([&] { return !Open(id); })) << UIPopUpTemplate::GetName(id) << " did not close";
  }
  // Game time passes (frames of 1/64 s).
  void Play(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  // A player who may be reborn (level) and warp (best stage 11 gives stage 2).
  void ReadyForRebirth() {
    ClearStages(10);
    SetLevel(30);
  }
  // Uses the fixture's own Rebirth request and not the game mode's command, so none of the
  // controller's reset sequence runs and rig.mode->stageLevels is still 0 afterwards. The
  // time-warp tests start from here.
  void RebornOnce() {
    ReadyForRebirth();
    Rebirth();
  }
};

// ---- refused and failed sends ----

struct ServerCommand {
  // Becomes the suffix of the generated test names, so it must be unique in the table and hold
  // only letters, digits or underscores.
  const char* name;
  const char* path;
  // The kind the hub is told is already pending in the refused case. It has to be the kind that
  // run sends, or the send would not be refused.
  NetworkDataPacketType kind;
  // Runs before the snapshot is taken, so whatever it changes belongs to the starting state. Both
  // members are plain function pointers: the lambdas in the table capture nothing and get the
  // fixture as their argument.
  void (*prepare)(CommandsE2E& f);
  void (*run)(CommandsE2E& f);
};

// Finds the first weapon that is neither equipped nor a base weapon, and buys one if there is
// none. The weapon commands call it in prepare as well as in run: the purchase then happens before
// the snapshot, and the call in run only finds that weapon again. Without the first call, the
// purchase would count as a change made by the command.
WeaponItemInfo* SpareWeapon(CommandsE2E& f) {
  for (WeaponItemInfo* w : f.player->GetWeaponItems())
    if (!w->IsEquiped() && !w->IsBaseWeapon()) return w;
  return f.BuyWeapon();
}

const ServerCommand kCommands[] = {
    {"ItemEnchant", "enchant/onEnchantCharacter", NDPT_EnchantCharacter, [](CommandsE2E& f) { f.ClearStage(); },
     [](CommandsE2E& f) { f.Mode().OnItemEnchant(f.player->GetEquipCharacterItem()->GetItemIndex()); }},
    {"WeaponEnchant", "enchant/onEnchantWeapon", NDPT_EnchantWeapon,
     [](CommandsE2E& f) {
       f.ClearStage();
       SpareWeapon(f);
     },
     [](CommandsE2E& f) {
       WeaponItemInfo* w = SpareWeapon(f);
       f.Mode().OnWeaponEnchant(w->GetItemUID(), w->GetItemUID());
     }},
    {"Disassemble", "enchant/onDisassembleWeapon", NDPT_DisassembleWeapon,
     [](CommandsE2E& f) {
       f.ClearStage();
       SpareWeapon(f);
     },
     [](CommandsE2E& f) { f.Mode().OnWeaponDisassemble(SpareWeapon(f)->GetItemUID()); }},
    {"GoldExchange", "game/onGoldExchange", NDPT_GoldExchange, [](CommandsE2E& f) { f.ClearStage(); },
     [](CommandsE2E& f) { f.Mode().OnGoldExchange(1, engine::Vector3{}); }},
    {"VideoReward", "game/onAdsReward", NDPT_AdsReward, [](CommandsE2E&) {},
     [](CommandsE2E& f) { f.Mode().OnShowAdsRewardDone(); }},
    {"Rebirth", "game/onRebirth", NDPT_Rebirth, [](CommandsE2E& f) { f.ReadyForRebirth(); },
     [](CommandsE2E& f) { f.Mode().OnRebirthStart(); }},
    {"TimeWarp", "stage/onTimeWarp", NDPT_TimeWarp, [](CommandsE2E& f) { f.RebornOnce(); },
     [](CommandsE2E& f) { f.Mode().OnTimeWarpStart(2); }},
};

// Each of the seven commands runs through both tests below, which gives fourteen cases. A new row
// in kCommands is covered by both without further code.
class ServerCommands : public CommandsE2E, public ::testing::WithParamInterface<ServerCommand> {};

TEST_P(ServerCommands, ARefusedSendDoesNothing) {
  const ServerCommand& c = GetParam();
  AllScreens();
  c.prepare(*this);
  Settle();
  const std::string before = Snapshot();
  const GameModePhase phase = Mode().GetPhase();
  const uint64_t handled = Handled();
  // Marking the kind as pending by hand makes the hub refuse the send without a real request being
  // under way, so the count of handled requests must stay where it was.
  hub->SetDoingNetworkDataPacket(c.kind, true);
  c.run(*this);
  EXPECT_FALSE(Open(UI_LOADING));
  EXPECT_FALSE(Open(UI_TIMEWARP_LOADING));
  // Six seconds outlast the delayed steps of the resets, which change the stage about one second
  // into a rebirth and about three into a warp. A sequence started in spite of the refusal would
  // therefore show up in the checks that follow.
  Play(6);
  hub->SetDoingNetworkDataPacket(c.kind, false);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Mode().GetPhase(), phase);
  EXPECT_EQ(Handled(), handled) << "a request went out";
  EXPECT_EQ(rig.mode->stageLevels, 0);
}

TEST_P(ServerCommands, AFailedRequestShowsItsBoxAndChangesNothing) {
  const ServerCommand& c = GetParam();
  AllScreens();
  c.prepare(*this);
  Settle();
  const std::string before = Snapshot();
  const GameModePhase phase = Mode().GetPhase();
  server::Fault fault;
  fault.path = c.path;
  fault.kind = Kind::Result;
  fault.result = WNRS_SERVER_ERROR;
  srv.server().faults().Add(fault);
  c.run(*this);
  // Checked before any frame has run, so the command itself must open the waiting screen. The time
  // warp has a loading screen of its own, hence the two ids.
  EXPECT_TRUE(Open(UI_LOADING) || Open(UI_TIMEWARP_LOADING)) << "no waiting screen while the request runs";
  ASSERT_TRUE(RunUntil([&] { return Box() != nullptr; })) << "no error box";
  Settle();
  Play(6);
  EXPECT_FALSE(Open(UI_LOADING));
  EXPECT_FALSE(Open(UI_TIMEWARP_LOADING));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Mode().GetPhase(), phase);
  EXPECT_EQ(rig.mode->stageLevels, 0);
  srv.server().faults().Clear();
}

INSTANTIATE_TEST_SUITE_P(Commands, ServerCommands, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- replies ----

TEST_F(CommandsE2E, AReplyAfterTheGameModeHasGoneReachesNothing) {
  ClearStage();
  const std::string before = Snapshot();
  Mode().OnItemEnchant(player->GetEquipCharacterItem()->GetItemIndex());
  // The request is still out when its sender is destroyed. The rig's pointer is cleared as well,
  // so Mode() must not be used from here on.
  eng->Destroy(&rig.mode->gameObject());
  rig.mode = nullptr;
  Settle();
  Play(1);
  // The request went through on the server; the merge belonged to the game mode.
  EXPECT_EQ(Snapshot(), before);
}

// The watched-video quests' running counts, by chain: on the client, or as the server's record has them.
std::map<int32_t, double> ShowAdsCounts() {
  std::map<int32_t, double> counts;
  for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList())
    if (q->GetQuestType() == CommDefine::QuestType::QT_ShowADS)
      counts[q->GetQuestListIndex()] = q->GetQuestCurConditionCount();
  return counts;
}
// Keeps only the chains found in the given map, so other quests in the record don't disturb the
// comparison. A missing count reads as -1, which matches no real count, and a chain the record
// lacks stays out of the result, so both make the maps differ.
std::map<int32_t, double> ServerCounts(const Json& record, const std::map<int32_t, double>& chains) {
  std::map<int32_t, double> counts;
  for (const Json& q : record["quest_info"]) {
    const int32_t chain = q.value("nQuestListIndex", -1);
    if (chains.contains(chain)) counts[chain] = q.value("dCurConditionCount", -1.0);
  }
  return counts;
}

TEST_F(CommandsE2E, AVideoRewardCountsItsQuestOnceTheServerHasPaid) {
  AllScreens();
  Settle();
  // Taken apart from the later copy because every chain here is raised by one: a count of 2 must
  // still be 2 while the request is out and 3 once it has been answered.
  std::map<int32_t, double> expected = ShowAdsCounts();
  ASSERT_FALSE(expected.empty()) << "the case needs a watched-video quest";
  for (auto& chain : expected) chain.second += 1;
  const std::map<int32_t, double> before = ShowAdsCounts();
  Mode().OnShowAdsRewardDone();
  EXPECT_TRUE(Open(UI_LOADING));
  EXPECT_EQ(ShowAdsCounts(), before) << "counted before the server paid";
  Settle();
  EXPECT_EQ(ShowAdsCounts(), expected);
  // The ad service reports the closed video as failed as well: that counts nothing more.
  Mode().OnCancleAdsDone();
  Play(1);
  EXPECT_EQ(ShowAdsCounts(), expected);
  // The count reaches the server with the next quest report.
  SendQuiet(NDPT_Quest, [this] { return hub->OnSendUpdateQuestInfo(Token()); });
  EXPECT_EQ(ServerCounts(Record(), expected), expected);
}

TEST_F(CommandsE2E, GoldEarnedWhileARequestIsOutSurvivesItsReply) {
  ClearStage();
  EarnGold(1000);
  const double sent = player->GetGoldCount();
  // The server's enchant reply here carries the gold total it kept: 400 less than was sent.
  server::Fault fault;
  fault.path = "enchant/onEnchantCharacter";
  fault.kind = Kind::Result;
  fault.result = WNRS_SUCCESS;
  // With 5000 gold sent, the reply says 4600 and 70 is earned meanwhile, so the player must end
  // with 4670. Taking the reply's total as it is would give 4600 and lose the kill; ignoring it
  // would give 5070.
  fault.data = Json{{"gold", sent - 400}};
  fault.times = 1;
  srv.server().faults().Add(fault);
  Mode().OnItemEnchant(player->GetEquipCharacterItem()->GetItemIndex());
  player->AddGold(70);  // a kill's gold lands before the reply
  Settle();
  EXPECT_EQ(player->GetGoldCount(), sent - 400 + 70);
}


TEST_F(CommandsE2E, AnEnchantAndADisassemblyShowTheirResultsAndAgreeWithTheServer) {
  AllScreens();
  ClearStages(2);
  Mode().OnItemEnchant(player->GetEquipCharacterItem()->GetItemIndex());
  auto* enchanted = WaitFor<UIInventoryCharacterEnchantComplete>(UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE);
  ASSERT_NE(enchanted, nullptr);
  EXPECT_EQ(enchanted->m_strModelName, player->GetEquipCharacterItem()->GetCharacterModelName());
  EXPECT_EQ(player->GetEquipCharacterItem()->GetItemLevel(), 1);
  CloseScreen(UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE);

  WeaponItemInfo* spare = SpareWeapon(*this);
  ASSERT_NE(spare, nullptr);
  // The uid and the gem count are read before the command, since the weapon is no longer in the
  // inventory once the reply is in and spare should not be used after that.
  const int64_t uid = spare->GetItemUID();
  const double gems = player->GetDiaCount();
  Mode().OnWeaponDisassemble(uid);
  auto* result = WaitFor<UIInventoryWeaponDisassembleComplete>(UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(player->GetWeaponItem(uid), nullptr);
  EXPECT_GT(result->m_getItemCount, 0);
  EXPECT_EQ(result->m_getItemInfo, player->GetItemGoods(CommDefine::GoodsType::GT_Gem));
  // The gems are the screen's to fly: not credited yet.
  EXPECT_EQ(player->GetDiaCount(), gems);
}

// ---- the resets ----

TEST_F(CommandsE2E, ARebirthRunsItsScreensToTheStageLevelBanner) {
  AllScreens();
  ReadyForRebirth();
  const double points = player->GetRebirthPointCount();
  Mode().OnRebirthStart();
  EXPECT_TRUE(Open(UI_LOADING));
  ASSERT_TRUE(RunUntil([&] { return Mode().GetPhase() == GMP_Rebirth; }));
  EXPECT_TRUE(rig.rebirthEffect->activeSelf());
  // The effect plays one pass and is hidden again; the stage is reset after 1 s.
  Play(0.75f);
  EXPECT_FALSE(rig.rebirthEffect->activeSelf());
  EXPECT_EQ(player->GetRebirthCount(), 0);
  // This makes 1.25 s since the phase changed, just past the reset at 1 s. The complete message is
  // not open yet; it has to be there after the next 2 s.
  Play(0.5f);
  EXPECT_EQ(player->GetRebirthCount(), 1);
  EXPECT_EQ(player->GetCurStageLevel(), 1);
  EXPECT_FALSE(Open(UI_REBIRTH_COMPLETE_MESSAGE_BOX));
  Play(2);
  auto* message = Showing<UIRebirthCompleteMessageBox>(UI_REBIRTH_COMPLETE_MESSAGE_BOX);
  ASSERT_NE(message, nullptr);
  ASSERT_NE(message->m_RebirthRewardItemInfo, nullptr);
  // Read while the message is still open, because it decides the path: the box and weapon screens
  // come only when there are reward items, otherwise the success screen is next.
  const bool rewarded = !message->m_RebirthRewardItemInfo->m_listRewardItem.empty();
  CloseScreen(UI_REBIRTH_COMPLETE_MESSAGE_BOX);
  if (rewarded) {
    ASSERT_NE(WaitFor<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT), nullptr);
    CloseScreen(UI_BOX_OPEN_EFFECT);
    auto* weapons = WaitFor<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE);
    ASSERT_NE(weapons, nullptr);
    EXPECT_GT(weapons->m_nWeaponCount, 0);
    CloseScreen(UI_REWARD_WEAPON_COMPLETE);
  }
  auto* success = WaitFor<UIRebirthSuccess>(UI_REBIRTH_SUCCESS);
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->m_dRebirthPoint, player->GetRebirthPointCount() - points);
  EXPECT_GT(success->m_dRebirthPoint, 0);
  EXPECT_EQ(player->m_dTempRebirthPoint, 0);
  CloseScreen(UI_REBIRTH_SUCCESS);
  // The first rebirth leads through the time-warp and then the artifact tutorial; the last close starts the
  // stage.
  for (TutorialPhase phase : {FTP_Timewarp, FTP_Artifact}) {
    auto* tutorial = WaitFor<UITutorial>(UI_TUTORIAL);
    ASSERT_NE(tutorial, nullptr);
    // Both tutorials open under the same screen id, so the phase is what tells the second from the
    // first.
    EXPECT_EQ(tutorial->m_eTutorialPhase, phase);
    EXPECT_EQ(rig.mode->stageLevels, 0);
    CloseScreen(UI_TUTORIAL);
  }
  EXPECT_TRUE(RunUntil([&] { return rig.mode->stageLevels == 1; }, 1));
  ExpectAgreesWithServer();
}

TEST_F(CommandsE2E, WithoutItsScreensARebirthGoesStraightOnToTheStage) {
  ReadyForRebirth();
  Mode().OnRebirthStart();
  ASSERT_TRUE(RunUntil([&] { return rig.mode->stageLevels == 1; }, 10));
  EXPECT_EQ(Mode().GetPhase(), GMP_Rebirth);  // the banner's phase is the counted stand-in's
  EXPECT_EQ(player->m_dTempRebirthPoint, 0);
  EXPECT_FALSE(rig.rebirthEffect->activeSelf());
  ExpectAgreesWithServer();
}

TEST_F(CommandsE2E, ATimeWarpMovesTheStageBehindItsLoadingScreen) {
  AllScreens();
  RebornOnce();
  Mode().OnTimeWarpStart(2);
  EXPECT_TRUE(Open(UI_TIMEWARP_LOADING));
  EXPECT_FALSE(Open(UI_LOADING));
  ASSERT_TRUE(RunUntil([&] { return Mode().GetPhase() == GMP_TimeWarp; }));
  Settle();
  EXPECT_TRUE(Open(UI_TIMEWARP_LOADING)) << "the warp under way keeps its loading screen";
  // The stage must not have moved after 2.5 s and must have moved after 3.5 s, both counted from
  // the end of Settle.
  Play(2.5f);
  EXPECT_EQ(player->GetCurStageLevel(), 1);
  Play(1);
  EXPECT_EQ(player->GetCurStageLevel(), 2);
  EXPECT_TRUE(Open(UI_TIMEWARP_LOADING));
  auto* result = WaitFor<UITimeWarpSuccess>(UI_TIMEWARP_SUCCESS, 3);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(popups->GetPopUpUI(UI_TIMEWARP_LOADING)->IsClosing() || !Open(UI_TIMEWARP_LOADING));
  EXPECT_EQ(result->m_nStageLevel, 2);
  EXPECT_EQ(rig.mode->stageLevels, 0);
  CloseScreen(UI_TIMEWARP_SUCCESS);
  EXPECT_EQ(rig.mode->stageLevels, 1);
  ExpectAgreesWithServer();
}

TEST_F(CommandsE2E, ASecondResetWaitsForTheFirstToEnd) {
  AllScreens();
  RebornOnce();
  Mode().OnTimeWarpStart(2);
  ASSERT_TRUE(RunUntil([&] { return Mode().GetPhase() == GMP_TimeWarp; }));
  Settle();
  // Read after the first warp's own request has been answered, so any rise from here would come
  // from the two commands below.
  const uint64_t handled = Handled();
  Mode().OnTimeWarpStart(1);
  Mode().OnRebirthStart();
  Settle();
  EXPECT_EQ(Handled(), handled);
}

TEST_F(CommandsE2E, ABossWarningOpenWhenAResetBeginsSpawnsNoBoss) {
  AllScreens();
  RebornOnce();
  const rtDataMonster* boss = OrbaltDataManager::GetMethod()->GetUnit<rtDataMonster>(151);
  ASSERT_NE(boss, nullptr);
  for (bool warp : {true, false}) {
    SCOPED_TRACE(warp ? "time warp" : "rebirth");
    // The level needed depends on the rebirths already made, and 30 is the floor: a required level
    // of 20 gives 30, one of 45 gives 45.
    if (!warp) SetLevel(std::max(30, GlobalFunction::GetRebirthData(player->GetRebirthCount())->m_nUserMinLevel));
    int spawns = 0;
    auto* warning = popups->OpenPopUpUI<UIStageBossWarning>(UI_STAGE_BOSS);
    ASSERT_NE(warning, nullptr);
    // The callback holds a reference to this pass's counter, so the warning has to be gone before
    // the pass ends; the wait for its close sees to that.
    warning->SetEvent([&spawns](const rtDataMonster*) { ++spawns; });
    warning->SetInfo(boss, nullptr);
    const int levels = rig.mode->stageLevels;
    if (warp)
      Mode().OnTimeWarpStart(1);
    else
      Mode().OnRebirthStart();
    ASSERT_TRUE(RunUntil([&] { return Mode().GetPhase() == (warp ? GMP_TimeWarp : GMP_Rebirth); }));
    EXPECT_TRUE(RunUntil([&] { return !Open(UI_STAGE_BOSS); })) << "the warning stays";
    // Through the whole reset: each of its screens is closed as it opens, up to the stage-level banner.
    EXPECT_TRUE(RunUntil([&] {
      // The warp's loading screen is left alone because the sequence closes it itself. Screens
      // already closing are skipped so that Close is not called on them again in each frame.
      for (UIPopUp* p : popups->openPopups())
        if (p->GetPopUIID() != UI_TIMEWARP_LOADING && !p->IsClosing()) p->Close();
      return rig.mode->stageLevels > levels;
    }, 10));
    EXPECT_EQ(spawns, 0);
    EXPECT_TRUE(Mode().GetUnitManager()->GetBoss().empty());
    // The next reset may begin once this one has reached the banner.
    Mode().m_eGameModePhase = GMP_Ready;
  }
}

TEST_F(CommandsE2E, AResetInTheBossFightEndsTheBossViewAsAClearDoes) {
  const float cameraMin = GetKeyValueFloat("InGameCameraMin");
  const float cameraMax = GetKeyValueFloat("InGameCameraMax");
  // If the two sizes were equal, the camera check at the end would pass without any zoom back.
  ASSERT_NE(cameraMin, cameraMax);
  auto* camera = eng->Create("GameCamera")->AddComponent<engine::Camera>();
  auto* cameras = camera->gameObject().AddComponent<CameraManager>();
  cameras->m_Camera = camera;
  rig.hub->Init(cameras);
  UIBossBattle* bar = UIBossBattle::Create(&rig.hub->gameObject());
  rig.hub->m_UIBossBattle = bar;
  RebornOnce();
  for (bool warp : {false, true}) {
    SCOPED_TRACE(warp ? "time warp" : "rebirth");
    if (!warp) SetLevel(std::max(30, GlobalFunction::GetRebirthData(player->GetRebirthCount())->m_nUserMinLevel));
    // A boss fight under way, the camera zoomed in on the boss.
    bar->gameObject().SetActive(true);
    // The fight is set up by hand on both sides, the bar with its remaining time and the game mode
    // with its own flag, so no boss has to be spawned.
    bar->m_bBossBattle = true;
    bar->m_fRemainTime = 60;
    Mode().m_bBossBattle = true;
    camera->orthographicSize = cameraMin;
    if (warp)
      Mode().OnTimeWarpStart(1);
    else
      Mode().OnRebirthStart();
    ASSERT_TRUE(RunUntil([&] { return Mode().GetPhase() == (warp ? GMP_TimeWarp : GMP_Rebirth); }));
    EXPECT_FALSE(bar->IsBossBattle()) << "the boss time still runs";
    Play(1.5f);
    EXPECT_EQ(camera->orthographicSize, cameraMax);
    EXPECT_TRUE(RunUntil([&] {
      for (UIPopUp* p : popups->openPopups())
        if (!p->IsClosing()) p->Close();
      // The count runs on over both passes: the rebirth brings it from 0 to 1 and the warp from 1
      // to 2.
      return rig.mode->stageLevels > (warp ? 1 : 0);
    }, 10));
    // The rig's game mode only counts the stage-level banner and stays in the reset's phase. Put
    // back by hand, as a further reset sends nothing while one is still under way.
    Mode().m_eGameModePhase = GMP_Ready;
  }
}

}  // namespace
