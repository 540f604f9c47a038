#include "net/WebNetwork.h"

#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "net/TimeManager.h"
#include "player/ItemInfo.h"
#include "player/rtDataShop.h"
#include "ui/PopUpManager.h"

namespace {

constexpr const char* kErrorKey = "$strKey_NetworkError_Message_";

// Clears a kind's busy mark when its routine ends early (its owner was destroyed).
struct BusyMark {
  engine::Ref<WebNetwork> hub;
  NetworkDataPacketType kind;
  bool armed = true;

  BusyMark(WebNetwork* h, NetworkDataPacketType k) : hub(h), kind(k) { h->ActiveNetworkDataPacket(k); }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;
  ~BusyMark() { Clear(); }
  void Clear() {
    if (!armed) return;
    armed = false;
    if (WebNetwork* h = hub.get()) h->DeactiveNetworkDataPacket(kind);
  }
};

const std::vector<CQueestinfoPtr>* LiveQuestList() {
  const auto& hook = WebNetwork::Hooks().GetQuestInfos;
  return hook ? hook() : nullptr;
}

std::string HookText(const std::function<std::string()>& hook) { return hook ? hook() : std::string(); }

void TransportFailure(const std::string& strError) { WebNetwork::OnNetworkErrorMessage(strError); }

// Result 1 decodes the data into one of the hub's records, reset first, and calls onDecoded; a record
// that cannot be read is a failure. Without a callback the reply is not decoded.
template <class Record>
WebNetworkLib::SuccessResultEvent DecodeInto(Record& record, const char* path, std::function<void()> onDecoded) {
  return [&record, path, onDecoded = std::move(onDecoded)](int32_t result, const std::string& data) {
    if (result != WNRS_SUCCESS) {
      WebNetwork::OnNetworkErrorMessage(result, nullptr, nullptr, std::string());
      return;
    }
    if (!onDecoded) return;
    record.Reset();
    if (!record.StartJsonDecode(data)) {
      record.Reset();
      engine::LogWarning(std::string("[WebNetwork] the reply of ") + path + " could not be read");
      WebNetwork::OnNetworkErrorMessage(WNRS_SERVER_ERROR, nullptr, nullptr, std::string());
      return;
    }
    onDecoded();
  };
}

}  // namespace

// ---- records and marks ----

void WebNetwork::ServerCheckInfo::JsonDecode() {
  GetJsonObjectValue("title", strTitle);
  GetJsonObjectValue("description", strDescription);
  GetJsonObjectValue("start_check", dateStart);
  GetJsonObjectValue("end_check", dateEnd);
}

bool WebNetwork::IsDoingNetworkDataPacket(NetworkDataPacketType kind) const {
  auto it = m_dicDoingNetwrokDataPacket.find(kind);
  return it != m_dicDoingNetwrokDataPacket.end() && it->second;
}

bool WebNetwork::Started(engine::Routine routine) { return static_cast<bool>(StartCoroutine(std::move(routine))); }

// ---- error box ----

std::string WebNetwork::GetNetworkErrorText(int32_t type, const std::string& strError) {
  const char* member = WebNetworkResultTypeName(type);
  const std::string name = member ? std::string(member) : std::to_string(type);
  const std::string prefix = kErrorKey;
  std::string text;
  if (type == WNRS_AUTH_TOKEN_KEY_ERROR || type == WNRS_AUTH_TOKEN_KEY_TIMEOVER) {
    text = OrbaltDataManager::ToLocalize(prefix + "WNRS_AUTH_TOKEN_KEY_ERROR");
  } else if (type == WNRS_ACCOUNT_BLOCK) {
    text = TextFormat::Format(OrbaltDataManager::ToLocalize(prefix + "WNRS_ACCOUNT_BLOCK"),
                              HookText(Hooks().GetNickName), HookText(Hooks().GetUniqueID));
  } else if (type == WNRS_NETWORK_ERROR) {
    text = OrbaltDataManager::ToLocalize(prefix + "Error") + "(" + strError + ")";
  } else {
    text = OrbaltDataManager::ToLocalize(prefix + name);
  }
  if (text.empty() || text == prefix + name)
    text = OrbaltDataManager::ToLocalize(prefix + "Unknown") + "(" + std::to_string(type) + ")";
  return text;
}

void WebNetwork::OnNetworkErrorMessage(const std::string& strError) {
  OnNetworkErrorMessage(WNRS_NETWORK_ERROR, nullptr, nullptr, strError);
}

UIMessageBox* WebNetwork::OnNetworkErrorMessage(int32_t type, MessageBoxListener okListener,
                                                MessageBoxListener cancleListener, const std::string& strError) {
  const std::string text = GetNetworkErrorText(type, strError);
  if (type == WNRS_AUTH_TOKEN_KEY_ERROR || type == WNRS_AUTH_TOKEN_KEY_TIMEOVER) {
    okListener = nullptr;
    if (Hooks().OnGotoTitle) okListener = [](UIMessageBox*) { Hooks().OnGotoTitle(); };
  } else if (type == WNRS_ACCOUNT_BLOCK) {
    okListener = nullptr;
    if (Hooks().OnExit) okListener = [](UIMessageBox*) { Hooks().OnExit(); };
  }
  const std::string title = OrbaltDataManager::ToLocalize("$strKey_UI_Information");
  UIMessageBox* box = cancleListener
                          ? PopUpManager::OnMessageBox(title, text, MsgT_Info, std::move(okListener),
                                                       std::move(cancleListener))
                          : PopUpManager::OnMessageBox(title, text, MsgT_Info, std::move(okListener));
  if (!box)
    engine::LogWarning("[WebNetwork] a request failed with result " + std::to_string(type) +
                       " and no message box could be shown");
  return box;
}

void WebNetwork::ShowServerCheck(const std::string& data) {
  ServerCheckInfo info;
  info.StartJsonDecode(data);
  TimeManager* time = TimeManager::Instance();
  auto local = [time](engine::DateTime utc) {
    engine::DateTime t = time ? time->GetLocalTime(utc) : utc;
    return t.Ticks() < 0 ? engine::DateTime::MinValue() : t;
  };
  const std::string times =
      TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_WNRS_SERVER_CHECK_TIME"),
                         TremicFunction::FormatDateTime2(local(info.dateStart)),
                         TremicFunction::FormatDateTime2(local(info.dateEnd)));
  MessageBoxListener ok;
  if (Hooks().OnExit) ok = [](UIMessageBox*) { Hooks().OnExit(); };
  if (!PopUpManager::OnMessageBox(info.strTitle, info.strDescription + "\n\n" + times, MsgT_Info, std::move(ok)))
    engine::LogWarning("[WebNetwork] the server is under maintenance and no message box could be shown");
}

// ---- the common steps ----

WebNetworkLib::SuccessResultEvent WebNetwork::OnData(DataEvent onSuccess, bool bSilent) {
  return [onSuccess = std::move(onSuccess), bSilent](int32_t result, const std::string& data) {
    if (result == WNRS_SUCCESS) {
      if (onSuccess) onSuccess(data);
    } else if (!bSilent) {
      OnNetworkErrorMessage(result, nullptr, nullptr, std::string());
    }
  };
}

engine::Routine WebNetwork::Send(const char* path, NetworkData& packet, WebNetworkLib::SuccessResultEvent onResult,
                                 bool bShowFailure, DoneEvent doneEvent) {
  BusyMark mark(this, packet.GetNetworkDataType());
  // The lists the record points into stay alive until it has been written.
  const std::shared_ptr<const GameData> record = Hooks().HoldPlayerRecord ? Hooks().HoldPlayerRecord() : nullptr;
  WebNetworkLib* lib = WebNetworkLib::Instance();
  if (!lib) co_return;  // the application is quitting
  while (lib->IsSending()) co_await engine::NextFrame();
  // The quest list goes out as the player state holds it now.
  if (auto* quests = dynamic_cast<packetQuestInfo*>(&packet)) quests->m_listQuestInfo = LiveQuestList();
  co_await lib->StartSend(path, packet, std::move(onResult),
                          bShowFailure ? WebNetworkLib::FailResultEvent(&TransportFailure) : nullptr);
  mark.Clear();
  if (doneEvent) doneEvent();
}

// ---- sign-in and checks ----

bool WebNetwork::OnSendLogin(std::string strUID, std::string nickName, PlatformType ePT, DeviceType eDT,
                             DataEvent successEvent) {
  if (IsDoingNetworkDataPacket(NDPT_Login)) return false;
  return Started(sendLogin(std::move(strUID), std::move(nickName), ePT, eDT, std::move(successEvent)));
}

engine::Routine WebNetwork::sendLogin(std::string strUID, std::string nickName, PlatformType ePT, DeviceType eDT,
                                      DataEvent successEvent) {
  packetLogin packet;
  packet.strUID = std::move(strUID);
  packet.strNickName = std::move(nickName);
  packet.ePT = ePT;
  packet.eDT = eDT;
  packet.strDeviceModel = engine::CurrentEngine().platform().app.deviceModel();
  co_await Send("auth/login", packet, OnData(std::move(successEvent)), true, nullptr);
}

bool WebNetwork::OnSendRefreshTokenKey(std::string strToken, DataEvent successEvent) {
  if (IsDoingNetworkDataPacket(NDPT_RefreshTokenKey)) return false;
  return Started(sendRefreshTokenKey(std::move(strToken), std::move(successEvent)));
}

engine::Routine WebNetwork::sendRefreshTokenKey(std::string strToken, DataEvent successEvent) {
  packetRefreshTokenKey packet;
  packet.strTokenKey = std::move(strToken);
  co_await Send("auth/refreshTokenKey", packet, OnData(std::move(successEvent)), true, nullptr);
}

engine::Routine WebNetwork::sendServerCheck() {
  packetServerCheck packet;
  BusyMark mark(this, packet.GetNetworkDataType());
  WebNetworkLib* lib = WebNetworkLib::Instance();
  if (!lib) co_return;  // the application is quitting
  for (;;) {
    while (lib->IsSending()) co_await engine::NextFrame();
    bool passed = false;
    bool maintenance = false;
    co_await lib->StartSend(
        "check/onServerCheck", packet,
        [&passed, &maintenance](int32_t result, const std::string& data) {
          if (result == WNRS_SUCCESS) passed = true;
          else if (result == WNRS_SERVER_CHECK_TIME) {
            maintenance = true;
            ShowServerCheck(data);
          } else {
            OnNetworkErrorMessage(result, nullptr, nullptr, std::string());
          }
        },
        &TransportFailure);
    if (passed) break;
    // The maintenance notice's OK leaves the application: nothing more to do.
    if (maintenance) co_await WaitForever();
    // Any other failure: once its error box is closed, the check runs again.
    co_await WaitErrorBoxClosed();
  }
  mark.Clear();
}

engine::Routine WebNetwork::WaitForever() {
  co_await engine::WaitUntil([] { return false; });
}

engine::Routine WebNetwork::WaitErrorBoxClosed() {
  co_await engine::NextFrame();
  PopUpManager* manager = PopUpManager::Instance();
  if (!manager) {
    // Nobody can close a box: try again after a while instead of at once.
    co_await engine::WaitForSecondsRealtime(kRetryWithoutBoxSeconds);
    co_return;
  }
  engine::Ref<PopUpManager> ref(manager);
  engine::WaitUntil closed([ref] { return !ref || !ref->IsPopupUIOpened(UI_MESSAGEBOX); });
  co_await closed;
}

// ---- events, shop and ranking ----

engine::Routine WebNetwork::sendGetEventInfo() {
  packetGetEventInfo packet;
  co_await Send("event/onGetEvent", packet, OnData([](const std::string& data) {
    if (Hooks().SetEventInfo) Hooks().SetEventInfo(data);
  }, true), true, nullptr);
}

engine::Routine WebNetwork::sendGetShopInfo(DataEvent successEvent, DoneEvent doneEvent) {
  packetGetShopInfo packet;
  co_await Send("shop/onGetShopInfo", packet, OnData(std::move(successEvent)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendBuyShopItem(std::string strToken, double dGold, const rtDataShop* info, ShopEvent resultEvent,
                                   DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_BuyShopItem)) return false;
  return Started(sendBuyShopItem(std::move(strToken), dGold, info, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendBuyShopItem(std::string strToken, double dGold, const rtDataShop* info,
                                            ShopEvent resultEvent, DoneEvent doneEvent) {
  packetBuyShopItem packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.m_nItemIndex = info ? info->Index : 0;
  // A catalogue reply may free the row before this reply comes: the callback gets the row as bought.
  std::shared_ptr<const rtDataShop> row = info ? std::make_shared<const rtDataShop>(*info) : nullptr;
  DataEvent handler;
  if (resultEvent) handler = [row, cb = std::move(resultEvent)](const std::string& data) { cb(row.get(), data); };
  co_await Send("shop/onBuyShopItem", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

engine::Routine WebNetwork::sendGetRankInfo(std::string strToken, DataEvent successEvent, DoneEvent doneEvent) {
  packetRankInfo packet;
  packet.strTokenKey = std::move(strToken);
  co_await Send("rank/getRankInfo", packet, OnData(std::move(successEvent), true), false, std::move(doneEvent));
}

engine::Routine WebNetwork::sendGetRankRewardResultInfo(std::string strToken, DataEvent successEvent,
                                                        DoneEvent doneEvent) {
  packetRankInfo packet;
  packet.strTokenKey = std::move(strToken);
  co_await Send("rank/getRankRewradResult", packet, OnData(std::move(successEvent), true), false,
                std::move(doneEvent));
}

bool WebNetwork::OnSendGetRankReward(std::string strToken, int32_t nIndex, DataEvent resultEvent,
                                     DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_GetRankReward)) return false;
  return Started(sendGetRankReward(std::move(strToken), nIndex, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendGetRankReward(std::string strToken, int32_t nIndex, DataEvent resultEvent,
                                              DoneEvent doneEvent) {
  packetGetRankReward packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_nIndex = nIndex;
  co_await Send("rank/rewardRankResult", packet, OnData(std::move(resultEvent)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendRankPlay(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_RankPlay)) return false;
  return Started(sendRankPlay(std::move(strToken), std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendRankPlay(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  packetRankPlay packet;
  packet.strTokenKey = std::move(strToken);
  co_await Send("rank/playRank", packet, OnData(std::move(resultEvent)), true, std::move(doneEvent));
}

// ---- equipment and artifacts ----

bool WebNetwork::OnSendEquipCharacter(std::string strToken, double dGold, int32_t nIndex, IndexEvent resultEvent,
                                      DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_EquipCharacter)) return false;
  return Started(sendEquipCharacter(std::move(strToken), dGold, nIndex, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendEquipCharacter(std::string strToken, double dGold, int32_t nIndex,
                                               IndexEvent resultEvent, DoneEvent doneEvent) {
  packetEquipCharacter packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.m_nItemIndex = nIndex;
  DataEvent handler;
  if (resultEvent) handler = [nIndex, cb = std::move(resultEvent)](const std::string& data) { cb(nIndex, data); };
  co_await Send("equip/equipCharacter", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendEquipSpaceship(std::string strToken, double dGold, int32_t nIndex, IndexEvent resultEvent,
                                      DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_EquipSpaceShip)) return false;
  return Started(sendEquipSpaceship(std::move(strToken), dGold, nIndex, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendEquipSpaceship(std::string strToken, double dGold, int32_t nIndex,
                                               IndexEvent resultEvent, DoneEvent doneEvent) {
  packetEquipSpaceship packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.m_nItemIndex = nIndex;
  DataEvent handler;
  if (resultEvent) handler = [nIndex, cb = std::move(resultEvent)](const std::string& data) { cb(nIndex, data); };
  co_await Send("equip/equipSpaceship", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendEquipWeapon(std::string strToken, double dGold, int64_t lEquipUID, int64_t lUnequipUID,
                                   TwoUIDEvent resultEvent, DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_EquipWeapon)) return false;
  return Started(
      sendEquipWeapon(std::move(strToken), dGold, lEquipUID, lUnequipUID, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendEquipWeapon(std::string strToken, double dGold, int64_t lEquipUID,
                                            int64_t lUnequipUID, TwoUIDEvent resultEvent, DoneEvent doneEvent) {
  packetEquipWeapon packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.lEquipUID = lEquipUID;
  packet.lUnequipUID = lUnequipUID;
  DataEvent handler;
  if (resultEvent)
    handler = [lEquipUID, lUnequipUID, cb = std::move(resultEvent)](const std::string& data) {
      cb(lEquipUID, lUnequipUID, data);
    };
  co_await Send("equip/equipWeapon", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendUnEquipWeapon(std::string strToken, double dGold, int64_t lUnequipUID, UIDEvent resultEvent,
                                     DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_UnEquipWeapon)) return false;
  return Started(
      sendUnEquipWeapon(std::move(strToken), dGold, lUnequipUID, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendUnEquipWeapon(std::string strToken, double dGold, int64_t lUnequipUID,
                                              UIDEvent resultEvent, DoneEvent doneEvent) {
  packetUnEquipWeapon packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.lUnequipUID = lUnequipUID;
  DataEvent handler;
  if (resultEvent)
    handler = [lUnequipUID, cb = std::move(resultEvent)](const std::string& data) { cb(lUnequipUID, data); };
  co_await Send("equip/unequipWeapon", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendBuyArtifact(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_BuyArtifact)) return false;
  return Started(sendBuyArtifact(std::move(strToken), std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendBuyArtifact(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  packetBuyArtifact packet;
  packet.strTokenKey = std::move(strToken);
  co_await Send("artifact/buyArtifact", packet, OnData(std::move(resultEvent)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendLevelupArtifact(std::string strToken, int32_t nIndex, IndexEvent resultEvent,
                                       DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_LevelupArtifact)) return false;
  return Started(sendLevelupArtifact(std::move(strToken), nIndex, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendLevelupArtifact(std::string strToken, int32_t nIndex, IndexEvent resultEvent,
                                                DoneEvent doneEvent) {
  packetLevelupArtifact packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_nItemIndex = nIndex;
  DataEvent handler;
  if (resultEvent) handler = [nIndex, cb = std::move(resultEvent)](const std::string& data) { cb(nIndex, data); };
  co_await Send("artifact/levelupArtifact", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

// ---- stage progress ----

bool WebNetwork::OnSendStageCleaer(std::string strToken, int32_t nStageClearNumber, double dGold,
                                   stItemInfo rewardGoldInfo, int32_t nPlayerLevel,
                                   const std::vector<CSlotInfoPtr>& listSlotInfo, StageClearEvent resultEvent,
                                   DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_StageClear)) return false;
  return Started(sendStageCleaer(std::move(strToken), nStageClearNumber, dGold, rewardGoldInfo, nPlayerLevel,
                                 &listSlotInfo, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendStageCleaer(std::string strToken, int32_t nStageClearNumber, double dGold,
                                            stItemInfo rewardGoldInfo, int32_t nPlayerLevel,
                                            const std::vector<CSlotInfoPtr>* listSlotInfo,
                                            StageClearEvent resultEvent, DoneEvent doneEvent) {
  packetStageClear packet;
  packet.strTokenKey = std::move(strToken);
  packet.nStageClearNumber = nStageClearNumber;
  packet.dGold = dGold + rewardGoldInfo.dItemCount;  // the gold held once the reward is paid
  packet.nLevel = nPlayerLevel;
  packet.listSlotInfo = listSlotInfo;
  std::function<void()> onDecoded;
  if (resultEvent)
    onDecoded = [this, rewardGoldInfo, cb = std::move(resultEvent)] { cb(&m_recvStageClear, rewardGoldInfo); };
  co_await Send("stage/stageClear", packet, DecodeInto(m_recvStageClear, "stage/stageClear", std::move(onDecoded)),
                true, std::move(doneEvent));
}

bool WebNetwork::OnSendStageFail(std::string strToken, double dGold, int32_t nPlayerLevel,
                                 const std::vector<CSlotInfoPtr>& /*listSlotInfo: not sent*/, StageEvent resultEvent,
                                 DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_StageFail)) return false;
  return Started(sendStageFail(std::move(strToken), dGold, nPlayerLevel, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendStageFail(std::string strToken, double dGold, int32_t nPlayerLevel,
                                          StageEvent resultEvent, DoneEvent doneEvent) {
  packetStageFail packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_listQuestInfo = LiveQuestList();
  packet.dGold = dGold;
  packet.nLevel = nPlayerLevel;
  std::function<void()> onDecoded;
  if (resultEvent) onDecoded = [this, cb = std::move(resultEvent)] { cb(&m_recvStageClear); };
  co_await Send("stage/stageFail", packet, DecodeInto(m_recvStageClear, "stage/stageFail", std::move(onDecoded)),
                true, std::move(doneEvent));
}

bool WebNetwork::OnSendVideoRewardItemInfo(std::string strToken, double dGold, StageEvent resultEvent,
                                           DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_VRII)) return false;
  return Started(sendVideoRewardItemInfo(std::move(strToken), dGold, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendVideoRewardItemInfo(std::string strToken, double dGold, StageEvent resultEvent,
                                                    DoneEvent doneEvent) {
  packetVideoRewardItemInfo packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  std::function<void()> onDecoded;
  if (resultEvent) onDecoded = [this, cb = std::move(resultEvent)] { cb(&m_recvStageClear); };
  co_await Send("stage/getVideoRewardItemIfno", packet,
                DecodeInto(m_recvStageClear, "stage/getVideoRewardItemIfno", std::move(onDecoded)), true,
                std::move(doneEvent));
}

bool WebNetwork::OnSendUpdateVideoRewardItemInfo(std::string strToken, StageEvent resultEvent, DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_UVRII)) return false;
  return Started(sendUpdateVideoRewardItemInfo(std::move(strToken), std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendUpdateVideoRewardItemInfo(std::string strToken, StageEvent resultEvent,
                                                          DoneEvent doneEvent) {
  packetUpdateVideoRewardItemInfo packet;
  packet.strTokenKey = std::move(strToken);
  std::function<void()> onDecoded;
  if (resultEvent) onDecoded = [this, cb = std::move(resultEvent)] { cb(&m_recvStageClear); };
  co_await Send("stage/updateVideoRewardItemIfno", packet,
                DecodeInto(m_recvStageClear, "stage/updateVideoRewardItemIfno", std::move(onDecoded)), true,
                std::move(doneEvent));
}

void WebNetwork::UpdateInfoForStage() {
  static const std::vector<CSlotInfoPtr> kNoSlots;
  static const std::vector<CSkillInfoPtr> kNoSkills;
  const WebNetworkHooks& h = Hooks();
  const std::vector<CSlotInfoPtr>* slots = h.GetSlotInfoList ? h.GetSlotInfoList() : nullptr;
  const std::vector<CSkillInfoPtr>* skills = h.GetSkillInfos ? h.GetSkillInfos() : nullptr;
  OnSendUpdateInfoForStage(HookText(h.GetAccessToken), h.GetGoldCount ? h.GetGoldCount() : 0,
                           h.GetPlayerLevel ? h.GetPlayerLevel() : 0, slots ? *slots : kNoSlots,
                           skills ? *skills : kNoSkills);
}

bool WebNetwork::OnSendUpdateInfoForStage(std::string strToken, double dGold, int32_t nPlayerLevel,
                                          const std::vector<CSlotInfoPtr>& listSlotInfo,
                                          const std::vector<CSkillInfoPtr>& listSkillInfo) {
  if (IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage)) return false;
  return Started(sendUpdateInfoForStage(std::move(strToken), dGold, nPlayerLevel, &listSlotInfo, &listSkillInfo));
}

engine::Routine WebNetwork::sendUpdateInfoForStage(std::string strToken, double dGold, int32_t nPlayerLevel,
                                                   const std::vector<CSlotInfoPtr>* listSlotInfo,
                                                   const std::vector<CSkillInfoPtr>* listSkillInfo) {
  packetUpdateInfoForStage packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_listQuestInfo = LiveQuestList();
  packet.dGold = dGold;
  packet.nLevel = nPlayerLevel;
  packet.listSlotInfo = listSlotInfo;
  packet.listSkillInfo = listSkillInfo;
  // A transport failure shows nothing; a failed reply shows the box.
  co_await Send("stage/updateInfo", packet, OnData(nullptr), false, nullptr);
}

bool WebNetwork::OnSendTimeWarp(std::string strToken, int32_t nStageLevel, DataEvent resultEvent,
                                DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_TimeWarp)) return false;
  return Started(sendTimeWarp(std::move(strToken), nStageLevel, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendTimeWarp(std::string strToken, int32_t nStageLevel, DataEvent resultEvent,
                                         DoneEvent doneEvent) {
  packetTimeWarp packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_nStageLevel = nStageLevel;
  co_await Send("stage/onTimeWarp", packet, OnData(std::move(resultEvent)), true, std::move(doneEvent));
}

// ---- game actions ----

bool WebNetwork::OnSendAdsReward(std::string strToken, double dGold, stItemInfo rewardGoldInfo,
                                 AdsRewardEvent resultEvent, DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_AdsReward)) return false;
  return Started(sendAdsReward(std::move(strToken), dGold, rewardGoldInfo, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendAdsReward(std::string strToken, double dGold, stItemInfo rewardGoldInfo,
                                          AdsRewardEvent resultEvent, DoneEvent doneEvent) {
  packetAdsReward packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_listQuestInfo = LiveQuestList();
  packet.dGold = dGold + rewardGoldInfo.dItemCount;  // the gold held once the reward is paid
  std::function<void()> onDecoded;
  if (resultEvent)
    onDecoded = [this, rewardGoldInfo, cb = std::move(resultEvent)] { cb(&m_recvBaseReward, rewardGoldInfo); };
  co_await Send("game/onAdsReward", packet, DecodeInto(m_recvBaseReward, "game/onAdsReward", std::move(onDecoded)),
                true, std::move(doneEvent));
}

bool WebNetwork::OnSendGoldExchange(std::string strToken, double dGem, double dGold, DoneEvent resultEvent,
                                    DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_GoldExchange)) return false;
  return Started(sendGoldExchange(std::move(strToken), dGem, dGold, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendGoldExchange(std::string strToken, double dGem, double dGold, DoneEvent resultEvent,
                                             DoneEvent doneEvent) {
  packetGoldExchange packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGem = dGem;
  packet.dGold = dGold;
  DataEvent handler;
  if (resultEvent) handler = [cb = std::move(resultEvent)](const std::string&) { cb(); };
  co_await Send("game/onGoldExchange", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendRebirth(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_Rebirth)) return false;
  return Started(sendRebirth(std::move(strToken), std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendRebirth(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  packetRebirth packet;
  packet.strTokenKey = std::move(strToken);
  co_await Send("game/onRebirth", packet, OnData(std::move(resultEvent)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendSpecialContents(std::string strToken, int32_t nDataIndex, int32_t nData,
                                       CommDefine::SpecialContentsType eType, DataEvent resultEvent,
                                       DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_SpecialContens)) return false;
  return Started(sendSpecialContents(std::move(strToken), nDataIndex, nData, eType, std::move(resultEvent),
                                     std::move(doneEvent)));
}

engine::Routine WebNetwork::sendSpecialContents(std::string strToken, int32_t nDataIndex, int32_t nData,
                                                CommDefine::SpecialContentsType eType, DataEvent resultEvent,
                                                DoneEvent doneEvent) {
  packetSpecialContents packet;
  packet.strTokenKey = std::move(strToken);
  packet.nIndex = nDataIndex;
  packet.nType = static_cast<int32_t>(eType);
  packet.nData = nData;
  co_await Send("game/onSpecialContents", packet, OnData(std::move(resultEvent)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendTutorial(std::string strToken, const std::vector<CTutorialInfoPtr>& listTutorial) {
  if (IsDoingNetworkDataPacket(NDPT_Tutorial)) return false;
  return Started(sendTutorial(std::move(strToken), &listTutorial));
}

engine::Routine WebNetwork::sendTutorial(std::string strToken, const std::vector<CTutorialInfoPtr>* listTutorial) {
  packetTutorial packet;
  packet.strTokenKey = std::move(strToken);
  packet.listTutorialInfo = listTutorial;
  co_await Send("game/onTutorial", packet, OnData(nullptr), true, nullptr);
}

// ---- quests and enchantment ----

bool WebNetwork::OnSendUpdateQuestInfo(std::string strToken) {
  if (IsDoingNetworkDataPacket(NDPT_Quest)) return false;
  return Started(sendUpdateQuestInfo(std::move(strToken)));
}

engine::Routine WebNetwork::sendUpdateQuestInfo(std::string strToken) {
  packetQuestInfo packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_listQuestInfo = LiveQuestList();
  co_await Send("quest/updateQuest", packet, OnData(nullptr), true, nullptr);
}

engine::Routine WebNetwork::sendQuestReward(std::string strToken, double dGold, int32_t nQuestListIndex,
                                            int32_t nCurQuestIndex, DataEvent resultEvent, DoneEvent doneEvent) {
  packetQuestReward packet;
  packet.strTokenKey = std::move(strToken);
  packet.m_listQuestInfo = LiveQuestList();
  packet.dGold = dGold;
  packet.m_nQuestListIndex = nQuestListIndex;
  packet.m_nCurQuestIndex = nCurQuestIndex;
  co_await Send("quest/rewardQuest", packet, OnData(std::move(resultEvent)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendEnchantCharacter(std::string strToken, double dGold, ItemInfo* info, ItemEvent resultEvent,
                                        DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_EnchantCharacter)) return false;
  return Started(sendEnchantCharacter(std::move(strToken), dGold, info, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendEnchantCharacter(std::string strToken, double dGold, ItemInfo* info,
                                                 ItemEvent resultEvent, DoneEvent doneEvent) {
  packetEnchantCharacter packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.m_nItemIndex = info ? info->GetItemIndex() : 0;
  DataEvent handler;
  if (resultEvent) handler = [info, cb = std::move(resultEvent)](const std::string& data) { cb(info, data); };
  co_await Send("enchant/onEnchantCharacter", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendEnchantSpaceShip(std::string strToken, double dGold, ItemInfo* info, ItemEvent resultEvent,
                                        DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_EnchantSpaceShip)) return false;
  return Started(sendEnchantSpaceShip(std::move(strToken), dGold, info, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendEnchantSpaceShip(std::string strToken, double dGold, ItemInfo* info,
                                                 ItemEvent resultEvent, DoneEvent doneEvent) {
  packetEnchantSpaceShip packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.m_nItemIndex = info ? info->GetItemIndex() : 0;
  DataEvent handler;
  if (resultEvent) handler = [info, cb = std::move(resultEvent)](const std::string& data) { cb(info, data); };
  co_await Send("enchant/onEnchantSpaceShip", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendEnchantWeapon(std::string strToken, double dGold, int64_t lUID_1, int64_t lUID_2,
                                     TwoUIDEvent resultEvent, DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_EnchantWeapon)) return false;
  return Started(
      sendEnchantWeapon(std::move(strToken), dGold, lUID_1, lUID_2, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendEnchantWeapon(std::string strToken, double dGold, int64_t lUID_1, int64_t lUID_2,
                                              TwoUIDEvent resultEvent, DoneEvent doneEvent) {
  packetEnchantWeapon packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.m_nItemUID = lUID_1;
  packet.m_nDelItemUID = lUID_2;
  DataEvent handler;
  if (resultEvent)
    handler = [lUID_1, lUID_2, cb = std::move(resultEvent)](const std::string& data) { cb(lUID_1, lUID_2, data); };
  co_await Send("enchant/onEnchantWeapon", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}

bool WebNetwork::OnSendDisassembleWeapon(std::string strToken, double dGold, int64_t lUID, UIDEvent resultEvent,
                                         DoneEvent doneEvent) {
  if (IsDoingNetworkDataPacket(NDPT_DisassembleWeapon)) return false;
  return Started(sendDisassembleWeapon(std::move(strToken), dGold, lUID, std::move(resultEvent), std::move(doneEvent)));
}

engine::Routine WebNetwork::sendDisassembleWeapon(std::string strToken, double dGold, int64_t lUID,
                                                  UIDEvent resultEvent, DoneEvent doneEvent) {
  packetDisassembleWeapon packet;
  packet.strTokenKey = std::move(strToken);
  packet.dGold = dGold;
  packet.m_nItemUID = lUID;
  DataEvent handler;
  if (resultEvent) handler = [lUID, cb = std::move(resultEvent)](const std::string& data) { cb(lUID, data); };
  co_await Send("enchant/onDisassembleWeapon", packet, OnData(std::move(handler)), true, std::move(doneEvent));
}
