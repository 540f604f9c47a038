// Server-backed commands, the rebirth and the time warp. A command sends its request through the request
// hub and changes the player only in the request's success callback; a send refused because one of its
// kind is pending does nothing. The callbacks hold the game mode weakly: a reply that comes after the game
// scene has gone reaches nothing.
#include "battle/GameMode.h"

#include "battle/Player.h"
#include "core/AudioManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/UIEnchantResults.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UIRewardWeaponComplete.h"
#include "menus/UITimeWarpScreens.h"
#include "net/AdsManager.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIBoxOpenEffect.h"
#include "ui/UIGameManager.h"
#include "ui/UIStageBanners.h"
#include "ui/UITutorial.h"

namespace {

using GoodsType = CommDefine::GoodsType;
using QuestType = CommDefine::QuestType;

constexpr const char* kRebirthSound = "rebirth_sound";
constexpr const char* kGoldExchangeKey = "InGameGoldExchange";
constexpr const char* kRebirthRewardTextKey = "$strKey_Rebirth_Complete_Reward_Description";
// The rebirth: 1 s of its effect, the reset behind a fade that clears in 1 s, 2 s more before its messages.
constexpr float kRebirthEffectTime = 1.0f;
constexpr float kRebirthFadeOutTime = 0.1f;
constexpr float kRebirthFadeInTime = 1.0f;
constexpr float kRebirthShowTime = 2.0f;
// The time warp: 1 s, a 2 s fade out, the reset, a 2 s fade in, then its result.
constexpr float kTimeWarpStartTime = 1.0f;
constexpr float kTimeWarpFadeTime = 2.0f;

// State and Hub dereference their singletons without a test, so both must exist before a command
// of this file runs.
PlayerGameInfo& State() { return *PlayerGameInfo::Instance(); }
WebNetwork& Hub() { return *WebNetwork::Instance(); }
std::string Token() { return State().GetAccessToken(); }

void CountQuest(QuestType kind) {
  if (QuestManager* quests = QuestManager::Instance()) quests->OnQuestFill(1, 0, kind);
}

// Also sends the quest state to the server at once, where CountQuest alone changes only the local
// count.
void CountQuestAndReport(QuestType kind) {
  CountQuest(kind);
  Hub().OnSendUpdateQuestInfo(Token());
}

// The waiting screen while an accepted request runs; its done callback (HideLoading) removes it.
void ShowLoadingIf(bool bAccepted) {
  // A refused send must not raise the screen, because no done callback of that send would come to
  // take it down.
  if (bAccepted) PopUpManager::ShowLoading();
}

// The handler runs with the game mode while it lives; a reply after the scene has gone does nothing. The
// callback's copies share one Ref.
template <class F>
auto WhileAlive(GameMode* mode, F handler) {
  // The handler receives the live game mode as its first argument and then whatever the callback
  // was given, so handlers use that reference instead of capturing this.
  auto self = std::make_shared<engine::Ref<GameMode>>(mode);
  return [self, handler = std::move(handler)](auto&&... args) {
    if (GameMode* m = self->get()) handler(*m, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace

// ---- screens ----

template <class T, class Fill, class Missing>
void GameMode::OpenScreen(UI_ID eUIID, Fill fill, Missing missing) {
  // Both fill and missing run before this returns, so callers may let them capture locals by
  // reference. Callbacks stored in the screen run later and must own what they use.
  PopUpManager* popups = PopUpManager::Instance();
  UIPopUp* popup = popups ? popups->OpenPopUpUI(eUIID) : nullptr;
  // The cast yields null both for a popup that did not open and for one of another class, so one
  // test covers both cases. The second case still has an open popup to close.
  if (T* screen = dynamic_cast<T*>(popup)) {
    fill(*screen);
    return;
  }
  if (popup) {
    engine::LogWarning("GameMode: popup " + std::to_string(eUIID) + " is of another class; closed");
    popup->Close();
  }
  // Without the screen the road goes on at once.
  missing();
}

// ---- equipment (the inventory has sent the request and merged its reply) ----

void GameMode::OnEquipItem(int nIndex) {
  // Only characters and spaceships change what is worn. An item of another type still refreshes
  // the view and saves, while an unknown index does nothing.
  PlayerGameInfo& state = State();
  ItemInfo* item = state.GetItem(nIndex);
  if (!item) return;
  if (item->GetItemType() == CommDefine::ItemType::IT_Character) {
    // The player state settles which character is equipped first, and the line after reads that
    // result rather than using the item passed in.
    state.OnEquipCharacterItem();
    OnEquipCharacter(state.GetEquipCharacterItem());
  } else if (item->GetItemType() == CommDefine::ItemType::IT_SpaceShip) {
    state.OnEquipSpaceShipItem();
    OnEquipSpaceShip(state.GetEquipSpaceShipItem());
  }
  RefreshPlayerView();
  state.SaveData();
}

void GameMode::OnEquipSpaceShip(SpaceShipItemInfo* shipItemInfo) {
  Player* player = GetPlayer();
  if (!player || !shipItemInfo) return;
  player->OnChangeSpaceShip(shipItemInfo);
  if (m_getUIGameManager) m_getUIGameManager->SetSpaceShipName(shipItemInfo->GetItemName());
}

void GameMode::OnEquipCharacter(CharacterItemInfo* charItemInfo) {
  Player* player = GetPlayer();
  if (!player || !charItemInfo) return;
  player->OnChangeCharacter(charItemInfo);
  if (m_getUIGameManager) m_getUIGameManager->OnWaveIcon(charItemInfo->GetMiniIconName());
}

void GameMode::OnEquipUserWeapon(WeaponItemInfo* weaponItemInfo) {
  Player* player = GetPlayer();
  if (!player || !weaponItemInfo) return;
  player->OnEquipUserWeapon(weaponItemInfo);
  if (m_getUIGameManager) m_getUIGameManager->OnEquipUserWeapon(weaponItemInfo);
}

// The weapon is mounted only in a slot that has been opened. For a closed or missing slot only the
// player's values are refreshed, and OnAutoWeaponSlotLevelUp calls this again for weapons not yet
// mounted.
void GameMode::OnEqiupAutoWeapon(WeaponItemInfo* weaponItemInfo, int nSlotLevel) {
  Player* player = GetPlayer();
  if (!player || !weaponItemInfo) return;
  const CSlotInfo* slot = State().GetSlotInfo(weaponItemInfo->GetSlotPos());
  if (slot && slot->m_bOpened)
    player->OnEquipAutoWeapon(weaponItemInfo, nSlotLevel);
  else
    player->OnRefreshInfo();
}

void GameMode::OnEquipWeapon(int64_t lUIDEquipWeapon, int64_t /*lUIDUnEquipWeapon: not used*/) {
  WeaponItemInfo* weapon = State().GetWeaponItem(lUIDEquipWeapon);
  if (!weapon) return;
  // The hand-held user weapon and the slot weapons take separate roads: the first is handed
  // straight to the player, the second goes through the slot comparison in ResyncAutoWeapons.
  if (weapon->GetWeaponDetailType() == CommDefine::WeaponDetailType::WDT_User) {
    State().OnEquipUserWeapon();
    OnEquipUserWeapon(weapon);
  } else {
    ResyncAutoWeapons();
  }
  State().SaveData();
  RefreshPlayerView();
}

// For a user weapon the state names the weapon now in use and the player gets that one; if it
// names none, the player is left as it was. An identity that is not found takes the slot weapon
// road.
void GameMode::OnUnEquipWeapon(int64_t lUIDUnEquipWeapon) {
  const WeaponItemInfo* weapon = State().GetWeaponItem(lUIDUnEquipWeapon);
  if (weapon && weapon->GetWeaponDetailType() == CommDefine::WeaponDetailType::WDT_User)
    OnEquipUserWeapon(State().OnEquipUserWeapon());
  else
    ResyncAutoWeapons();
  State().SaveData();
  RefreshPlayerView();
}

// The state reports at most one changed slot weapon per call, and null means there is nothing to
// mount.
void GameMode::ResyncAutoWeapons() {
  WeaponItemInfo* moved = State().OnEquipAutoWeapon();
  if (moved) OnEqiupAutoWeapon(moved, State().GetSlotLevel(moved->GetSlotPos()));
}

void GameMode::RefreshPlayerView() {
  if (m_getUIGameManager) m_getUIGameManager->OnUpdateUnitUI(GetPlayer());
}

// ---- enchantment and disassembly ----

void GameMode::OnItemEnchant(int nIndex) {
  ItemInfo* item = State().GetItem(nIndex);
  if (!item) return;
  // The gold is noted at sending so the merge can keep what is earned while waiting. With 1,000
  // sent, 1,050 held when the reply comes and 700 in the reply, the player ends with 700 + 50 =
  // 750.
  const double gold = State().GetGoldCount();
  WebNetwork::ItemEvent onSuccess =
      WhileAlive(this, [gold](GameMode& m, ItemInfo* info, const std::string& data) { m.ApplyItemEnchant(gold, info, data); });
  bool accepted = false;
  switch (item->GetItemType()) {
    case CommDefine::ItemType::IT_Character:
      accepted = Hub().OnSendEnchantCharacter(Token(), gold, item, std::move(onSuccess), &PopUpManager::HideLoading);
      break;
    case CommDefine::ItemType::IT_SpaceShip:
      accepted = Hub().OnSendEnchantSpaceShip(Token(), gold, item, std::move(onSuccess), &PopUpManager::HideLoading);
      break;
    // Other item types send no request, so they must leave before the waiting screen is
    // considered.
    default: return;
  }
  ShowLoadingIf(accepted);
}

// Without a gold value from the sending, the current gold stands in for it. The difference is then
// zero and the reply's gold is taken as it is.
void GameMode::OnItemEnchantSuccess(ItemInfo* itemInfo, const std::string& strData) {
  ApplyItemEnchant(State().GetGoldCount(), itemInfo, strData);
}

// The merge comes first and decides everything: if it fails, the item is not raised, no quest is
// counted and no result screen opens.
void GameMode::ApplyItemEnchant(double dGoldSent, ItemInfo* itemInfo, const std::string& strData) {
  if (!MergeReplyKeepingGold(dGoldSent, strData)) {
    engine::LogWarning("GameMode: the enchant reply could not be merged; nothing is shown");
    return;
  }
  State().OnItemEnchantUp(itemInfo);
  CountQuestAndReport(QuestType::QT_ItemEnchant);
  if (Player* player = GetPlayer()) player->OnRefreshInfo();
  UIGameManager* hub = m_getUIGameManager;
  if (hub) hub->OnRefeshGem();
  // Serves as the result screen's closing event and also as the fallback when that screen cannot
  // be opened, so the hub is refreshed on either road.
  auto refresh = WhileAlive(this, [](GameMode& m) {
    if (m.m_getUIGameManager) m.m_getUIGameManager->OnRefreshInfo();
  });
  // The item's class picks the result screen. An item that is neither character nor spaceship,
  // null included, gets only the hub refresh.
  if (auto* character = dynamic_cast<CharacterItemInfo*>(itemInfo)) {
    OpenEnchantResult<UIInventoryCharacterEnchantComplete>(UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE,
                                                           character->GetCharacterModelName(), refresh);
  } else if (auto* ship = dynamic_cast<SpaceShipItemInfo*>(itemInfo)) {
    OpenEnchantResult<UIInventorySpaceShipEnchantComplete>(UI_INVENTORY_ENCHANT_SPACESHIP_COMPLETE,
                                                           ship->GetSpaceShipModelName(), refresh);
  } else if (hub) {
    hub->OnRefreshInfo();
  }
  RefreshPlayerView();
}

template <class T>
void GameMode::OpenEnchantResult(UI_ID eUIID, const std::string& strModelName, std::function<void()> doneEvent) {
  // The same event is given to the screen and used as the missing action, so the step after the
  // result runs even when there is no screen to close.
  OpenScreen<T>(
      eUIID,
      [&](T& screen) {
        screen.SetEvent(doneEvent);
        screen.SetInfo(strModelName);
      },
      doneEvent);
}

void GameMode::OnWeaponEnchant(int64_t lUID_1, int64_t lUID_2) {
  const double gold = State().GetGoldCount();
  WebNetwork::TwoUIDEvent onSuccess = WhileAlive(this, [gold](GameMode& m, int64_t a, int64_t b, const std::string& d) {
    m.ApplyWeaponEnchant(gold, a, b, d);
  });
  ShowLoadingIf(Hub().OnSendEnchantWeapon(Token(), gold, lUID_1, lUID_2, std::move(onSuccess), &PopUpManager::HideLoading));
}

void GameMode::OnWeaponEnchantSuccess(int64_t lUID_1, int64_t lUID_2, const std::string& strData) {
  ApplyWeaponEnchant(State().GetGoldCount(), lUID_1, lUID_2, strData);
}

// The first identity is the weapon that is raised and the second is the one used up. As with
// items, a reply that cannot be merged leaves both untouched.
void GameMode::ApplyWeaponEnchant(double dGoldSent, int64_t lUID_1, int64_t lUID_2, const std::string& strData) {
  PlayerGameInfo& state = State();
  if (!MergeReplyKeepingGold(dGoldSent, strData)) {
    engine::LogWarning("GameMode: the weapon enchant reply could not be merged; nothing is shown");
    return;
  }
  state.OnWeaponEnchantUp(lUID_1);
  state.DelItem(state.GetItem(lUID_2));
  if (Player* player = GetPlayer()) player->OnRefreshInfo();
  if (m_getUIGameManager) m_getUIGameManager->OnRefeshGem();
  // The weapon is looked up again by its identity after the deletion, so no item pointer is held
  // across that change. If it is not found, the screen gets an empty model name.
  const WeaponItemInfo* weapon = state.GetWeaponItem(lUID_1);
  OpenEnchantResult<UIInventoryWeaponEnchantComplete>(UI_INVENTORY_ENCHANT_WEAPON_COMPLETE,
                                                      weapon ? weapon->GetWeaponModelName() : std::string(),
                                                      WhileAlive(this, [](GameMode& m) { m.OnUpdateWeaponEnchant(); }));
}

void GameMode::OnUpdateWeaponEnchant() {
  if (!m_getUIGameManager) return;
  m_getUIGameManager->OnRefreshInfo();
  m_getUIGameManager->OnUpdateEnchant();
}

// Unlike the enchantments, no gold is kept for the reply, because the success step reads only the
// reward and does not merge the player's totals.
void GameMode::OnWeaponDisassemble(int64_t lUID) {
  WebNetwork::UIDEvent onSuccess =
      WhileAlive(this, [](GameMode& m, int64_t uid, const std::string& data) { m.OnWeaponDisassembleSuccess(uid, data); });
  ShowLoadingIf(Hub().OnSendDisassembleWeapon(Token(), State().GetGoldCount(), lUID, std::move(onSuccess),
                                              &PopUpManager::HideLoading));
}

void GameMode::OnWeaponDisassembleSuccess(int64_t lUID, const std::string& strData) {
  PlayerGameInfo& state = State();
  GDReceiveReawrdInfo reward;
  reward.StartJsonDecode(strData);
  const WeaponItemInfo* weapon = state.GetWeaponItem(lUID);
  if (!weapon) return;
  // The name is copied before the disassembly, since the weapon must not be relied on after the
  // state has processed it.
  const std::string model = weapon->GetWeaponModelName();
  // A disassembly the state refuses ends here, so no gems are shown for it.
  if (!state.OnWeaponDisassemble(lUID)) return;
  if (Player* player = GetPlayer()) player->OnRefreshInfo();
  ItemInfo* gem = state.GetItemGoods(GoodsType::GT_Gem);
  const int gems = static_cast<int>(reward.m_nRewardGem);
  auto done = WhileAlive(this, [](GameMode& m) { m.OnUpdateDisassemble(); });
  // The screen supplies its own camera with the position, which the hub needs to place the flight
  // of the gems. The fallback below uses the form without a camera.
  auto fly = WhileAlive(this, [](GameMode& m, int nIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos) {
    if (m.m_getUIGameManager) m.m_getUIGameManager->OnRewardGoodsItem(nIndex, dCount, camera, vPos);
  });
  OpenScreen<UIInventoryWeaponDisassembleComplete>(
      UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE,
      [&](UIInventoryWeaponDisassembleComplete& screen) {
        screen.SetEvent(done, fly);
        screen.SetInfo(model, gem, gems);
      },
      [&] {
        // The gems the server has paid fly to the counter from the middle of the screen.
        if (gem && m_getUIGameManager) m_getUIGameManager->OnRewardGoodsItem(gem->GetItemIndex(), gems, engine::Vector3{});
        // The closing step has to be run by hand here, because there is no screen whose closing
        // would trigger it.
        done();
      });
}

void GameMode::OnUpdateDisassemble() {
  if (m_getUIGameManager) m_getUIGameManager->OnUpdateDisassemble();
}

// ---- artifacts ----

void GameMode::OnBuyArtfact() {
  Player* player = GetPlayer();
  if (!player) return;
  player->OnRefreshInfo();
  if (m_getUIGameManager) m_getUIGameManager->OnRefreshInfo();
  RefreshPlayerView();
}

void GameMode::OnArtfactLevelUp(int nArtifactItemIndex) {
  WebNetwork::IndexEvent onSuccess =
      WhileAlive(this, [](GameMode& m, int32_t index, const std::string& data) { m.OnArtfactLevelUpSuccess(index, data); });
  ShowLoadingIf(Hub().OnSendLevelupArtifact(Token(), nArtifactItemIndex, std::move(onSuccess), &PopUpManager::HideLoading));
}

void GameMode::OnArtfactLevelUpSuccess(int nArtifactItemIndex, const std::string& strData) {
  // The raw reply goes to the player state, which applies it itself; the refreshes after it must
  // therefore come later to show the new values.
  State().OnArtifactLevelUp(nArtifactItemIndex, strData);
  if (Player* player = GetPlayer()) player->OnRefreshInfo();
  if (!m_getUIGameManager) return;
  m_getUIGameManager->OnRefreshInfo();
  m_getUIGameManager->OnRefeshRebirthPoint();
  RefreshPlayerView();
}

// ---- gold exchange ----

double GameMode::GetGoldExchangeCount() {
  // The gold for one exchange is the boss's gold value in the current balance times a design rate.
  // A boss value of 2,000 and a rate of 5 give 10,000.
  return m_UnitBalanceInfo.GetMonsterGoldValue(CommDefine::MonsterType::MT_Boss) *
         static_cast<double>(GetKeyValueFloat(kGoldExchangeKey));
}

void GameMode::OnGoldExchange(int nPayCount, engine::Vector3 vPos) {
  PlayerGameInfo& state = State();
  // Nothing to pay is no exchange.
  if (nPayCount <= 0 || state.GetDiaCount() < nPayCount) return;
  // The amount is fixed now and captured for the success step, so the gold credited equals the
  // gold announced to the server even if the balance changes while waiting.
  const double gold = GetGoldExchangeCount();
  const int coin = GetGoodsItemIndex(GoodsType::GT_Coin);
  WebNetwork::DoneEvent onSuccess = WhileAlive(this, [nPayCount, gold, coin, vPos](GameMode& m) {
    m.OnGoldExchangeSuccess(nPayCount, gold, coin, vPos);
  });
  // The server is sent the totals after the exchange, not the differences. Paying 100 of 300 gems
  // for 10,000 gold while holding 5,000 sends 200 gems and 15,000 gold.
  ShowLoadingIf(Hub().OnSendGoldExchange(Token(), state.GetDiaCount() - nPayCount, state.GetGoldCount() + gold,
                                         std::move(onSuccess), &PopUpManager::HideLoading));
}

void GameMode::OnGoldExchangeSuccess(int nPayCount, double dGold, int nCoinItemIndex, engine::Vector3 vPos) {
  // The gems are taken off on the device only now, so a failed request costs nothing locally.
  State().SubDia(nPayCount);
  if (UIGameManager* hub = m_getUIGameManager) {
    hub->OnRefreshInfo();
    hub->OnAddGem(-nPayCount);
    // The gold is credited as its icons land.
    hub->OnRewardGoodsItem(nCoinItemIndex, dGold, vPos);
  }
  PopUpManager::HideLoading();
}

// ---- rewarded videos ----

void GameMode::OnStartAdsBuff(int nBuffIndex) {
  if (Player* player = GetPlayer()) player->OnAddBuff(nBuffIndex);
}

void GameMode::OnStartAdsGetGem(int nSpecialContentsIndex, engine::Vector3 vPos) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataSpecialContents* row = method ? method->Get<rtDataSpecialContents>(nSpecialContentsIndex) : nullptr;
  const rtDataItem* item = row ? row->linkSpecialGetItem.GetData() : nullptr;
  // An item can be found only through a row, so this single test also covers the row read below.
  if (!item) {
    engine::LogWarning("GameMode: special contents " + std::to_string(nSpecialContentsIndex) + " names no item");
    return;
  }
  if (m_getUIGameManager) m_getUIGameManager->OnRewardGoodsItem(item->Index, row->m_GetItemCount, vPos);
}

void GameMode::OnStartAdsInitSkillCoolTime(int /*nDummy*/) { State().SetInitSkillCoolTime(); }

bool GameMode::IsShowableAds() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->IsShowableAds();
}

// The next showing time is set when the video starts and again when it is rewarded or cancelled.
// The first setting covers a video that never reports back.
void GameMode::OnShowAdsReward() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->IsShowableAds()) return;
  State().SetShowAdsNextTime();
  auto cancel = WhileAlive(this, [](GameMode& m) { m.OnCancleAdsDone(); });
  // The second and third callbacks share one handler, so both ways of ending without a reward are
  // treated alike.
  ads->ShowAds(WhileAlive(this, [](GameMode& m) { m.OnShowAdsRewardDone(); }), cancel, cancel);
}

void GameMode::OnShowAdsRewardDone() {
  // The gold reward is worked out when the video has finished, from the stage current at that
  // moment.
  const stItemInfo reward = GetStageRewardItemInfo();
  WebNetwork::AdsRewardEvent onSuccess = WhileAlive(this, [](GameMode& m, packetRecvBaseReward* recv, stItemInfo gold) {
    m.OnShowAdsRewardSuccess(recv, gold);
  });
  ShowLoadingIf(Hub().OnSendAdsReward(Token(), State().GetGoldCount(), reward, std::move(onSuccess),
                                      &PopUpManager::HideLoading));
}

void GameMode::OnShowAdsRewardSuccess(packetRecvBaseReward* recv, stItemInfo rewardGoldInfo) {
  // The watched video counts once the server has granted its reward.
  CountQuest(QuestType::QT_ShowADS);
  // A missing reply object counts as zero gems, and the gold part is still shown.
  const stItemInfo gem{GetGoodsItemIndex(GoodsType::GT_Gem), recv ? static_cast<double>(recv->nGem) : 0.0};
  State().SetShowAdsNextTime();
  if (m_getUIGameManager) m_getUIGameManager->OnRewardShowAds(gem, rewardGoldInfo);
}

void GameMode::OnCancleAdsDone() { State().SetShowAdsNextTime(); }

// ---- rebirth and ranked start ----

bool GameMode::IsResetRunning() const {
  // The phase itself is the lock. BeginReset sets it, and it holds until a later step of the stage
  // road changes the phase.
  return m_eGameModePhase == GMP_Rebirth || m_eGameModePhase == GMP_TimeWarp;
}

void GameMode::OnRebirthStart() {
  // One reset at a time: the sequence under way ends in the stage-level banner.
  if (IsResetRunning()) return;
  WebNetwork::DataEvent onSuccess =
      WhileAlive(this, [](GameMode& m, const std::string& data) { m.OnRebirthSuccess(data); });
  ShowLoadingIf(Hub().OnSendRebirth(Token(), std::move(onSuccess), &PopUpManager::HideLoading));
}

void GameMode::OnRebirthSuccess(const std::string& strData) { StartCoroutine(StartRebirthEffect(strData)); }

void GameMode::OnRankStart(const std::string& strData) {
  // The server has already started the ranked run: its reset is applied whatever runs.
  State().SetRankInfo(strData);
  // The ranked start skips the effect and its one-second wait and goes straight to the shared
  // reset. It has no test for a running reset, unlike OnRebirthStart.
  BeginReset(GMP_Rebirth);
  StartCoroutine(RebirthReset(strData));
}

// The reply is taken by value so the coroutine keeps its own copy. A reference to the caller's
// string could be dead after the first wait.
engine::Routine GameMode::StartRebirthEffect(std::string strData) {
  BeginReset(GMP_Rebirth);
  PlayRebirthEffect();
  co_await engine::WaitForSeconds(kRebirthEffectTime);
  co_await RebirthReset(std::move(strData));
}

void GameMode::PlayRebirthEffect() {
  if (engine::GameObject* effect = m_objRebirthEffect.get()) effect->SetActive(true);
  if (BonelEffect* bonel = m_bonelRebirthEffect.get()) {
    // Shown for one pass of its animation, then hidden again.
    bonel->SetEvent(WhileAlive(this, [](GameMode& m, BonelEffect*) { m.HideRebirthEffect(); }), nullptr);
    bonel->OnEffectAnimationPlay();
    // A looping effect would not finish by itself, so it is told to stop right after it starts.
    if (bonel->IsLoop()) bonel->OnEffectAnimationStop();
    // When nothing is playing there is no end to wait for, so the object is hidden at once instead
    // of staying on screen.
    if (!bonel->IsPlay()) HideRebirthEffect();
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kRebirthSound, false, false);
}

void GameMode::HideRebirthEffect() {
  if (engine::GameObject* effect = m_objRebirthEffect.get()) effect->SetActive(false);
}

engine::Routine GameMode::RebirthReset(std::string strData) {
  if (m_UnitManager) m_UnitManager->OnStageDone();
  // The reply is applied before the windows close: the side menus report the player on closing, and a
  // report of the state from before the reply would give the server back what the rebirth took.
  PlayerGameInfo& state = State();
  // The row is chosen by the rebirth count as it stands before the reply is applied, so this
  // lookup must stay ahead of OnRebirthStart.
  const rtDataRebirth* row = GlobalFunction::GetRebirthData(state.GetRebirthCount());
  state.OnRebirthStart(row, GetPlayer(), strData);
  if (Player* player = GetPlayer()) player->OnRefreshInfo();
  AllCloseWindows();
  if (m_getUIGameManager) m_getUIGameManager->OnStartScreenFade(kRebirthFadeOutTime, nullptr);
  // The reward is shared because the popups pass it on from one to the next after this coroutine
  // has ended.
  auto reward = std::make_shared<GDReceiveReawrdInfo>();
  reward->StartJsonDecode(strData);
  // The hub reads its values from the player state, so it is rebuilt only after the reply has been
  // applied.
  RefreshHubAfterReset();
  CountQuestAndReport(QuestType::QT_Rebirth);
  RestartStage();
  if (m_getUIGameManager) {
    m_getUIGameManager->OnEndScreenFade(kRebirthFadeInTime, nullptr);
    m_getUIGameManager->OnRefeshRebirthPoint();
  }
  // This wait starts together with the 1 s fade-in, so the new stage is seen clearly for about one
  // second before the first message. After the effect's own second, that message comes about three
  // seconds into a rebirth.
  co_await engine::WaitForSeconds(kRebirthShowTime);
  // First link of a chain: completion message, box opening, reward list, rebirth result, then the
  // artifact tutorial if still due, and the stage-level banner. Each link also runs when its
  // screen is missing, so the reset phase is not left hanging.
  auto next = WhileAlive(this, [](GameMode& m, std::shared_ptr<GDReceiveReawrdInfo> r) { m.OnRebirthRewardBoxOpen(std::move(r)); });
  OpenScreen<UIRebirthCompleteMessageBox>(
      UI_REBIRTH_COMPLETE_MESSAGE_BOX,
      [&](UIRebirthCompleteMessageBox& box) {
        box.SetEvent(next);
        box.SetInfo(reward);
      },
      [&] { next(reward); });
}

void GameMode::OnRebirthRewardBoxOpen(std::shared_ptr<GDReceiveReawrdInfo> rebirthRewardItemInfo) {
  // With no reward items both the box and the reward list are skipped, and the chain goes on at
  // the result.
  if (!rebirthRewardItemInfo || rebirthRewardItemInfo->m_listRewardItem.empty()) {
    OnRebirthResult();
    return;
  }
  auto next = WhileAlive(this, [](GameMode& m, std::shared_ptr<GDReceiveReawrdInfo> r) { m.OnRebirthReward(std::move(r)); });
  OpenScreen<UIBoxOpenEffect>(
      UI_BOX_OPEN_EFFECT,
      [&](UIBoxOpenEffect& box) {
        box.SetEvent(UIBoxOpenEffect::DoneEvent2(next));
        box.SetInfo(rebirthRewardItemInfo);
      },
      [&] { next(rebirthRewardItemInfo); });
}

void GameMode::OnRebirthReward(std::shared_ptr<GDReceiveReawrdInfo> rebirthRewardItemInfo) {
  // Items without a design row are left out of the list. The screen is opened even if no row
  // remains, so the chain still continues from it.
  std::vector<const rtDataItem*> rows;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  if (rebirthRewardItemInfo && method)
    for (const CItemInfoPtr& item : rebirthRewardItemInfo->m_listRewardItem)
      if (const rtDataItem* row = item ? method->GetItem(item->m_nDataIndex) : nullptr) rows.push_back(row);
  auto next = WhileAlive(this, [](GameMode& m) { m.OnRebirthResult(); });
  OpenScreen<UIRewardWeaponComplete>(
      UI_REWARD_WEAPON_COMPLETE,
      [&](UIRewardWeaponComplete& screen) {
        screen.SetEvent(next);
        screen.SetInfo(rows, OrbaltDataManager::ToLocalize(kRebirthRewardTextKey));
      },
      next);
}

void GameMode::OnRebirthResult() {
  PlayerGameInfo& state = State();
  // The points are taken out and cleared in one go, so a later result cannot show the same points
  // again.
  const double points = state.m_dTempRebirthPoint;
  state.m_dTempRebirthPoint = 0;
  std::function<void()> done;
  // Either choice leads to the stage-level banner; the tutorial only puts itself in between until
  // it has been completed once.
  if (state.GetTutorialCompleted(TutorialPhase::FTP_Artifact))
    done = WhileAlive(this, [](GameMode& m) { m.OnPhase_StageLevel(); });
  else
    done = WhileAlive(this, [](GameMode& m) { m.OnArtifactTutorial(); });
  OpenScreen<UIRebirthSuccess>(
      UI_REBIRTH_SUCCESS,
      [&](UIRebirthSuccess& screen) {
        screen.SetEvent(done);
        screen.SetInfo(points);
      },
      done);
}

void GameMode::OnArtifactTutorial() {
  auto next = WhileAlive(this, [](GameMode& m) { m.OnPhase_StageLevel(); });
  OpenScreen<UITutorial>(
      UI_TUTORIAL,
      [&](UITutorial& tutorial) {
        // Completion is recorded straight in the player state without the game mode, so it is kept
        // even if the scene goes away. Only the step to the banner needs the live game mode.
        tutorial.SetEvent([](TutorialPhase ePhase) { PlayerGameInfo::Instance()->SetTutorialComplete(ePhase); }, next);
        tutorial.SetInfo(TutorialPhase::FTP_Artifact, 0, 0);
      },
      next);
}

// ---- time warp ----

void GameMode::OnTimeWarpStart(int nMoveStageLevel) {
  if (IsResetRunning()) return;
  // Gold earned between the request and the merge must survive the warp, so the amount at sending
  // travels with the callback into TimeWarpSteps.
  const double gold = State().GetGoldCount();
  WebNetwork::DataEvent onSuccess = WhileAlive(this, [gold](GameMode& m, const std::string& data) {
    m.StartCoroutine(m.TimeWarpSteps(gold, data));
  });
  // The last callback closes the loading popup when the request is over, but does nothing once the
  // warp phase has begun. A failed request is thus cleaned up here, a successful one by the warp
  // itself.
  const bool accepted = Hub().OnSendTimeWarp(Token(), nMoveStageLevel, std::move(onSuccess),
                                             WhileAlive(this, [](GameMode& m) { m.OnTimeWarpSendDataDone(); }));
  if (!accepted) return;
  if (PopUpManager* popups = PopUpManager::Instance()) popups->OpenPopUpUI(UI_TIMEWARP_LOADING);
}

void GameMode::OnTimeWarpSuccess(const std::string& strData) { StartCoroutine(StartTimeWarpEffect(strData)); }

void GameMode::OnTimeWarpSendDataDone() {
  // A warp under way keeps its loading popup until it shows the result.
  if (m_eGameModePhase == GMP_TimeWarp) return;
  CloseTimeWarpLoading();
}

void GameMode::CloseTimeWarpLoading() {
  PopUpManager* popups = PopUpManager::Instance();
  if (popups && popups->IsPopupUIOpened(UI_TIMEWARP_LOADING)) popups->ClosePopUpUI(UI_TIMEWARP_LOADING);
}

// Entry for a reply without a noted gold amount: the current gold is used, so only gold earned
// during the warp's first three seconds is added to the reply's.
engine::Routine GameMode::StartTimeWarpEffect(std::string strData) {
  co_await TimeWarpSteps(State().GetGoldCount(), std::move(strData));
}

// Runs one second of lead-in, two seconds of fade-out, the reset and two seconds of fade-in, so
// the result opens about five seconds after the start.
engine::Routine GameMode::TimeWarpSteps(double dGoldSent, std::string strData) {
  BeginReset(GMP_TimeWarp);
  co_await engine::WaitForSeconds(kTimeWarpStartTime);
  if (m_UnitManager) m_UnitManager->OnStageDone();
  if (m_getUIGameManager) m_getUIGameManager->OnStartScreenFade(kTimeWarpFadeTime, nullptr);
  // The full fade is waited out, so the change of stage happens while the screen is covered.
  co_await engine::WaitForSeconds(kTimeWarpFadeTime);
  PlayerGameInfo& state = State();
  // Even a reply that cannot be merged ends in a stage (the current one) rather than a stalled warp.
  if (!MergeReplyKeepingGold(dGoldSent, strData)) engine::LogWarning("GameMode: the time-warp reply could not be merged");
  // The level is read after the merge, so a merged reply decides the target stage. If the merge
  // failed, this is still the stage the player was on.
  state.OnChangeNextStage(state.GetCurStageLevel());
  RefreshHubAfterReset();
  RestartStage();
  if (m_getUIGameManager) m_getUIGameManager->OnEndScreenFade(kTimeWarpFadeTime, nullptr);
  co_await engine::WaitForSeconds(kTimeWarpFadeTime);
  // The loading popup has covered the whole warp and must go before the result screen opens.
  CloseTimeWarpLoading();
  auto next = WhileAlive(this, [](GameMode& m) { m.OnPhase_StageLevel(); });
  OpenScreen<UITimeWarpSuccess>(
      UI_TIMEWARP_SUCCESS,
      [&](UITimeWarpSuccess& screen) {
        screen.SetEvent(next);
        screen.SetInfo(state.GetCurStageLevel());
      },
      next);
}

// ---- what both resets share ----

void GameMode::BeginReset(GameModePhase ePhase) {
  // The phase comes first, because it refuses a second reset and keeps the loading popup of a time
  // warp open.
  m_eGameModePhase = ePhase;
  // Must run before EndBossView: it notes in m_bBossWarningCut that a warning was closed, and
  // EndBossView uses that note to undo the camera zoom.
  SilenceStageBanners();
  // At once rather than a second later: a boss time running out meanwhile would send a stage fail with
  // the gold the reset is about to take.
  EndBossView();
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->StopBGM(false, true);
    audio->AllStopSound();
  }
}

void GameMode::SilenceStageBanners() {
  // A banner that calls back during the reset would move the phase on from under it (the boss warning
  // would spawn a boss that the reset then removes, which reads as a clear): its callback goes.
  PopUpManager* popups = PopUpManager::Instance();
  if (!popups) return;
  // The level, start and next banners only lose their callbacks and may finish on screen. The boss
  // warning below is also closed, because its camera zoom has to be ended.
  if (auto* level = popups->GetPopUpUI<UIStageLevel>(UI_STAGE_LEVEL)) level->SetEvent(nullptr);
  if (auto* start = popups->GetPopUpUI<UIStageStart>(UI_STAGE_START)) start->SetEvent(nullptr);
  if (auto* next = popups->GetPopUpUI<UIStageNext>(UI_STAGE_NEXT)) next->SetEvent(nullptr);
  if (auto* warning = popups->GetPopUpUI<UIStageBossWarning>(UI_STAGE_BOSS)) {
    // The callback is removed before the popup is closed, so closing cannot start the boss fight.
    warning->SetEvent(nullptr);
    if (popups->IsPopupUIOpened(UI_STAGE_BOSS)) {
      popups->ClosePopUpUI(UI_STAGE_BOSS);
      m_bBossWarningCut = true;
    }
  }
}

void GameMode::EndBossView() {
  // As a clear ends it: the boss time bar, then the banner and the camera's boss zoom.
  const bool zoomed = m_bBossBattle || m_bBossWarningCut;
  // The note is used once and cleared even without a hub, so it cannot carry over into a later
  // reset.
  m_bBossWarningCut = false;
  if (!m_getUIGameManager) return;
  // A fight under way gets both calls. A warning that was cut short has no running time bar, so it
  // gets only the second, which ends the zoom.
  if (m_bBossBattle) m_getUIGameManager->OnBossBattleTimeEnd();
  if (zoomed) m_getUIGameManager->OnBossBattleEnd();
}

void GameMode::RefreshHubAfterReset() {
  UIGameManager* hub = m_getUIGameManager;
  if (!hub) return;
  hub->OnRefreshInfo();
  hub->OnInitGoods();
  hub->OnInitByRebirth();
  // The stage shown is the level in the player state, so both resets must have applied their reply
  // before calling this.
  hub->OnInitStage(State().GetCurStageLevel());
  RefreshPlayerView();
}

void GameMode::RestartStage() {
  // The new stage is set up before the units are deleted, so whatever a deletion sets off already
  // meets the new stage. Keep this order.
  StartStage();
  if (m_UnitManager) m_UnitManager->AllDelUnit();
}
