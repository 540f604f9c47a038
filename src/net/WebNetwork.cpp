/*
 * Sends the game's web requests and hands each successful reply to the caller's callback. A public
 * OnSend call builds a request record, and Guarded refuses it while a request of the same kind is
 * under way. Otherwise Run marks the kind busy, waits until the shared WebNetworkLib is free,
 * sends the record and lets OnResult sort the answer into an error box or the callback. The server
 * check has a loop of its own that repeats until the server lets the game through. Player data and
 * ways out of the game come through m_hooks, where a hook may be unset.
 */
#include "net/WebNetwork.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "net/TimeManager.h"
#include "player/ItemInfo.h"
#include "player/rtDataShop.h"
#include "ui/PopUpManager.h"

namespace {

// Start of the localisation keys for error texts. GetNetworkErrorText appends a result name, as in
// "$strKey_NetworkError_Message_WNRS_ACCOUNT_BLOCK".
constexpr const char* kErrorKey = "$strKey_NetworkError_Message_";

// Clears a kind's busy mark when its routine ends early (its owner was destroyed).
struct BusyMark {
  // A Ref and not a plain pointer: the hub may be destroyed before the routine holding this mark,
  // and Clear then finds null and leaves it alone.
  engine::Ref<WebNetwork> hub;
  NetworkDataPacketType kind;
  // Makes Clear work once. Run clears the mark before its done event, which may start a request of
  // the same kind; without this flag the destructor would then wipe the newer request's mark.
  bool armed = true;

  BusyMark(WebNetwork* h, NetworkDataPacketType k) : hub(h), kind(k) { h->ActiveNetworkDataPacket(k); }
  // Not copyable, because the copy's destructor would clear the mark while the request is still
  // running.
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;
  ~BusyMark() { Clear(); }
  void Clear() {
    if (!armed) return;
    armed = false;
    if (WebNetwork* h = hub.get()) h->DeactiveNetworkDataPacket(kind);
  }
};


std::string HookText(const std::function<std::string()>& hook) { return hook ? hook() : std::string(); }

// Picks the overload that takes only a text: the box shows WNRS_NETWORK_ERROR with the transport's
// message and has no listeners.
void TransportFailure(const std::string& strError) { WebNetwork::OnNetworkErrorMessage(strError); }

// Every request the hub sends, described once. The record each operation builds is its body, and the
// record's kind (GetNetworkDataType) its busy mark: packetX below names the record of each line.
using Reply = WebNetwork::ReplyRecord;
using Request = WebNetwork::Request;
//                                    path                               reply data into    box on: result transport
constexpr Request kLogin{             "auth/login",                      Reply::Data,       true,  true};   // packetLogin
constexpr Request kRefreshTokenKey{   "auth/refreshTokenKey",            Reply::Data,       true,  true};   // packetRefreshTokenKey
// sendServerCheck takes only the path from this row. It sends without Run and OnResult, so the
// reply and box columns have no effect on it.
constexpr Request kServerCheck{       "check/onServerCheck",             Reply::Data,       true,  true};   // packetServerCheck
// A result other than success passes without a box, while a transport failure still shows one.
constexpr Request kGetEventInfo{      "event/onGetEvent",                Reply::Data,       false, true};   // packetGetEventInfo
constexpr Request kGetShopInfo{       "shop/onGetShopInfo",              Reply::Data,       true,  true};   // packetGetShopInfo
constexpr Request kBuyShopItem{       "shop/onBuyShopItem",              Reply::Data,       true,  true};   // packetBuyShopItem
// Neither failure shows a box, so the done event is the caller's only sign that the request has
// ended without data.
constexpr Request kGetRankInfo{       "rank/getRankInfo",                Reply::Data,       false, false};  // packetRankInfo
// Uses the same record as kGetRankInfo and therefore the same busy kind. The path is sent as it
// stands, spelling included, so changing a letter changes the request.
constexpr Request kGetRankReward{     "rank/getRankRewradResult",        Reply::Data,       false, false};  // packetRankInfo
constexpr Request kRewardRankResult{  "rank/rewardRankResult",           Reply::Data,       true,  true};   // packetGetRankReward
constexpr Request kRankPlay{          "rank/playRank",                   Reply::Data,       true,  true};   // packetRankPlay
constexpr Request kEquipCharacter{    "equip/equipCharacter",            Reply::Data,       true,  true};   // packetEquipCharacter
constexpr Request kEquipSpaceship{    "equip/equipSpaceship",            Reply::Data,       true,  true};   // packetEquipSpaceship
constexpr Request kEquipWeapon{       "equip/equipWeapon",               Reply::Data,       true,  true};   // packetEquipWeapon
constexpr Request kUnEquipWeapon{     "equip/unequipWeapon",             Reply::Data,       true,  true};   // packetUnEquipWeapon
constexpr Request kBuyArtifact{       "artifact/buyArtifact",            Reply::Data,       true,  true};   // packetBuyArtifact
constexpr Request kLevelupArtifact{   "artifact/levelupArtifact",        Reply::Data,       true,  true};   // packetLevelupArtifact
// This row and the next three decode their reply into the shared m_recvStageClear, and their
// callbacks get that record instead of the reply text.
constexpr Request kStageClear{        "stage/stageClear",                Reply::StageClear, true,  true};   // packetStageClear
constexpr Request kStageFail{         "stage/stageFail",                 Reply::StageClear, true,  true};   // packetStageFail
constexpr Request kVideoReward{       "stage/getVideoRewardItemIfno",    Reply::StageClear, true,  true};   // packetVideoRewardItemInfo
constexpr Request kUpdateVideoReward{ "stage/updateVideoRewardItemIfno", Reply::StageClear, true,  true};   // packetUpdateVideoRewardItemInfo
// The other way round from kGetEventInfo: a refusal by the server shows a box, a transport failure
// stays silent.
constexpr Request kUpdateInfo{        "stage/updateInfo",                Reply::Data,       true,  false};  // packetUpdateInfoForStage
constexpr Request kTimeWarp{          "stage/onTimeWarp",                Reply::Data,       true,  true};   // packetTimeWarp
// The one row that is decoded into m_recvBaseReward.
constexpr Request kAdsReward{         "game/onAdsReward",                Reply::BaseReward, true,  true};   // packetAdsReward
constexpr Request kGoldExchange{      "game/onGoldExchange",             Reply::Data,       true,  true};   // packetGoldExchange
constexpr Request kRebirth{           "game/onRebirth",                  Reply::Data,       true,  true};   // packetRebirth
constexpr Request kSpecialContents{   "game/onSpecialContents",          Reply::Data,       true,  true};   // packetSpecialContents
constexpr Request kTutorial{          "game/onTutorial",                 Reply::Data,       true,  true};   // packetTutorial
constexpr Request kUpdateQuest{       "quest/updateQuest",               Reply::Data,       true,  true};   // packetQuestInfo
constexpr Request kQuestReward{       "quest/rewardQuest",               Reply::Data,       true,  true};   // packetQuestReward
constexpr Request kEnchantCharacter{  "enchant/onEnchantCharacter",      Reply::Data,       true,  true};   // packetEnchantCharacter
constexpr Request kEnchantSpaceShip{  "enchant/onEnchantSpaceShip",      Reply::Data,       true,  true};   // packetEnchantSpaceShip
constexpr Request kEnchantWeapon{     "enchant/onEnchantWeapon",         Reply::Data,       true,  true};   // packetEnchantWeapon
constexpr Request kDisassembleWeapon{ "enchant/onDisassembleWeapon",     Reply::Data,       true,  true};   // packetDisassembleWeapon

// A fresh request record with the access token (for the records that carry one).
template <class Packet>
std::unique_ptr<Packet> Body(std::string strToken = {}) {
  // The token is stored only in records derived from packetToken. The others have no strTokenKey,
  // so the test has to be made at compile time; for them strToken is ignored.
  auto body = std::make_unique<Packet>();
  if constexpr (std::is_base_of_v<packetToken, Packet>) body->strTokenKey = std::move(strToken);
  return body;
}

// The records of the character and spaceship requests: the same keys, each its own kind.
template <class Packet>
std::unique_ptr<Packet> GoldAndIndex(std::string strToken, double dGold, int32_t nIndex) {
  auto body = Body<Packet>(std::move(strToken));
  body->dGold = dGold;
  body->m_nItemIndex = nIndex;
  return body;
}

// The result callback with its context values in front of the data; none without a callback.
template <class Callback, class... Context>
WebNetwork::DataEvent WithContext(Callback resultEvent, Context... context) {
  // The null result matters: OnResult skips the reply when its callback is empty. A lambda around
  // an empty callback would count as set and throw when called.
  if (!resultEvent) return nullptr;
  // The context is captured by value, as the reply comes long after the caller has returned.
  // OnSendEquipWeapon with the ids 7 and 9 ends in cb(7, 9, data).
  return [cb = std::move(resultEvent), context...](const std::string& data) { cb(context..., data); };
}

}  // namespace

// ---- records and marks ----

void WebNetwork::ServerCheckInfo::JsonDecode() {
  GetJsonObjectValue("title", strTitle);
  GetJsonObjectValue("description", strDescription);
  // Both times are taken as UTC; ShowServerCheck turns them into local time for display.
  GetJsonObjectValue("start_check", dateStart);
  GetJsonObjectValue("end_check", dateEnd);
}

// Gives write access to the hooks. Without a hub it throws, so that a hook cannot be set on
// nothing unnoticed; code that only reads them uses RunningHooks, which does not throw.
WebNetworkHooks& WebNetwork::Hooks() {
  WebNetwork* hub = Instance();
  if (!hub) throw std::logic_error("WebNetwork::Hooks() without a running hub");
  return hub->m_hooks;
}

// Lets the static error functions work without a hub: they get a set in which each hook tests as
// unset. That set is static because a reference to it is returned.
const WebNetworkHooks& WebNetwork::RunningHooks() {
  static const WebNetworkHooks kNone;
  return IsInited() ? Instance()->m_hooks : kNone;
}

// A kind that was never marked has no entry and counts as idle. The entry's value decides, not its
// presence, so the lookup uses find and adds nothing to the map.
bool WebNetwork::IsDoingNetworkDataPacket(NetworkDataPacketType kind) const {
  auto it = m_dicDoingNetwrokDataPacket.find(kind);
  return it != m_dicDoingNetwrokDataPacket.end() && it->second;
}

bool WebNetwork::IsAnyNetworkDataPacketDoing() const {
  for (const auto& [kind, doing] : m_dicDoingNetwrokDataPacket)
    if (doing) return true;
  return false;
}

// ---- error box ----

std::string WebNetwork::GetNetworkErrorText(int32_t type, const std::string& strError) {
  // Null for a number without a name; the number itself then takes the name's place in the key.
  const char* member = WebNetworkResultTypeName(type);
  const std::string name = member ? std::string(member) : std::to_string(type);
  const std::string prefix = kErrorKey;
  std::string text;
  // Both token results share one text.
  if (type == WNRS_AUTH_TOKEN_KEY_ERROR || type == WNRS_AUTH_TOKEN_KEY_TIMEOVER) {
    text = OrbaltDataManager::ToLocalize(prefix + "WNRS_AUTH_TOKEN_KEY_ERROR");
  } else if (type == WNRS_ACCOUNT_BLOCK) {
    // The localised text is a format that takes the nickname and the unique id; either is empty
    // when its hook is unset.
    text = TextFormat::Format(OrbaltDataManager::ToLocalize(prefix + "WNRS_ACCOUNT_BLOCK"),
                              HookText(RunningHooks().GetNickName), HookText(RunningHooks().GetUniqueID));
  } else if (type == WNRS_NETWORK_ERROR) {
    // The transport's own message follows in brackets, so a strError of "timeout" ends the text
    // with "(timeout)".
    text = OrbaltDataManager::ToLocalize(prefix + "Error") + "(" + strError + ")";
  } else {
    text = OrbaltDataManager::ToLocalize(prefix + name);
  }
  // A text that is empty or equal to its own key counts as not translated. If 9999 had neither a
  // name nor a text, the player would see the "Unknown" text followed by "(9999)".
  if (text.empty() || text == prefix + name)
    text = OrbaltDataManager::ToLocalize(prefix + "Unknown") + "(" + std::to_string(type) + ")";
  return text;
}

void WebNetwork::OnNetworkErrorMessage(const std::string& strError) {
  OnNetworkErrorMessage(WNRS_NETWORK_ERROR, nullptr, nullptr, strError);
}

// Shows the error box for a result and returns it, or null if none could be shown. Some results
// decide for themselves what OK does, whatever listener the caller passed.
UIMessageBox* WebNetwork::OnNetworkErrorMessage(int32_t type, MessageBoxListener okListener,
                                                MessageBoxListener cancleListener, const std::string& strError) {
  const std::string text = GetNetworkErrorText(type, strError);
  // With a token error OK leads to the title and with a blocked account out of the game. The
  // caller's listener is dropped first, so it does not run even if the hook is unset.
  if (type == WNRS_AUTH_TOKEN_KEY_ERROR || type == WNRS_AUTH_TOKEN_KEY_TIMEOVER) {
    okListener = nullptr;
    // The hook is copied into the listener, so the box can still use it after the hub has gone.
    if (auto go = RunningHooks().OnGotoTitle) okListener = [go](UIMessageBox*) { go(); };
  } else if (type == WNRS_ACCOUNT_BLOCK) {
    okListener = nullptr;
    if (auto exit = RunningHooks().OnExit) okListener = [exit](UIMessageBox*) { exit(); };
  }
  const std::string title = OrbaltDataManager::ToLocalize("$strKey_UI_Information");
  UIMessageBox* box = cancleListener
                          ? PopUpManager::OnMessageBox(title, text, MsgT_Info, std::move(okListener),
                                                       std::move(cancleListener))
                          : PopUpManager::OnMessageBox(title, text, MsgT_Info, std::move(okListener));
  // The log line is then the only trace of the failure.
  if (!box)
    engine::LogWarning("[WebNetwork] a request failed with result " + std::to_string(type) +
                       " and no message box could be shown");
  return box;
}

// Shows the maintenance notice, with its start and end in local time. The box comes up whether or
// not the data could be decoded, because sendServerCheck waits for good after it and its OK is the
// way out.
void WebNetwork::ShowServerCheck(const std::string& data) {
  ServerCheckInfo info;
  info.StartJsonDecode(data);
  TimeManager* time = TimeManager::Instance();
  auto local = [time](engine::DateTime utc) {
    engine::DateTime t = time ? time->GetLocalTime(utc) : utc;
    // The shift can fall below the first representable time: 0 ticks at UTC-5 gives
    // -180,000,000,000 ticks, which is replaced by MinValue.
    return t.Ticks() < 0 ? engine::DateTime::MinValue() : t;
  };
  const std::string times =
      TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_WNRS_SERVER_CHECK_TIME"),
                         TremicFunction::FormatDateTime2(local(info.dateStart)),
                         TremicFunction::FormatDateTime2(local(info.dateEnd)));
  MessageBoxListener ok;
  if (auto exit = RunningHooks().OnExit) ok = [exit](UIMessageBox*) { exit(); };
  if (!PopUpManager::OnMessageBox(info.strTitle, info.strDescription + "\n\n" + times, MsgT_Info, std::move(ok)))
    engine::LogWarning("[WebNetwork] the server is under maintenance and no message box could be shown");
}


// ---- the one send routine ----

bool WebNetwork::Guarded(const Request& request, std::unique_ptr<NetworkData> body, DataEvent onData,
                         DoneEvent doneEvent) {
  // A refused request is dropped, not queued: the record is freed and neither callback runs, so
  // the caller learns of it only from the false result.
  if (IsDoingNetworkDataPacket(body->GetNetworkDataType())) return false;
  // The first step runs inside the start: the kind is busy before this returns.
  return static_cast<bool>(StartCoroutine(Run(request, std::move(body), std::move(onData), std::move(doneEvent))));
}

// Sends one record and sees it through to the done event. The record and the callbacks are taken
// by value because the routine outlives its caller. The request is only a reference, held across
// the waits, so it has to be a row of the constexpr table and not a temporary.
engine::Routine WebNetwork::Run(const Request& request, std::unique_ptr<NetworkData> body, DataEvent onData,
                                DoneEvent doneEvent) {
  // Set before the first wait, so that a request still queuing for the lib already counts as busy.
  // If the routine ends early, the destructor takes the mark away.
  BusyMark mark(this, body->GetNetworkDataType());
  // The lists the record points into stay alive until it has been written.
  const std::shared_ptr<const GameData> record = m_hooks.HoldPlayerRecord ? m_hooks.HoldPlayerRecord() : nullptr;
  WebNetworkLib* lib = WebNetworkLib::Instance();
  // On this way out the done event does not run.
  if (!lib) co_return;  // the application is quitting
  while (lib->IsSending()) co_await engine::NextFrame();
  // The quest list goes out as the player state holds it now.
  if (auto* quests = dynamic_cast<packetQuestInfo*>(body.get()))
    quests->m_listQuestInfo = m_hooks.GetQuestInfos ? m_hooks.GetQuestInfos() : nullptr;
  // Nothing suspends between the end of the wait above and StartSend, so no other waiting routine
  // can take the free lib in between.
  WebNetworkLib::SuccessResultEvent onResult = OnResult(request, std::move(onData));
  WebNetworkLib::FailResultEvent onFail;
  // Left empty for requests whose transport failures are to stay silent.
  if (request.boxOnTransport) onFail = &TransportFailure;
  co_await lib->StartSend(request.path, *body, std::move(onResult), std::move(onFail));
  // Before the done event, so that the event can send the same kind again without being refused by
  // Guarded.
  mark.Clear();
  // Runs whatever the result was, so it suits work that has to happen either way, while the data
  // callback runs on success only.
  if (doneEvent) doneEvent();
}

WebNetworkLib::SuccessResultEvent WebNetwork::OnResult(const Request& request, DataEvent onData) {
  // Holds the table row by reference and the hub as a plain pointer; both are used when the reply
  // arrives.
  return [this, &request, onData = std::move(onData)](int32_t result, const std::string& data) {
    if (result != WNRS_SUCCESS) {
      // The data callback is not called for a failed result, with or without a box.
      if (request.boxOnResult) OnNetworkErrorMessage(result, nullptr, nullptr, std::string());
      return;
    }
    // Without a callback the reply is not read.
    if (!onData) return;
    // Decoded before the callback, because the callbacks of these requests read the shared record
    // and ignore the text. If it cannot be read, the callback is skipped.
    if (request.reply != ReplyRecord::Data && !DecodeReplyRecord(request, data)) return;
    onData(data);
  };
}

// Reads the reply into the hub's record for this request and returns whether that worked. OnResult
// calls it only for rows other than Reply::Data.
bool WebNetwork::DecodeReplyRecord(const Request& request, const std::string& data) {
  auto decode = [&](auto& record) {
    // Reset first, so that a key absent from this reply does not keep the value of the previous
    // one.
    record.Reset();
    if (record.StartJsonDecode(data)) return true;
    // Reset again, so that a half-read reply leaves nothing behind.
    record.Reset();
    return false;
  };
  // Whatever is not StageClear goes into m_recvBaseReward, so a further kind of reply record needs
  // a branch of its own here.
  const bool read = request.reply == ReplyRecord::StageClear ? decode(m_recvStageClear) : decode(m_recvBaseReward);
  if (!read) {
    // An unreadable reply is shown as a server error whatever the row's box columns say.
    engine::LogWarning(std::string("[WebNetwork] the reply of ") + request.path + " could not be read");
    OnNetworkErrorMessage(WNRS_SERVER_ERROR, nullptr, nullptr, std::string());
  }
  return read;
}

// ---- sign-in and checks ----

bool WebNetwork::OnSendLogin(std::string strUID, std::string nickName, PlatformType ePT, DeviceType eDT,
                             DataEvent successEvent) {
  auto body = Body<packetLogin>();
  body->strUID = std::move(strUID);
  body->strNickName = std::move(nickName);
  body->ePT = ePT;
  body->eDT = eDT;
  body->strDeviceModel = engine::CurrentEngine().platform().app.deviceModel();
  // Without a done event, a failed login reaches the player through the error box and the caller
  // not at all. False means that a login is already under way.
  return Guarded(kLogin, std::move(body), std::move(successEvent), nullptr);
}

bool WebNetwork::OnSendRefreshTokenKey(std::string strToken, DataEvent successEvent) {
  return Guarded(kRefreshTokenKey, Body<packetRefreshTokenKey>(std::move(strToken)), std::move(successEvent), nullptr);
}

// Asks the server whether the game may go on and ends only when it may, or when the application is
// quitting. It does not go through Run, because it has to repeat the request and to treat
// maintenance apart from other failures.
engine::Routine WebNetwork::sendServerCheck() {
  // Lives in the routine and is sent again unchanged on each round.
  packetServerCheck packet;
  // Stays set over all the rounds, including the waits for the player between them.
  BusyMark mark(this, packet.GetNetworkDataType());
  WebNetworkLib* lib = WebNetworkLib::Instance();
  if (!lib) co_return;  // the application is quitting
  for (;;) {
    while (lib->IsSending()) co_await engine::NextFrame();
    // Fresh for each round, so that an earlier answer cannot decide this one.
    bool passed = false;
    bool maintenance = false;
    // The result callback writes to the two locals by reference. That works because the routine
    // stays suspended here, with its locals alive, until the send is over.
    co_await lib->StartSend(
        kServerCheck.path, packet,
        [&passed, &maintenance](int32_t result, const std::string& data) {
          if (result == WNRS_SUCCESS) passed = true;
          else if (result == WNRS_SERVER_CHECK_TIME) {
            // The flag keeps the loop from asking again while the notice is shown.
            maintenance = true;
            ShowServerCheck(data);
          } else {
            OnNetworkErrorMessage(result, nullptr, nullptr, std::string());
          }
        },
        &TransportFailure);
    // A transport failure sets neither flag, so it goes on to the wait for its box and a new
    // round, like any other error.
    if (passed) break;
    // The maintenance notice's OK leaves the application: nothing more to do.
    if (maintenance) co_await WaitForever();
    // Any other failure: once its error box is closed, the check runs again.
    co_await WaitErrorBoxClosed();
  }
  mark.Clear();
}

// Never returns to its caller: the condition stays false, so the waiting routine is held until it
// is destroyed.
engine::Routine WebNetwork::WaitForever() {
  co_await engine::WaitUntil([] { return false; });
}

// Waits until no message box is open, so that the next round of the server check does not start
// while the player is still reading.
engine::Routine WebNetwork::WaitErrorBoxClosed() {
  // At least one frame passes even if no box is open, so the retry loop cannot spin within a
  // single frame.
  co_await engine::NextFrame();
  PopUpManager* manager = PopUpManager::Instance();
  if (!manager) {
    // Nobody can close a box: try again after a while instead of at once.
    co_await engine::WaitForSecondsRealtime(kRetryWithoutBoxSeconds);
    co_return;
  }
  // The manager may be destroyed during the wait. The Ref then turns null, which counts as closed
  // and ends the wait.
  engine::Ref<PopUpManager> ref(manager);
  // Asks for message boxes in general, not for the one of this error, so another open message box
  // prolongs the wait.
  engine::WaitUntil closed([ref] { return !ref || !ref->IsPopupUIOpened(UI_MESSAGEBOX); });
  co_await closed;
}

// ---- events, shop and ranking ----

engine::Routine WebNetwork::sendGetEventInfo() {
  // The hook is looked up when the reply arrives, so it may still be set after the request has
  // started.
  auto onData = [this](const std::string& data) {
    if (m_hooks.SetEventInfo) m_hooks.SetEventInfo(data);
  };
  // Handed back as a routine for the caller to run. Like the other functions that return Run
  // directly, it skips Guarded and is not refused when its kind is busy.
  return Run(kGetEventInfo, Body<packetGetEventInfo>(), std::move(onData), nullptr);
}

// successEvent gets the reply text on success only; doneEvent follows in either case.
engine::Routine WebNetwork::sendGetShopInfo(DataEvent successEvent, DoneEvent doneEvent) {
  return Run(kGetShopInfo, Body<packetGetShopInfo>(), std::move(successEvent), std::move(doneEvent));
}

bool WebNetwork::OnSendBuyShopItem(std::string strToken, double dGold, const rtDataShop* info, ShopEvent resultEvent,
                                   DoneEvent doneEvent) {
  auto body = Body<packetBuyShopItem>(std::move(strToken));
  // Without a row, index 0 is sent and the callback gets a null row.
  body->dGold = dGold;
  body->m_nItemIndex = info ? info->Index : 0;
  // A catalogue reply may free the row before this reply comes: the callback gets the row as bought.
  std::shared_ptr<const rtDataShop> row = info ? std::make_shared<const rtDataShop>(*info) : nullptr;
  DataEvent onData;
  // The callback shares ownership of the copied row, so the pointer is valid during the call. A
  // caller that needs the row for longer has to copy it.
  if (resultEvent) onData = [row, cb = std::move(resultEvent)](const std::string& data) { cb(row.get(), data); };
  return Guarded(kBuyShopItem, std::move(body), std::move(onData), std::move(doneEvent));
}

// Both failures are silent for this request, so a caller showing a waiting state should end it in
// doneEvent, not in successEvent.
engine::Routine WebNetwork::sendGetRankInfo(std::string strToken, DataEvent successEvent, DoneEvent doneEvent) {
  return Run(kGetRankInfo, Body<packetRankInfo>(std::move(strToken)), std::move(successEvent), std::move(doneEvent));
}

// Shares its record type with sendGetRankInfo; only the path tells the two requests apart.
engine::Routine WebNetwork::sendGetRankRewardResultInfo(std::string strToken, DataEvent successEvent,
                                                        DoneEvent doneEvent) {
  return Run(kGetRankReward, Body<packetRankInfo>(std::move(strToken)), std::move(successEvent), std::move(doneEvent));
}

bool WebNetwork::OnSendGetRankReward(std::string strToken, int32_t nIndex, DataEvent resultEvent,
                                     DoneEvent doneEvent) {
  auto body = Body<packetGetRankReward>(std::move(strToken));
  body->m_nIndex = nIndex;
  return Guarded(kRewardRankResult, std::move(body), std::move(resultEvent), std::move(doneEvent));
}

bool WebNetwork::OnSendRankPlay(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  return Guarded(kRankPlay, Body<packetRankPlay>(std::move(strToken)), std::move(resultEvent), std::move(doneEvent));
}

// ---- equipment and artifacts ----

bool WebNetwork::OnSendEquipCharacter(std::string strToken, double dGold, int32_t nIndex, IndexEvent resultEvent,
                                      DoneEvent doneEvent) {
  // nIndex goes out in the record and is also kept for the callback, so the caller need not
  // remember what it asked for.
  return Guarded(kEquipCharacter, GoldAndIndex<packetEquipCharacter>(std::move(strToken), dGold, nIndex),
                 WithContext(std::move(resultEvent), nIndex), std::move(doneEvent));
}

bool WebNetwork::OnSendEquipSpaceship(std::string strToken, double dGold, int32_t nIndex, IndexEvent resultEvent,
                                      DoneEvent doneEvent) {
  return Guarded(kEquipSpaceship, GoldAndIndex<packetEquipSpaceship>(std::move(strToken), dGold, nIndex),
                 WithContext(std::move(resultEvent), nIndex), std::move(doneEvent));
}

bool WebNetwork::OnSendEquipWeapon(std::string strToken, double dGold, int64_t lEquipUID, int64_t lUnequipUID,
                                   TwoUIDEvent resultEvent, DoneEvent doneEvent) {
  auto body = Body<packetEquipWeapon>(std::move(strToken));
  body->dGold = dGold;
  body->lEquipUID = lEquipUID;
  body->lUnequipUID = lUnequipUID;
  // The callback gets the ids in the order equipped, unequipped, and then the reply text.
  return Guarded(kEquipWeapon, std::move(body), WithContext(std::move(resultEvent), lEquipUID, lUnequipUID),
                 std::move(doneEvent));
}

bool WebNetwork::OnSendUnEquipWeapon(std::string strToken, double dGold, int64_t lUnequipUID, UIDEvent resultEvent,
                                     DoneEvent doneEvent) {
  auto body = Body<packetUnEquipWeapon>(std::move(strToken));
  body->dGold = dGold;
  body->lUnequipUID = lUnequipUID;
  return Guarded(kUnEquipWeapon, std::move(body), WithContext(std::move(resultEvent), lUnequipUID),
                 std::move(doneEvent));
}

bool WebNetwork::OnSendBuyArtifact(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  return Guarded(kBuyArtifact, Body<packetBuyArtifact>(std::move(strToken)), std::move(resultEvent),
                 std::move(doneEvent));
}

bool WebNetwork::OnSendLevelupArtifact(std::string strToken, int32_t nIndex, IndexEvent resultEvent,
                                       DoneEvent doneEvent) {
  // Unlike the equip requests this one sends no gold, so only the index is filled in.
  auto body = Body<packetLevelupArtifact>(std::move(strToken));
  body->m_nItemIndex = nIndex;
  return Guarded(kLevelupArtifact, std::move(body), WithContext(std::move(resultEvent), nIndex), std::move(doneEvent));
}

// ---- stage progress ----

bool WebNetwork::OnSendStageCleaer(std::string strToken, int32_t nStageClearNumber, double dGold,
                                   stItemInfo rewardGoldInfo, int32_t nPlayerLevel,
                                   const std::vector<CSlotInfoPtr>& listSlotInfo, StageClearEvent resultEvent,
                                   DoneEvent doneEvent) {
  auto body = Body<packetStageClear>(std::move(strToken));
  body->nStageClearNumber = nStageClearNumber;
  // With 1000 gold held and a reward of 250 the record carries 1250, so dGold has to be the amount
  // from before the reward.
  body->dGold = dGold + rewardGoldInfo.dItemCount;  // the gold held once the reward is paid
  body->nLevel = nPlayerLevel;
  // Only the address is stored. The list has to stay alive until Run has written the record,
  // possibly some frames later; for the player's own lists, the record held in Run sees to that.
  body->listSlotInfo = &listSlotInfo;
  DataEvent onData;
  if (resultEvent)
    onData = [this, rewardGoldInfo, cb = std::move(resultEvent)](const std::string&) {
      // The record belongs to the hub and is reset by the next reply of the four stage requests,
      // so the callback has to copy what it wants to keep.
      cb(&m_recvStageClear, rewardGoldInfo);
    };
  return Guarded(kStageClear, std::move(body), std::move(onData), std::move(doneEvent));
}

// Adapts a stage callback to the text callback that Run expects. Without a callback it gives null,
// and OnResult then does not decode the reply either.
WebNetwork::DataEvent WebNetwork::OnStageRecord(StageEvent resultEvent) {
  if (!resultEvent) return nullptr;
  return [this, cb = std::move(resultEvent)](const std::string&) { cb(&m_recvStageClear); };
}

bool WebNetwork::OnSendStageFail(std::string strToken, double dGold, int32_t nPlayerLevel,
                                 const std::vector<CSlotInfoPtr>& /*listSlotInfo: not sent*/, StageEvent resultEvent,
                                 DoneEvent doneEvent) {
  auto body = Body<packetStageFail>(std::move(strToken));
  // Sent as it is; unlike for a cleared stage, no reward is added.
  body->dGold = dGold;
  body->nLevel = nPlayerLevel;
  return Guarded(kStageFail, std::move(body), OnStageRecord(std::move(resultEvent)), std::move(doneEvent));
}

bool WebNetwork::OnSendVideoRewardItemInfo(std::string strToken, double dGold, StageEvent resultEvent,
                                           DoneEvent doneEvent) {
  auto body = Body<packetVideoRewardItemInfo>(std::move(strToken));
  body->dGold = dGold;
  return Guarded(kVideoReward, std::move(body), OnStageRecord(std::move(resultEvent)), std::move(doneEvent));
}

// Sends the token alone; the answer arrives in the shared stage record.
bool WebNetwork::OnSendUpdateVideoRewardItemInfo(std::string strToken, StageEvent resultEvent, DoneEvent doneEvent) {
  return Guarded(kUpdateVideoReward, Body<packetUpdateVideoRewardItemInfo>(std::move(strToken)),
                 OnStageRecord(std::move(resultEvent)), std::move(doneEvent));
}

// Gathers the player's state from the hooks and sends it. An unset hook stands for an empty token,
// 0 gold, level 0 or an empty list.
void WebNetwork::UpdateInfoForStage() {
  // Static because the request keeps the address of the list and may be written only after this
  // function has returned; a local list would be gone by then.
  static const std::vector<CSlotInfoPtr> kNoSlots;
  static const std::vector<CSkillInfoPtr> kNoSkills;
  const WebNetworkHooks& h = m_hooks;
  const std::vector<CSlotInfoPtr>* slots = h.GetSlotInfoList ? h.GetSlotInfoList() : nullptr;
  const std::vector<CSkillInfoPtr>* skills = h.GetSkillInfos ? h.GetSkillInfos() : nullptr;
  // The result is not looked at: if an update is still under way, this one is dropped.
  OnSendUpdateInfoForStage(HookText(h.GetAccessToken), h.GetGoldCount ? h.GetGoldCount() : 0,
                           h.GetPlayerLevel ? h.GetPlayerLevel() : 0, slots ? *slots : kNoSlots,
                           skills ? *skills : kNoSkills);
}

bool WebNetwork::OnSendUpdateInfoForStage(std::string strToken, double dGold, int32_t nPlayerLevel,
                                          const std::vector<CSlotInfoPtr>& listSlotInfo,
                                          const std::vector<CSkillInfoPtr>& listSkillInfo) {
  auto body = Body<packetUpdateInfoForStage>(std::move(strToken));
  body->dGold = dGold;
  body->nLevel = nPlayerLevel;
  // Both lists are stored by address, so they have to outlive this call until the record is
  // written.
  body->listSlotInfo = &listSlotInfo;
  body->listSkillInfo = &listSkillInfo;
  // No callbacks: a success is not reported to anyone, and the reply is not read.
  return Guarded(kUpdateInfo, std::move(body), nullptr, nullptr);
}

bool WebNetwork::OnSendTimeWarp(std::string strToken, int32_t nStageLevel, DataEvent resultEvent,
                                DoneEvent doneEvent) {
  auto body = Body<packetTimeWarp>(std::move(strToken));
  body->m_nStageLevel = nStageLevel;
  return Guarded(kTimeWarp, std::move(body), std::move(resultEvent), std::move(doneEvent));
}

// ---- game actions ----

bool WebNetwork::OnSendAdsReward(std::string strToken, double dGold, stItemInfo rewardGoldInfo,
                                 AdsRewardEvent resultEvent, DoneEvent doneEvent) {
  auto body = Body<packetAdsReward>(std::move(strToken));
  // As for a cleared stage, 500 held and a reward of 100 are sent as 600, so the caller must not
  // add the reward itself.
  body->dGold = dGold + rewardGoldInfo.dItemCount;  // the gold held once the reward is paid
  DataEvent onData;
  if (resultEvent)
    onData = [this, rewardGoldInfo, cb = std::move(resultEvent)](const std::string&) {
      // Points to the hub's one reward record, which the next such reply resets.
      cb(&m_recvBaseReward, rewardGoldInfo);
    };
  return Guarded(kAdsReward, std::move(body), std::move(onData), std::move(doneEvent));
}

bool WebNetwork::OnSendGoldExchange(std::string strToken, double dGem, double dGold, DoneEvent resultEvent,
                                    DoneEvent doneEvent) {
  auto body = Body<packetGoldExchange>(std::move(strToken));
  body->dGem = dGem;
  body->dGold = dGold;
  DataEvent onData;
  // The callback takes no data, so the reply text is dropped here. The lambda is made only for a
  // set callback, which keeps onData empty otherwise.
  if (resultEvent) onData = [cb = std::move(resultEvent)](const std::string&) { cb(); };
  return Guarded(kGoldExchange, std::move(body), std::move(onData), std::move(doneEvent));
}

bool WebNetwork::OnSendRebirth(std::string strToken, DataEvent resultEvent, DoneEvent doneEvent) {
  return Guarded(kRebirth, Body<packetRebirth>(std::move(strToken)), std::move(resultEvent), std::move(doneEvent));
}

bool WebNetwork::OnSendSpecialContents(std::string strToken, int32_t nDataIndex, int32_t nData,
                                       CommDefine::SpecialContentsType eType, DataEvent resultEvent,
                                       DoneEvent doneEvent) {
  auto body = Body<packetSpecialContents>(std::move(strToken));
  body->nIndex = nDataIndex;
  // The enum travels as its number, so renumbering SpecialContentsType would change what the
  // server receives.
  body->nType = static_cast<int32_t>(eType);
  body->nData = nData;
  return Guarded(kSpecialContents, std::move(body), std::move(resultEvent), std::move(doneEvent));
}

bool WebNetwork::OnSendTutorial(std::string strToken, const std::vector<CTutorialInfoPtr>& listTutorial) {
  auto body = Body<packetTutorial>(std::move(strToken));
  // Stored by address like the slot lists, so the caller's list must not be a temporary.
  body->listTutorialInfo = &listTutorial;
  return Guarded(kTutorial, std::move(body), nullptr, nullptr);
}

// ---- quests and enchantment ----

bool WebNetwork::OnSendUpdateQuestInfo(std::string strToken) {
  // The record leaves here without a quest list: Run fills it in after the wait for the lib, so
  // changes made during that wait are sent too.
  return Guarded(kUpdateQuest, Body<packetQuestInfo>(std::move(strToken)), nullptr, nullptr);
}

bool WebNetwork::SendQuestReward(std::string strToken, double dGold, int32_t nQuestListIndex, int32_t nCurQuestIndex,
                                 DataEvent resultEvent, DoneEvent doneEvent) {
  auto body = Body<packetQuestReward>(std::move(strToken));
  body->dGold = dGold;
  // Two different indices of the same type go side by side, so a swap at the call would compile
  // unnoticed.
  body->m_nQuestListIndex = nQuestListIndex;
  body->m_nCurQuestIndex = nCurQuestIndex;
  return Guarded(kQuestReward, std::move(body), std::move(resultEvent), std::move(doneEvent));
}

bool WebNetwork::OnSendEnchantCharacter(std::string strToken, double dGold, ItemInfo* info, ItemEvent resultEvent,
                                        DoneEvent doneEvent) {
  // The item's index is read now, at the call, and not when the record is sent; without an item it
  // is 0.
  return Guarded(kEnchantCharacter, GoldAndIndex<packetEnchantCharacter>(std::move(strToken), dGold, info ? info->GetItemIndex() : 0),
                 WithHeld(std::move(resultEvent), info), std::move(doneEvent));
}

bool WebNetwork::OnSendEnchantSpaceShip(std::string strToken, double dGold, ItemInfo* info, ItemEvent resultEvent,
                                        DoneEvent doneEvent) {
  // Takes the same route as the character request, but its record is of another kind, so the two
  // do not block each other.
  return Guarded(kEnchantSpaceShip, GoldAndIndex<packetEnchantSpaceShip>(std::move(strToken), dGold, info ? info->GetItemIndex() : 0),
                 WithHeld(std::move(resultEvent), info), std::move(doneEvent));
}

bool WebNetwork::OnSendEnchantWeapon(std::string strToken, double dGold, int64_t lUID_1, int64_t lUID_2,
                                     TwoUIDEvent resultEvent, DoneEvent doneEvent) {
  auto body = Body<packetEnchantWeapon>(std::move(strToken));
  body->dGold = dGold;
  // The order of the ids matters: the first is sent as the item, the second as m_nDelItemUID. The
  // callback gets them in the same order.
  body->m_nItemUID = lUID_1;
  body->m_nDelItemUID = lUID_2;
  return Guarded(kEnchantWeapon, std::move(body), WithContext(std::move(resultEvent), lUID_1, lUID_2),
                 std::move(doneEvent));
}

bool WebNetwork::OnSendDisassembleWeapon(std::string strToken, double dGold, int64_t lUID, UIDEvent resultEvent,
                                         DoneEvent doneEvent) {
  auto body = Body<packetDisassembleWeapon>(std::move(strToken));
  body->dGold = dGold;
  body->m_nItemUID = lUID;
  // The id goes back to the callback, which can tell from it which weapon the reply is about.
  return Guarded(kDisassembleWeapon, std::move(body), WithContext(std::move(resultEvent), lUID), std::move(doneEvent));
}
