// The weekly ranking's screens: the intro (55) shown while the player has no place on the board, with the
// top bracket's reward and a play button; the board (56) with the player's place and bracket reward, the
// ranked players and the time left until the next 00:00 UTC; the invitation (57) the hub opens by itself;
// the play question (58) whose OK sends "rank/playRank".
//
//   auto* intro = PopUpManager::Instance()->OpenPopUpUI<UIRank>(UI_RANK);
//   intro->SetEvent(rankPlayEvent);              // the game mode's ranked start, given the reply
//   intro->SetInfo(character, brackets, RT_Ranking);
//
// The hub opens the invitation with UIGameManager::OpenRankAsk; a player declines it with m_btnCancle. A
// player presses m_btnPlay on the intro, then m_btnOK on the question; m_btnReward on the intro and the board opens the reward table (59).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "menus/UICharacterPreview.h"
#include "player/CRankManager.h"
#include "ui/Rank_Type.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class CharacterItemInfo;

// The texts the ranking screens share.
namespace UIRankText {
// A place: the number and the localised place suffix.
std::string Place(int nRank);
// A first reward: the count and the localised count word.
std::string FirstRewardCount(int nCount);
// A second reward: "x " and the count; its icon is the item row's image.
std::string SecondRewardCount(int nCount);
std::string ItemIcon(int nItemIndex);
// The value of an entry by kind ("$strKey_Rank_Level_Value" or "$strKey_Rank_Stage_Value"); empty for
// another kind.
std::string Value(int nRankType, int nLevel);
// The first bracket holding the place, or null.
const CRankRewardInfo* BracketOf(const std::vector<CRankRewardInfo>& brackets, int nRank);
}  // namespace UIRankText

class UIRank : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Label* m_labelTitle = nullptr;
  engine::Label* m_labelRankName = nullptr;
  engine::Label* m_labelRankOpen = nullptr;
  engine::Label* m_labelDescription = nullptr;
  engine::Label* m_labelSpeech = nullptr;
  engine::Label* m_labelRankOneRewardCount1 = nullptr;
  engine::Sprite* m_spriteRankOneRewrad = nullptr;
  engine::Label* m_labelRankOneRewardCount2 = nullptr;
  engine::GameObject* m_objRankOneReward = nullptr;  // the top bracket's reward, hidden without brackets
  engine::Button* m_btnReward = nullptr;
  engine::Button* m_btnPlay = nullptr;
  UICharacterPreview m_preview;

  Rank_Type m_eRankType = RT_None;
  std::vector<CRankRewardInfo> m_listRewardInfo;
  std::function<void(const std::string&)> OnRankPlayEvent;

  UI_ID GetPopUIID() const override { return UI_RANK; }
  void SetLocalize() override;
  void OnLanguageChange() override;
  void Close() override;
  void CloseWindow() override;
  void OnDestroy() override;

  void SetEvent(std::function<void(const std::string&)> rankPlayEvent) { OnRankPlayEvent = std::move(rankPlayEvent); }
  void SetInfo(const CharacterItemInfo* itemInfo, const std::vector<CRankRewardInfo>& listRewardInfo,
               Rank_Type rankType);
  void OnClickShowReward();
  void OnClickPlay();
  // The question's OK: "rank/playRank" behind the waiting screen.
  void OnRankPlay();
  // The reply: the intro closes, then the ranked start runs with the reply's data.
  void OnRankPlaySuccess(const std::string& strData);

 private:
  void WriteKindTexts();
  void WriteTopBracket();
};

class UIRankInfoListItem : public UIListItemBase {
 public:
  engine::Label* m_labelRank = nullptr;
  engine::Sprite* m_spriteChar = nullptr;
  engine::Label* m_labelNickName = nullptr;
  engine::Label* m_labelValue = nullptr;

  void SetInfo(const CRanking& rankInfo, int nRank, Rank_Type eRankType);
};

class UIRankInfoList : public UIListBase {
 public:
  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;
  std::vector<CRanking> m_listRankInfo;
  Rank_Type m_eRankType = RT_None;

  void Init() override;
  void SetInfo(const std::vector<CRanking>& listRank, Rank_Type eRankType);
  void UpdateDragList(int nStartIndex) override;
};

class UIRankInfo : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Label* m_labelTitleName = nullptr;
  engine::Label* m_labelRankTypeName = nullptr;
  engine::Label* m_labelRankName = nullptr;
  engine::Label* m_labelRankState = nullptr;
  engine::Label* m_labelRankLevel = nullptr;
  engine::Label* m_labelRank = nullptr;
  engine::Label* m_labelRewardItemCount_1 = nullptr;
  engine::Sprite* m_spriteRewardItemCount_2 = nullptr;
  engine::Label* m_labelRewardItemCount_2 = nullptr;
  engine::Button* m_btnReward = nullptr;
  UIRankInfoList* m_UIRankInfoList = nullptr;
  UICharacterPreview m_preview;

  Rank_Type m_eRankType = RT_None;
  std::vector<CRankRewardInfo> m_listRewardInfo;
  engine::DateTime m_dateEndTime;  // the next 00:00 UTC when the board was made

  UI_ID GetPopUIID() const override { return UI_RANK_INFO; }
  // Also fixes the end time.
  void Awake() override;
  void SetLocalize() override;
  void OnLanguageChange() override;
  void Update() override;
  void Close() override;
  void CloseWindow() override;
  void OnDestroy() override;

  void SetInfo(const CharacterItemInfo* itemInfo, const CRanking* myRanking, const std::vector<CRanking>& listRankInfo,
               const std::vector<CRankRewardInfo>& listRewardInfo, Rank_Type eRankType);
  void OnClickReward();
  // The countdown label, from the engine's UTC clock.
  void RefreshRemainTime();

 private:
  void WriteKindTexts();
  void WriteOwnPlace(const CRanking* myRanking, const std::vector<CRanking>& listRankInfo);
};

class UIRankAsk : public UIPopUp {
 public:
  engine::Label* m_labelDescription = nullptr;
  engine::Label* m_labelAsk = nullptr;
  engine::Button* m_btnOK = nullptr;
  engine::Button* m_btnCancle = nullptr;

  Rank_Type m_eRankType = RT_None;
  std::function<void()> OnRankOKEvent;

  UI_ID GetPopUIID() const override { return UI_RANK_ASK; }
  void SetLocalize() override;
  void OnDestroy() override;
  void SetInfo(Rank_Type eType, std::function<void()> rankOKEvent);
  // Closes, then the callback (the hub's ranking button).
  void OnClickOK();
};

class UIRankPlayAsk : public UIPopUp {
 public:
  engine::Label* m_labelAsk = nullptr;
  engine::Button* m_btnOK = nullptr;
  engine::Button* m_btnCancle = nullptr;

  Rank_Type m_eRankType = RT_None;
  std::function<void()> OnRankPlayEvent;

  UI_ID GetPopUIID() const override { return UI_RANK_PLAY_ASK; }
  void SetLocalize() override;
  void OnDestroy() override;
  void SetEvent(std::function<void()> rankPlayEvent) { OnRankPlayEvent = std::move(rankPlayEvent); }
  void SetInfo(Rank_Type eRankType);
  // Closes, then the callback.
  void OnClickOK();
};

// The four templates and the board's row.
void RegisterRankTemplates(engine::Resources& resources);
