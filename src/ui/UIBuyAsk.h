// The purchase question (popup 66): a question, a description and the price with its currency icon. The
// confirmation callback runs only after the confirm button, once the closing animation has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/resources.h"
#include "ui/UIPopUp.h"

class UIBuyAsk : public UIPopUp {
 public:
  engine::Label* m_labelAsk = nullptr;
  engine::Label* m_labelDescriprion = nullptr;
  engine::Sprite* m_spritePayIcon = nullptr;
  engine::Label* m_labelPayCount = nullptr;
  // m_labelLocalize: [0] the confirm button's text, [1] the refuse button's text.

  UI_ID GetPopUIID() const override { return UI_BUY_ASK; }
  // Confirm "$strKey_UI_YES", refuse "$strKey_UI_NO".
  void SetLocalize() override;
  void CloseAnimationComplete() override;
  void OnDestroy() override;

  void SetEvent(std::function<void(int64_t)> disassembleEvent) { OnDisassembleEvent = std::move(disassembleEvent); }
  // The price is written as "-" and the shortened amount.
  void SetInfo(int64_t lItemUID, std::string_view strAsk, std::string_view strDescription,
               std::string_view strPayIcon, int nPayCount);
  // Confirms and closes; nothing while the question is closing.
  void OnBuy();

  static void RegisterTemplate(engine::Resources& resources);

 private:
  int64_t m_lItemUID = 0;
  bool m_bBuy = false;
  std::function<void(int64_t)> OnDisassembleEvent;
};
