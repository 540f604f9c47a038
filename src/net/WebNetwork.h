// The game server's request hub: one send operation per path, a busy mark per request kind, the wait for
// the one-request-in-flight transport, and one localised message box for every failed request.
//
//   if (WebNetwork::Instance()->OnSendEquipWeapon(token, gold, equipUid, unequipUid,
//           [](int64_t equip, int64_t unequip, const std::string& data) { /* merge data */ },
//           &PopUpManager::HideLoading))
//     PopUpManager::ShowLoading();
//
// A send operation returns false, sends nothing and calls nothing while a request of its own kind is
// pending (from the call until just before its done callback); requests of other kinds are accepted and
// the transport sends them one after the other. Each accepted request runs, in this order: its result
// callback (result 1) or its error box, then the kind's mark is cleared, then its done callback. A result
// callback receives the context values the caller passed, then the reply's data text. Requests whose reply
// never comes fail after the setting "request_timeout" (seconds) like any transport failure (result -1).
//
// The waited-on fetches (sendServerCheck, sendGetEventInfo, sendGetShopInfo, sendGetRankInfo,
// sendGetRankRewardResultInfo) are routines the caller starts on its own component and waits on:
//   co_await WebNetwork::Instance()->sendServerCheck();
//
// Each request is described once, in the table at the top of WebNetwork.cpp (path, the record it sends,
// whose kind is its busy mark, the reply record its data is read into, and which failures show the box);
// one routine (Run) sends every one of them.
//
// The layers above are reached through the hub's own callback table, which the game's wiring hands in
// (SetHooks) when it installs the game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/KilnSingleton.h"
#include "data/CommDefine.h"
#include "engine/datetime.h"
#include "engine/routine.h"
#include "net/NetworkData.h"
#include "net/NetworkReplies.h"
#include "net/NetworkRequests.h"
#include "net/WebNetworkLib.h"
#include "player/AbilityInfo.h"
#include "player/GameData.h"
#include "ui/UIMessageType.h"

class ItemInfo;
class rtDataShop;
class UIMessageBox;

// What the hub needs of the layers above it. Every member may be left empty: then the box's OK only
// closes it, texts are empty and lists are empty.
struct WebNetworkHooks {
  // OrbaltGameSystem::OnGotoTitle and OnExit: the OK of the token-error box, and of the account-block and
  // maintenance boxes.
  std::function<void()> OnGotoTitle;
  std::function<void()> OnExit;
  // PlayerGameInfo: the identity shown in the account-block box.
  std::function<std::string()> GetNickName;
  std::function<std::string()> GetUniqueID;
  // PlayerGameInfo::GetQuestInfos: the live quest list, written by the requests that carry "quest_info"
  // as it stands when the transport sends them (read again at that moment).
  std::function<const std::vector<CQueestinfoPtr>*()> GetQuestInfos;
  // PlayerGameInfo::SetEventInfo: the data of a successful event fetch.
  std::function<void(const std::string& data)> SetEventInfo;
  // What UpdateInfoForStage sends: PlayerGameInfo::GetAccessToken, GetGoldCount, GetPlayerLevel,
  // GetSlotInfoList, GetSkillInfos.
  std::function<std::string()> GetAccessToken;
  std::function<double()> GetGoldCount;
  std::function<int32_t()> GetPlayerLevel;
  std::function<const std::vector<CSlotInfoPtr>*()> GetSlotInfoList;
  std::function<const std::vector<CSkillInfoPtr>*()> GetSkillInfos;
  // PlayerGameInfo::ShareGameData: the player record, held by every request from its call until it ends,
  // so that the record's lists it writes stay alive when a login replaces the record meanwhile.
  std::function<std::shared_ptr<const GameData>()> HoldPlayerRecord;
};

class WebNetwork : public KilnSingleton<WebNetwork> {
 public:
  using DoneEvent = std::function<void()>;
  using DataEvent = std::function<void(const std::string& data)>;
  using MessageBoxListener = std::function<void(UIMessageBox*)>;
  using IndexEvent = std::function<void(int32_t nIndex, const std::string& data)>;
  using UIDEvent = std::function<void(int64_t lUID, const std::string& data)>;
  using TwoUIDEvent = std::function<void(int64_t lUID_1, int64_t lUID_2, const std::string& data)>;
  using ShopEvent = std::function<void(const rtDataShop* info, const std::string& data)>;
  using ItemEvent = std::function<void(ItemInfo* info, const std::string& data)>;
  using StageClearEvent = std::function<void(packetRecvStageClear* recv, stItemInfo rewardGoldInfo)>;
  using StageEvent = std::function<void(packetRecvStageClear* recv)>;
  using AdsRewardEvent = std::function<void(packetRecvBaseReward* recv, stItemInfo rewardGoldInfo)>;

  // The maintenance notice carried by result 97 of the server check.
  class ServerCheckInfo : public SerializerJson {
   public:
    std::string strTitle;        // "title"
    std::string strDescription;  // "description"
    engine::DateTime dateStart;  // "start_check", UTC
    engine::DateTime dateEnd;    // "end_check", UTC

    JsonObject& JsonEncode() override { return m_JsonObject; }
    void JsonDecode() override;
  };

  // The callbacks into the layers above; the wiring hands in the whole table.
  void SetHooks(WebNetworkHooks hooks) { m_hooks = std::move(hooks); }
  // The running hub's table, for changing single entries (the hub is created when there is none).
  static WebNetworkHooks& Hooks();

  // ---- busy marks ----
  void SetDoingNetworkDataPacket(NetworkDataPacketType kind, bool bDoing) { m_dicDoingNetwrokDataPacket[kind] = bDoing; }
  void ActiveNetworkDataPacket(NetworkDataPacketType kind) { SetDoingNetworkDataPacket(kind, true); }
  void DeactiveNetworkDataPacket(NetworkDataPacketType kind) { SetDoingNetworkDataPacket(kind, false); }
  bool IsDoingNetworkDataPacket(NetworkDataPacketType kind) const;
  // Whether a request of any kind is pending.
  bool IsAnyNetworkDataPacketDoing() const;

  // ---- error box ----
  // The box for a transport failure: "(error text)" after the Error text.
  static void OnNetworkErrorMessage(const std::string& strError);
  // The box for a result code; 100 and 101 lead to the title, 98 quits (whatever listeners are given).
  // Null when no popup manager is loaded (the failure is then logged).
  static UIMessageBox* OnNetworkErrorMessage(int32_t type, MessageBoxListener okListener,
                                             MessageBoxListener cancleListener, const std::string& strError);
  // The box's text for a result code (what OnNetworkErrorMessage shows).
  static std::string GetNetworkErrorText(int32_t type, const std::string& strError);

  // ---- sign-in and checks ----
  bool OnSendLogin(std::string strUID, std::string nickName, PlatformType ePT, DeviceType eDT,
                   DataEvent successEvent);
  bool OnSendRefreshTokenKey(std::string strToken, DataEvent successEvent);
  // Ends only once the server answers 1; 97 shows the maintenance notice (OK quits), other results the
  // error box, and then the routine waits without sending again.
  // Ends once the server check passed; after a failed check whose error box was closed it asks again.
  engine::Routine sendServerCheck();
  // Waits (at least a frame) until no message box is open; without a popup manager, a few seconds.
  static engine::Routine WaitErrorBoxClosed();
  // Never ends (until its owner goes): where the application is about to quit.
  static engine::Routine WaitForever();
  static constexpr float kRetryWithoutBoxSeconds = 3.0f;

  // ---- events, shop and ranking ----
  // Result 1 hands the data to the SetEventInfo callback; other results show nothing.
  engine::Routine sendGetEventInfo();
  engine::Routine sendGetShopInfo(DataEvent successEvent, DoneEvent doneEvent);
  // The row is copied at the call: its copy comes back to the result callback, whatever happens to the
  // catalogue meanwhile.
  bool OnSendBuyShopItem(std::string strToken, double dGold, const rtDataShop* info, ShopEvent resultEvent,
                         DoneEvent doneEvent);
  // Silent: no box on any failure.
  engine::Routine sendGetRankInfo(std::string strToken, DataEvent successEvent, DoneEvent doneEvent);
  engine::Routine sendGetRankRewardResultInfo(std::string strToken, DataEvent successEvent, DoneEvent doneEvent);
  bool OnSendGetRankReward(std::string strToken, int32_t nIndex, DataEvent resultEvent, DoneEvent doneEvent);
  bool OnSendRankPlay(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent);

  // ---- equipment and artifacts ----
  bool OnSendEquipCharacter(std::string strToken, double dGold, int32_t nIndex, IndexEvent resultEvent,
                            DoneEvent doneEvent);
  bool OnSendEquipSpaceship(std::string strToken, double dGold, int32_t nIndex, IndexEvent resultEvent,
                            DoneEvent doneEvent);
  bool OnSendEquipWeapon(std::string strToken, double dGold, int64_t lEquipUID, int64_t lUnequipUID,
                         TwoUIDEvent resultEvent, DoneEvent doneEvent);
  bool OnSendUnEquipWeapon(std::string strToken, double dGold, int64_t lUnequipUID, UIDEvent resultEvent,
                           DoneEvent doneEvent);
  bool OnSendBuyArtifact(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent);
  bool OnSendLevelupArtifact(std::string strToken, int32_t nIndex, IndexEvent resultEvent, DoneEvent doneEvent);

  // ---- stage progress ----
  // Lists are held by reference and written when sent; the player record's own lists stay alive until
  // then (the HoldPlayerRecord callback), other lists must outlive the request. The stage replies decode into m_recvStageClear, reset first; a reply whose data cannot
  // be read fails with the box for WNRS_SERVER_ERROR and does not reach the result callback.
  bool OnSendStageCleaer(std::string strToken, int32_t nStageClearNumber, double dGold, stItemInfo rewardGoldInfo,
                         int32_t nPlayerLevel, const std::vector<CSlotInfoPtr>& listSlotInfo,
                         StageClearEvent resultEvent, DoneEvent doneEvent);
  // The slot list is accepted and not sent.
  bool OnSendStageFail(std::string strToken, double dGold, int32_t nPlayerLevel,
                       const std::vector<CSlotInfoPtr>& listSlotInfo, StageEvent resultEvent, DoneEvent doneEvent);
  bool OnSendVideoRewardItemInfo(std::string strToken, double dGold, StageEvent resultEvent, DoneEvent doneEvent);
  bool OnSendUpdateVideoRewardItemInfo(std::string strToken, StageEvent resultEvent, DoneEvent doneEvent);
  bool OnSendTimeWarp(std::string strToken, int32_t nStageLevel, DataEvent resultEvent, DoneEvent doneEvent);
  // "stage/updateInfo" with the token, gold, level, slots and skills of the player state (through the hooks);
  // a refusal is not reported. A failed reply shows the error box; a transport failure shows nothing.
  void UpdateInfoForStage();

  // ---- game actions ----
  bool OnSendAdsReward(std::string strToken, double dGold, stItemInfo rewardGoldInfo, AdsRewardEvent resultEvent,
                       DoneEvent doneEvent);
  // The result callback gets no data.
  bool OnSendGoldExchange(std::string strToken, double dGem, double dGold, DoneEvent resultEvent,
                          DoneEvent doneEvent);
  bool OnSendRebirth(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent);
  bool OnSendSpecialContents(std::string strToken, int32_t nDataIndex, int32_t nData,
                             CommDefine::SpecialContentsType eType, DataEvent resultEvent, DoneEvent doneEvent);
  // No callbacks; the list is held by reference (phases appended before it is sent go out with it).
  bool OnSendTutorial(std::string strToken, const std::vector<CTutorialInfoPtr>& listTutorial);

  // ---- quests and enchantment ----
  // The quest list of the GetQuestInfos callback; no callbacks.
  bool OnSendUpdateQuestInfo(std::string strToken);
  // Quest is QuestInfo: the chain row's and the current quest row's indexes are read at the call; the same
  // object comes back to the result callback, kept alive as WithHeld says.
  template <class Quest>
  bool OnSendQuestReward(std::string strToken, double dGold, Quest* info,
                         std::function<void(Quest* info, const std::string& data)> resultEvent, DoneEvent doneEvent) {
    const int32_t listIndex = info ? info->GetQuestListIndex() : 0;
    const int32_t questIndex = info ? info->GetQuestIndex() : 0;
    return SendQuestReward(std::move(strToken), dGold, listIndex, questIndex,
                           WithHeld(std::move(resultEvent), info), std::move(doneEvent));
  }
  // The item's design-row index is read at the call; the same item comes back to the result callback, kept
  // alive as WithHeld says.
  bool OnSendEnchantCharacter(std::string strToken, double dGold, ItemInfo* info, ItemEvent resultEvent,
                              DoneEvent doneEvent);
  bool OnSendEnchantSpaceShip(std::string strToken, double dGold, ItemInfo* info, ItemEvent resultEvent,
                              DoneEvent doneEvent);
  bool OnSendEnchantWeapon(std::string strToken, double dGold, int64_t lUID_1, int64_t lUID_2,
                           TwoUIDEvent resultEvent, DoneEvent doneEvent);
  bool OnSendDisassembleWeapon(std::string strToken, double dGold, int64_t lUID, UIDEvent resultEvent,
                               DoneEvent doneEvent);

  std::map<NetworkDataPacketType, bool> m_dicDoingNetwrokDataPacket;
  packetRecvBaseReward m_recvBaseReward;
  packetRecvStageClear m_recvStageClear;

  // One request as the table describes it.
  enum class ReplyRecord : uint8_t { Data, StageClear, BaseReward };
  struct Request {
    const char* path;
    ReplyRecord reply;    // where the data of result 1 is decoded before the result callback runs
    bool boxOnResult;     // a result other than 1 shows the error box
    bool boxOnTransport;  // a transport failure shows the box for -1
  };

 private:
  // The result callback with the object it hands back in front of the data. An object owned through
  // shared_ptr (the player state's items, the quest manager's quests) is held until the request ends, so a
  // login that replaces it meanwhile cannot free it; any other object must outlive the request.
  template <class T>
  static DataEvent WithHeld(std::function<void(T*, const std::string&)> resultEvent, T* info) {
    if (!resultEvent) return nullptr;
    std::shared_ptr<T> held(std::shared_ptr<T>(), info);
    if constexpr (requires { info->weak_from_this(); }) {
      if (auto owner = info ? info->weak_from_this().lock() : nullptr) held = std::shared_ptr<T>(owner, info);
    }
    return [cb = std::move(resultEvent), held](const std::string& data) { cb(held.get(), data); };
  }

  bool OnSendUpdateInfoForStage(std::string strToken, double dGold, int32_t nPlayerLevel,
                                const std::vector<CSlotInfoPtr>& listSlotInfo,
                                const std::vector<CSkillInfoPtr>& listSkillInfo);
  bool SendQuestReward(std::string strToken, double dGold, int32_t nQuestListIndex, int32_t nCurQuestIndex,
                       DataEvent resultEvent, DoneEvent doneEvent);

  // The guarded send: refused while a request of the body's kind is pending, else Run is started on the hub.
  bool Guarded(const Request& request, std::unique_ptr<NetworkData> body, DataEvent onData, DoneEvent doneEvent);
  // Every request: mark the body's kind busy, wait for the transport, send, then clear the mark and call
  // the done callback. onData gets the data of result 1 (read into the request's reply record first).
  engine::Routine Run(const Request& request, std::unique_ptr<NetworkData> body, DataEvent onData,
                      DoneEvent doneEvent);
  WebNetworkLib::SuccessResultEvent OnResult(const Request& request, DataEvent onData);
  // The result callback of the stage records: the hub's m_recvStageClear once the data is read into it.
  DataEvent OnStageRecord(StageEvent resultEvent);
  // Decodes the data into the request's reply record, reset first; false (with the box) when it cannot.
  bool DecodeReplyRecord(const Request& request, const std::string& data);
  static void ShowServerCheck(const std::string& data);

  // The running hub's table, or an empty one while there is no hub (the error boxes are static).
  static const WebNetworkHooks& RunningHooks();

  WebNetworkHooks m_hooks;
};
