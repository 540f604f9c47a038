// The request hub in a headless scene with a popup manager (so error boxes really open), the design data's
// English texts, the scripted HTTP client and recording hooks.
#pragma once

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "core/ResourceManager.h"
#include "net/WebNetwork.h"
#include "support/DesignData.h"
#include "ui/PopUpManager.h"
#include "ui/UIMessageBox.h"
#include "ui/UIPopUpTemplate.h"

namespace nettest {

using Journal = std::vector<std::string>;

// Owns the waited-on routines, as the title's component would.
struct Caller : engine::Component {};

struct HubFixture : EngineFixture {
  WebNetwork* hub = nullptr;
  PopUpManager* popups = nullptr;
  Caller* caller = nullptr;
  Journal j;
  std::vector<CQueestinfoPtr> quests;

  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(orbalt_test::LoadDesignData(rtDataEnum::TABLE::LanguageEnglish));
    RegisterFrameworkPopUpTemplates(eng->platform().resources);
    ResourceManager::Instance()->InitPopUpUI();
    engine::GameObject* root = eng->Create("UI Root");
    root->AddComponent<engine::UIRoot>();
    popups = eng->Create("PopUpManager", root)->AddComponent<PopUpManager>();
    caller = eng->Create("caller")->AddComponent<Caller>();

    auto q = std::make_shared<CQueestinfo>();
    q->m_nQuestListIndex = 2;
    q->m_nCurQuestIndex = 5;
    q->m_dCurConditionCount = 3;
    quests.push_back(q);
    hub = WebNetwork::Instance();
    WebNetworkHooks h;
    h.OnGotoTitle = [this] { j.push_back("title"); };
    h.OnExit = [this] { j.push_back("exit"); };
    h.GetNickName = [] { return std::string("Pilot"); };
    h.GetUniqueID = [] { return std::string("uid-1"); };
    h.GetQuestInfos = [this] { return &quests; };
    hub->SetHooks(std::move(h));
  }

  // The open message box, or null.
  UIMessageBox* Box() const {
    auto* box = popups->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
    return box && box->IsOpened() ? box : nullptr;
  }
  std::string BoxText() const {
    UIMessageBox* b = Box();
    return b ? b->m_labelDescription->text : std::string("<no box>");
  }
  std::string BoxTitle() const {
    UIMessageBox* b = Box();
    return b ? b->m_labelTitle->text : std::string("<no box>");
  }
  void CloseBox() {
    if (UIMessageBox* b = Box()) {
      b->Close();
      eng->RunUntil([this] { return Box() == nullptr; }, kDt, 2);
    }
  }

  // The body of a request, compact, keys in their order.
  static std::string Body(const engine::HttpOperationPtr& op) {
    return op ? JsonObject::parse(DataField(op)).dump() : std::string("<no request>");
  }
  static std::string Compact(const char* json) { return JsonObject::parse(json).dump(); }
  static std::string Envelope(int result, const std::string& data = "{}") {
    return "{\"result\": " + std::to_string(result) + ", \"data\": " + data + "}";
  }
  // Answers the oldest pending request and runs the frame that sees it.
  void Answer(int result, const std::string& data = "{}") {
    http.Reply(http.Next(), 200, Envelope(result, data));
    Step();
  }

  // Callbacks that record what they see: the busy mark of the kind at that moment.
  std::string Busy(NetworkDataPacketType kind) const {
    return hub->IsDoingNetworkDataPacket(kind) ? " busy" : " free";
  }
  WebNetwork::DoneEvent Done(NetworkDataPacketType kind) {
    return [this, kind] { j.push_back("done" + Busy(kind)); };
  }
};

}  // namespace nettest
