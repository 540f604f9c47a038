// The options and their child popups, and the event notice's button: volumes heard while dragged and stored
// on release, sound and steering stored and applied at once, a language change that re-labels every screen
// behind the waiting screen (also when the language file is bad), the tutorial replay through the list and
// its question, and an event address opened only when it is a web page.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "core/AudioManager.h"
#include "data/LanguageCode.h"
#include "engine/application.h"
#include "menus/UIEvent.h"
#include "menus/UIOption.h"
#include "player/ClientPrefs.h"
#include "support/TempFolder.h"
#include "ui/UIGameManager.h"
#include "ui/UITutorial.h"
#include "ui/UIVRControl.h"

namespace {

using TABLE = rtDataEnum::TABLE;

// Runs the options under a real hub, so a choice can be followed from the tap through the stored
// setting to the part of the game that uses it.
struct Options : menutest::MenuFixture {
  UIGameManager* hub = nullptr;

  void RegisterMenus() override {
    RegisterOptionTemplates(res);
    UITutorial::RegisterTemplate(res);
    UIEvent::RegisterTemplate(res);
  }
  // The base set-up comes first, as the manager it makes is needed here. The hub is built under
  // the same root as the manager, with a camera of its own.
  void SetUp() override {
    MenuFixture::SetUp();
    engine::GameObject* root = &manager->transform().parent()->gameObject();
    hub = UIGameManager::Build(root, e.Create("Camera", root)->AddComponent<engine::Camera>());
    Frames(1);
  }
  // The loaded language is shared by the whole process, so a test that leaves Korean behind would
  // upset later ones that expect English. The folder is put back first, because the load reads
  // from it.
  void TearDown() override {
    if (OrbaltDataManager::GetLanguage() != TABLE::LanguageEnglish) {
      OrbaltDataManager::SetResourceFolder(orbalt_test::DesignDataDir());
      OrbaltDataManager::LoadLanguageData(TABLE::LanguageEnglish);
    }
  }
  // Opens through the hub's own handler and runs frames, so that the opening is over before a test
  // taps.
  UIOption* OpenOptions() {
    hub->OnClickOption();
    auto* option = manager->GetPopUpUI<UIOption>(UI_OPTION);
    Frames(15);
    return option;
  }
  template <class T>
  T* Showing(UI_ID id) const {
    return manager->IsPopupUIOpened(id) ? manager->GetPopUpUI<T>(id) : nullptr;
  }
  // The looks are children of the object that carries the button, so the button is reached even
  // when the given look is hidden. A null look gives null.
  static engine::Button* ButtonOf(engine::GameObject* look) {
    return look ? look->transform().parent()->gameObject().GetComponent<engine::Button>() : nullptr;
  }
  // Sends the start and the move but no end, which leaves the knob held. The distance counts from
  // where the knob stands, and Release ends the drag.
  static void Drag(UISlideBar* bar, float dx) {
    auto* knob = bar->gameObject().GetComponent<engine::Button>();
    knob->onDragStart();
    knob->onDrag({dx, 0});
  }
  static void Release(UISlideBar* bar) { bar->gameObject().GetComponent<engine::Button>()->onDragEnd(); }
};

TEST_F(Options, AVolumeIsHeardWhileDraggedAndStoredOnlyOnRelease) {
  struct Case {
    const char* name;
    // A pointer to a member, so the same steps run for both bars. It is applied to the option of
    // the current opening with ->*.
    UISlideBar* UIOption::*bar;
    const char* key;
    float (*rate)();
  };
  // The readers capture nothing, which is what lets them turn into plain function pointers.
  for (Case c : {Case{"music", &UIOption::m_UIBGMSoundVolumeSliderBar, OptionManager::kBGMSoundVolume,
                      [] { return AudioManager::Instance()->GetBGMVolumeRate(); }},
                 Case{"effects", &UIOption::m_UIEffectSoundVolumeSliderBar, OptionManager::kEffectSoundVolume,
                      [] { return AudioManager::Instance()->effectSound().GetEffectSoundVolumeRate(); }}}) {
    SCOPED_TRACE(c.name);
    UIOption* option = OpenOptions();
    ASSERT_NE(option, nullptr);
    UISlideBar* bar = option->*c.bar;
    const float full = bar->GetFullLen();
    // With a full length of 200 this moves the knob by -150, leaving 50 of 200.
    Drag(bar, -full * 0.75f);  // from 1 to 0.25
    EXPECT_FLOAT_EQ(c.rate(), 0.25f);
    // The default of 1 also comes back when the key is missing, so this holds both for an
    // untouched setting and for a stored 1.
    EXPECT_FLOAT_EQ(ClientPrefs::GetFloat(c.key, 1), 1);
    // Closed in mid-drag: the stored value stays.
    option->Close();
    RunUntilClosed(option);
    EXPECT_FLOAT_EQ(ClientPrefs::GetFloat(c.key, 1), 1);
    option = OpenOptions();
    bar = option->*c.bar;
    // The new opening starts from the stored 1 and not from the dropped 0.25, so moving half the
    // length ends at 0.5.
    Drag(bar, -full * 0.5f);
    Release(bar);
    EXPECT_FLOAT_EQ(ClientPrefs::GetFloat(c.key, 1), 0.5f);
    EXPECT_FLOAT_EQ(c.rate(), 0.5f);
    option->Close();
    RunUntilClosed(option);
    option = OpenOptions();
    // The middle of the bar is x = 0, so a stored 0.5 puts the knob there; a full volume would
    // stand half a length to the right.
    EXPECT_FLOAT_EQ(bar->transform().localPosition().x, 0);  // the knob at the stored half
    option->Close();
    RunUntilClosed(option);
  }
}

TEST_F(Options, SoundIsStoredAndSwitchedAtOnceAndPushStaysOn) {
  UIOption* option = OpenOptions();
  // The look for "off" is hidden while sound is on, so the tap goes to the button on its parent.
  Tap(ButtonOf(option->m_objSoundPlayOffOn));
  EXPECT_FALSE(OptionManager::GetSoundPlay());
  EXPECT_FALSE(AudioManager::Instance()->bgmSound().active());
  EXPECT_TRUE(option->m_objSoundPlayOffOn->activeSelf());
  EXPECT_FALSE(option->m_objSoundPlayOnOn->activeSelf());
  Tap(ButtonOf(option->m_objSoundPlayOnOn));
  EXPECT_TRUE(OptionManager::GetSoundPlay());
  EXPECT_TRUE(AudioManager::Instance()->bgmSound().active());
  // Both push buttons are tapped and neither changes the looks: on stays lit.
  for (engine::GameObject* look : {option->m_objPushOffOn, option->m_objPushOnOn}) {
    Tap(ButtonOf(look));
    EXPECT_TRUE(option->m_objPushOnOn->activeSelf());
    EXPECT_FALSE(option->m_objPushOffOn->activeSelf());
  }
}

TEST_F(Options, TheSteeringIsStoredLabelledAndSwitchedOnTheHubAtOnce) {
  UIOption* option = OpenOptions();
  EXPECT_EQ(option->m_labelController->text, Loc("$strKey_Option_JoyStick"));
  option->OnClickPad();
  auto* pads = Showing<UIOptionPadMenu>(UI_OPTION_PAD_MENU);
  ASSERT_NE(pads, nullptr);
  ASSERT_EQ(pads->m_PadButton.size(), 2u);
  EXPECT_TRUE(pads->m_PadButton[1].m_objOn->activeSelf());   // the pad can be chosen
  EXPECT_FALSE(pads->m_PadButton[0].m_objOn->activeSelf());  // the stick is the current one
  // One tap must reach three places: the stored setting, the steering on the hub, and the label on
  // the options behind this menu.
  engine::Pointer::Tap(pads->m_PadButton[1].m_objOn);
  EXPECT_EQ(OptionManager::GetPadType(), VRT_Pad);
  EXPECT_EQ(hub->m_UIVRControl->GetVRType(), VRT_Pad);
  EXPECT_EQ(option->m_labelController->text, Loc("$strKey_Option_Direction"));
  RunUntilClosed(pads);
  // Any stored value but the stick reads as the pad.
  ClientPrefs::SetInt(OptionManager::kPadType, 7);
  // Filling the screen again makes it read the changed setting; writing the preference alone does
  // not touch the label.
  option->SetInfo();
  EXPECT_EQ(option->m_labelController->text, Loc("$strKey_Option_Direction"));
}

TEST_F(Options, TheLoadedLanguageOpensNoWaitingScreen) {
  UIOption* option = OpenOptions();
  // English is already loaded, so there is nothing to load or relabel and the change ends at once.
  option->OnLangurageChangeStart("English");
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_LOADING));
  EXPECT_FALSE(option->IsLanguageChanging());
}

TEST_F(Options, ALanguageChangeRelabelsEveryScreenBehindTheWaitingScreen) {
  auto notice = std::make_shared<CEventInfoItem>();
  notice->m_nID = 1;
  // The button text is a key and not finished text, so it too must be looked up again when the
  // language changes.
  notice->m_strButtonText = "$strKey_Event_DoNotToday_Open";
  // Opened before the options, so it lies behind them and shows that the relabelling reaches more
  // than the top screen.
  auto* event = manager->OpenPopUpUI<UIEvent>(UI_EVENT);
  event->SetInfo(notice);
  UIOption* option = OpenOptions();
  // Kept to prove a real change later. Comparing with Loc alone would also pass if neither the
  // label nor the lookup had moved.
  const std::string englishTitle = option->m_labelLocalize[0]->text;
  option->OnClickChangeLanguage();
  auto* languages = Showing<UIOptionLanguageMenu>(UI_OPTION_LANGUAGE_MENU);
  ASSERT_NE(languages, nullptr);
  ASSERT_EQ(languages->m_LanguageButton.size(), 2u);
  engine::Pointer::Tap(languages->m_LanguageButton[1].m_objOn);  // Korean
  EXPECT_TRUE(manager->IsPopupUIOpened(UI_LOADING));
  // The new language is in place while the waiting screen still stands; the labels are checked
  // only after the change is reported as over.
  EXPECT_EQ(OrbaltDataManager::GetLanguage(), TABLE::LanguageKorean);
  EXPECT_EQ(LanguageCode::Get(), "Korean");
  e.RunUntil([option] { return !option->IsLanguageChanging(); }, menutest::kDt, 5);
  // The change being over does not yet mean that the waiting screen has closed, so some frames
  // more are run.
  Frames(15);
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_LOADING));
  EXPECT_TRUE(option->IsOpened());
  EXPECT_NE(option->m_labelLocalize[0]->text, englishTitle);
  EXPECT_EQ(option->m_labelLocalize[0]->text, Loc("$strKey_Option_Title"));
  EXPECT_EQ(option->m_labelLanguage->text, Loc("$strKey_UI_Language_Korea"));
  EXPECT_EQ(option->m_spriteLanguage->spriteName, "btn_b_50");
  EXPECT_EQ(event->m_labelLocalize[0]->text, Loc("$strKey_Event_Title"));
  EXPECT_EQ(event->m_labelButton->text, Loc("$strKey_Event_DoNotToday_Open"));
}

// A language file that cannot be read: the waiting screen still closes and English stays.
TEST_F(Options, ABadLanguageFileLeavesTheLanguageAndClosesTheWaitingScreen) {
  testsupport::TempFolder dir("orbalt-language");
  {
    // The real file cut short.
    std::ifstream in(orbalt_test::DesignDataDir() + "/TemplateData_LanguageKorean", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that cutting at 200 bytes really shortens the file; a smaller source would be
    // copied whole and the test would prove nothing.
    ASSERT_GT(bytes.size(), 200u);
    // The stream is flushed and closed at the end of this block, before the options try to load
    // the file.
    std::ofstream bad(dir.path() + "/TemplateData_LanguageKorean", std::ios::binary);
    bad << bytes.substr(0, 200);
  }
  OrbaltDataManager::SetResourceFolder(dir.path());
  UIOption* option = OpenOptions();
  option->OnLangurageChangeStart("Korean");
  e.RunUntil([option] { return !option->IsLanguageChanging(); }, menutest::kDt, 5);
  Frames(15);
  // Put back here, because TearDown restores the folder only when the language is not English, and
  // in this test it stays English.
  OrbaltDataManager::SetResourceFolder(orbalt_test::DesignDataDir());
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_LOADING));
  EXPECT_EQ(OrbaltDataManager::GetLanguage(), TABLE::LanguageEnglish);
}

TEST_F(Options, AReplayIsChosenFromTheListAskedAndOpenedWithNoRecord) {
  UIOption* option = OpenOptions();
  option->OnClickTutorial();
  auto* menu = Showing<UIOptionTutorialMenu>(UI_OPTION_TUTORIAL_MENU);
  ASSERT_NE(menu, nullptr);
  Frames(15);
  // The list may hold rows that are not in use, so the names are gathered from the active ones.
  // Eleven names run from key 0 to key 10.
  const auto& rows = menu->m_UIOptionTutorialList->items();
  std::vector<std::string> names;
  for (UIListItemBase* row : rows)
    if (row->gameObject().activeSelf())
      names.push_back(static_cast<UIOptionTutorialListItem*>(row)->m_labelTutorialName->text);
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names.front(), Loc("$strKey_Option_Tutorial_0"));
  EXPECT_EQ(names.back(), Loc("$strKey_Option_Tutorial_10"));
  // The row at index 3 has to open the phase FTP_Level10, so this also pins how list rows map to
  // tutorial phases.
  engine::Pointer::Tap(&rows[3]->gameObject());
  EXPECT_TRUE(rows[3]->IsSelectItem());
  auto* ask = Showing<UIOptionTutorialAsk>(UI_OPTION_TUTORIAL_ASK);
  ASSERT_NE(ask, nullptr);
  Frames(15);
  ask->OnClickOK();
  // The OK closes the question, the list and the options together, so the tutorial is not left
  // under any of them.
  EXPECT_TRUE(menu->IsClosing());
  EXPECT_TRUE(option->IsClosing());
  EXPECT_TRUE(ask->IsClosing());
  auto* tutorial = Showing<UITutorial>(UI_TUTORIAL);
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->m_eTutorialPhase, FTP_Level10);
  // No completion callback is set for a replay, so finishing it again reports nothing.
  EXPECT_FALSE(tutorial->OnTutorialCompleteEvent);
  // The choice stays marked at the next opening.
  RunUntilClosed(menu);
  // Fills the list again as an opening does. The mark must survive that and sit on one row, which
  // the unmarked neighbour shows.
  menu->SetInfo();
  EXPECT_TRUE(menu->m_UIOptionTutorialList->items()[3]->IsSelectItem());
  EXPECT_FALSE(menu->m_UIOptionTutorialList->items()[2]->IsSelectItem());
}

// ---- the event notice's button ----

// An application that would open any address it is given.
struct OpensAnything final : engine::Application {
  // Notes each address and refuses none, so when nothing is noted, the notice itself has held the
  // address back.
  std::vector<std::string> opened;
  std::string version() const override { return "1"; }
  std::string identifier() const override { return "test"; }
  std::string dataPath() const override { return "."; }
  std::string deviceUniqueIdentifier() const override { return "device"; }
  std::string deviceModel() const override { return "test"; }
  std::string systemLanguage() const override { return "English"; }
  void Quit() override {}
  bool quitRequested() const override { return false; }
  bool OpenURL(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
};

TEST(EventNotice, TheButtonOpensOnlyAWebPageOrElseTheShopAndShowsTheIdsDecoration) {
  ASSERT_TRUE(orbalt_test::LoadDesignData(TABLE::LanguageEnglish));
  engine::CaptureLog log;
  OpensAnything app;
  // The engine gets plain pointers to the log and the application. Both are declared above it, so
  // they are destroyed after it.
  engine::Engine e{engine::PlatformOptions{.log = &log, .app = &app}};
  // The templates are registered before InitPopUpUI, and the manager that opens popups is made
  // after it.
  UIEvent::RegisterTemplate(e.platform().resources);
  RegisterFrameworkPopUpTemplates(e.platform().resources);
  ResourceManager::Instance()->InitPopUpUI();
  engine::GameObject* root = e.Create("UI Root");
  root->AddComponent<engine::UIRoot>();
  auto* manager = e.Create("PopUpManager", root)->AddComponent<PopUpManager>();
  auto* notice = manager->OpenPopUpUI<UIEvent>(UI_EVENT);
  ASSERT_NE(notice, nullptr);
  int shops = 0;
  notice->SetEvent([&shops] { ++shops; });
  struct Case {
    const char* url;
    bool opened;
    int shops;
  };
  // Just http and https addresses open. An empty address goes to the shop, while another scheme,
  // or an address with no scheme such as "//example.org", does neither: it must not fall back to
  // the shop.
  for (Case c : {Case{"https://example.org/event", true, 0}, Case{"http://example.org/a?b=1", true, 0},
                 Case{"", false, 1}, Case{"javascript:alert(1)", false, 0}, Case{"file:///etc/passwd", false, 0},
                 Case{"intent://scan#Intent;end", false, 0}, Case{"//example.org", false, 0}}) {
    SCOPED_TRACE(c.url);
    auto info = std::make_shared<CEventInfoItem>();
    info->m_nID = 2;
    info->m_strUrl = c.url;
    notice->SetInfo(info);
    // Both records are reset for each row, so every row is judged by its own tap.
    app.opened.clear();
    shops = 0;
    engine::Pointer::Tap(&notice->m_btnEvent->gameObject());
    EXPECT_EQ(app.opened.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(shops, c.shops);
    // The button leaves the notice open in each case, which also lets the loop reuse it.
    EXPECT_TRUE(notice->IsOpened() && !notice->IsClosing());
  }
  // Ids count from 1 and the list from 0, so id 2 lights the object at index 1 and the other two
  // stay dark.
  ASSERT_EQ(notice->m_objEventObjects.size(), 3u);
  EXPECT_FALSE(notice->m_objEventObjects[0]->activeSelf());
  EXPECT_TRUE(notice->m_objEventObjects[1]->activeSelf());
  EXPECT_FALSE(notice->m_objEventObjects[2]->activeSelf());
}

}  // namespace
