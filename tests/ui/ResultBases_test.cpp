/*
 * Checks the pieces that reward and purchase screens are built on: a counting label, the flight of
 * goods, the box animation and the model display. ResultBases registers small popups derived from
 * the base classes, adds the clips and ship templates they load, and starts a clock at the end of
 * its SetUp. Tests then open a popup, hand it callbacks and data, and measure with RunUntil when
 * something happens. Counter builds on the same fixture but works on a bare label without a popup.
 * Expected times are met only to the next whole frame of 1/64 s, hence the tolerances in kDt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BonelEffect.h"
#include "core/AudioManager.h"
#include "core/PlayerPoolManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "ui/PimTools.h"
#include "ui/PopupFixture.h"
#include "ui/UIBoxOpenEffect.h"
#include "ui/UIComplete.h"
#include "ui/UICountAnimation.h"
#include "ui/UIFunction.h"
#include "ui/UIRewardGoodsEffect.h"
#include "core/TremicFunction.h"

using uitest::kDt;
using uitest::PopupFixture;

namespace {

// Stand-ins for the screens built on the bases: a quest reward and a purchase result.
class TestRewardPopUp : public UIRewardGoodsEffect {
 public:
  // This must equal the identity the template is registered under, because the manager refuses a
  // template whose popup answers with another one.
  UI_ID GetPopUIID() const override { return UI_QUEST_REWARD; }
};
class TestCompletePopUp : public UIComplete {
 public:
  UI_ID GetPopUIID() const override { return UI_SHOP_BUY_SPACESHIP_COMPLETE; }
};

struct ResultBases : PopupFixture {
  // PopupFixture::SetUp calls this before it builds the popup index, so these templates are found
  // without further work.
  void RegisterOwnPopUps() override {
    UIBoxOpenEffect::RegisterTemplate(res);
    UIPopUpTemplate::Register(res, UI_QUEST_REWARD, "TestReward", [](engine::GameObject& root) {
      auto* p = root.AddComponent<TestRewardPopUp>();
      UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *p, {.width = 600, .height = 400});
      p->m_tranGoods = &UITemplateTools::MakeSprite(frame.content, "Icon")->transform();
      // The icon sits away from the centre so that a flight starting from the popup's origin would
      // not pass for one starting at the goods.
      p->m_tranGoods->SetLocalPosition({-100, 50, 0});
    });
    UIPopUpTemplate::Register(res, UI_SHOP_BUY_SPACESHIP_COMPLETE, "TestComplete", [](engine::GameObject& root) {
      auto* p = root.AddComponent<TestCompletePopUp>();
      UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *p, {.width = 800, .height = 600});
      engine::GameObject* view = UITemplateTools::MakeChild(frame.content, "ItemModel");
      p->m_objItemModel = view;
      p->m_texModel = UITemplateTools::MakeChild(view, "Texture")->AddComponent<engine::UITexture>();
      p->m_cameraModel = UITemplateTools::MakeChild(&root, "ModelCamera")->AddComponent<engine::Camera>();
      p->m_tranModelPos = &UITemplateTools::MakeChild(&root, "ModelPos")->transform();
      p->m_tranComplete = &UITemplateTools::MakeSprite(frame.content, "Complete")->transform();
    });
  }
  void SetUp() override {
    PopupFixture::SetUp();
    res.AddAudioClip("Sound/Effect/surprise_compensation_box_Sound", 1.5f);
    res.AddAnimationSet("Animation/UI/BoxOpen", {{"Intro", 0.5f, {}}, {"Loop", 1.0f, {}}, {"Open", 0.5f, {}}});
    // Only these two ships exist. The model test relies on any other name finding nothing.
    res.RegisterTemplate("Unit/SpaceShip/Ship_01", nullptr);
    res.RegisterTemplate("Unit/SpaceShip/Ship_02", nullptr);
    // This replaces the cache manager made by PopupFixture::SetUp, so that loading starts afresh
    // with the resources added above. It also steps a frame.
    ReindexPopUps();
    AudioManager::Instance();
    e.Step(kDt);
    // Taken last, after the frames stepped during set-up, so that Now starts at 0 in each test.
    t0 = e.time().unscaledTime();
  }
  double Now() const { return e.time().unscaledTime() - t0; }
  // Returns the time since SetUp, not since the call, so a test that has already stepped frames
  // must allow for them. A timeout gives -1, which fails both the "greater than" and the "near"
  // checks.
  double RunUntil(const std::function<bool()>& done, double maxSeconds = 6) {
    return e.RunUntil(done, kDt, maxSeconds) ? Now() : -1;
  }
  double t0 = 0;
};

// ---- counter ----

struct Counter : ResultBases {
  UICountAnimation* counter = nullptr;
  engine::Label* label = nullptr;
  const engine::Color white{1, 1, 1, 1};
  void SetUp() override {
    ResultBases::SetUp();
    engine::GameObject* go = e.Create("Gold");
    label = go->AddComponent<engine::Label>();
    // White is set before the counter is added, and the tests expect this colour back when a count
    // ends.
    label->color = white;
    counter = go->AddComponent<UICountAnimation>();
    counter->Init(false, 0.3f);
    // SetInfo shows its value without counting, which gives the tests a settled start at 100.
    counter->SetInfo(100);
  }
  // The label's text each frame for a while, deduplicated.
  std::vector<std::string> Watch(double seconds) {
    std::vector<std::string> seen;
    // The step is a binary fraction, so the sum has no rounding error: 0.4 s gives 26 frames and
    // 0.5 s gives 32, both longer than the 0.3 s count.
    for (double t = 0; t < seconds; t += kDt) {
      e.Step(kDt);
      if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
    }
    return seen;
  }
};

TEST_F(Counter, CountsUpInTheChangeColourAndReturnsToItsColour) {
  EXPECT_EQ(label->text, "100");
  counter->SetMaxCount(150);
  EXPECT_EQ(label->color, counter->m_colorChange);
  double end = RunUntil([&] { return !counter->IsCounting(); });
  // 0.3 s is 19.2 frames, so the count ends in frame 20, at 0.3125 s.
  EXPECT_NEAR(end, 0.3, 1.5 * kDt);
  EXPECT_EQ(label->text, "150");
  EXPECT_EQ(label->color, white);
  EXPECT_EQ(counter->m_dCount, 150);
}

TEST_F(Counter, ANewValueDuringACountStartsFromTheValueShown) {
  counter->SetMaxCount(200);
  // The values here stay at or below 200, where the label holds plain digits that std::stoi can
  // read in full.
  RunUntil([&] { return std::stoi(label->text) >= 150; });
  const int shown = std::stoi(label->text);
  ASSERT_LT(shown, 200);
  // 120 is below the number shown but above the settled 100, and that makes it count down instead
  // of jumping. Compare the next test, where values of 100 or less appear at once.
  counter->SetMaxCount(120);  // banks what is shown and counts down
  EXPECT_EQ(counter->m_dCount, shown);
  EXPECT_EQ(label->text, std::to_string(shown));
  std::vector<std::string> seen = Watch(0.4);
  EXPECT_EQ(seen.back(), "120");
  // The count must move only between the two ends: no drop back to the old 100 and no overshoot
  // below 120.
  for (const std::string& s : seen) EXPECT_TRUE(std::stoi(s) <= shown && std::stoi(s) >= 120) << s;
  EXPECT_EQ(label->color, white);
}

TEST_F(Counter, LowerValuesShowAtOnceEvenDuringACountUp) {
  struct Case {
    double up;     // a count-up first (0: none)
    double spend;  // then this value
  } cases[] = {{0, 40}, {200, 100}, {200, 60}, {150, 150}};
  for (const Case& c : cases) {
    counter->SetInfo(100);
    if (c.up > 0) {
      counter->SetMaxCount(c.up);
      e.Step(kDt);
    }
    counter->SetMaxCount(c.spend);
    const std::string want = std::to_string(static_cast<int>(c.spend));
    if (c.spend <= 100) {
      EXPECT_EQ(label->text, want) << c.up << " " << c.spend;  // at once
      EXPECT_FALSE(counter->IsCounting());
    }
    // Longer than a whole count, so a count-up that was not stopped would overwrite the lower
    // value here.
    Watch(0.5);
    EXPECT_EQ(label->text, want) << c.up << " " << c.spend;  // and it stays
    EXPECT_EQ(counter->m_dCount, c.spend);
  }
}

TEST_F(Counter, DisplayForms) {
  counter->Init(false, 0.3f);
  counter->SetInfo(1234567);
  // The expected text comes from the formatting helper itself, so this fixes which helper each
  // Init flag selects, not what the helper writes.
  EXPECT_EQ(label->text, TremicFunction::PositionalNumber(1234567.0));
  counter->Init(true, 0.3f);
  counter->SetInfo(1234567);
  EXPECT_EQ(label->text, UIFunction::GetMeasureString(1234567.0));
}

// ---- goods flight ----

TEST_F(ResultBases, ConfirmingTwiceFliesTheGoodsOnceThenCloses) {
  auto* popup = manager->OpenPopUpUI<TestRewardPopUp>(UI_QUEST_REWARD);
  struct Flight {
    int item;
    double count;
    engine::Camera* camera;
    engine::Vector3 pos;
  };
  std::vector<Flight> flights;
  popup->SetEvent([&](int i, double c, engine::Camera* cam, engine::Vector3 p) { flights.push_back({i, c, cam, p}); });
  popup->SetInfo(2, 500, popup->m_tranGoods);
  e.Step(kDt);
  popup->OnOkReward();
  // The first call has already sent the goods and started the wait before closing; the second must
  // neither send them again nor restart the wait.
  popup->OnOkReward();
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_EQ(flights[0].item, 2);
  EXPECT_EQ(flights[0].count, 500);
  EXPECT_EQ(flights[0].camera, popup->m_PopupCamera);
  EXPECT_EQ(flights[0].pos, popup->m_tranGoods->position());
  EXPECT_TRUE(popup->IsOpened());
  // The popup starts to close 1.5 s after the confirmation, and the extra kDt is the frame stepped
  // before it.
  EXPECT_NEAR(RunUntil([&] { return popup->IsClosing(); }), 1.5 + kDt, 1.5 * kDt);
  RunUntilClosed(popup);

  // A new SetInfo takes one confirmation again.
  manager->OpenPopUpUI(UI_QUEST_REWARD);
  // The callback set before the first opening is still in place; only SetInfo is needed to allow
  // another confirmation.
  popup->SetInfo(2, 70, popup->m_tranGoods);
  popup->OnOkReward();
  EXPECT_EQ(flights.size(), 2u);
}

// ---- box ----

TEST_F(ResultBases, TheBoxPlaysAfterTheOpeningAndHandsBackItsItem) {
  ASSERT_GT(OrbaltDataManager::GetMethod()->Rows<rtDataGoods>().size(), 0u);
  const rtDataItem* item = *OrbaltDataManager::GetMethod()->Rows<rtDataGoods>().begin();
  auto* box = manager->OpenPopUpUI<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT);
  std::vector<const rtDataItem*> got;
  box->SetEvent([&](const rtDataItem* i) { got.push_back(i); });
  box->SetInfo(item);
  ASSERT_NE(box->m_EffectBoxOpen, nullptr);
  // SetInfo prepares the effect but keeps it hidden until the popup's own opening animation is
  // over.
  EXPECT_FALSE(box->m_EffectBoxOpen->gameObject().activeSelf());
  RunUntil([&] { return box->m_EffectBoxOpen->gameObject().activeSelf(); });
  // No frame was stepped before, so this is the length of the opening: 0.2 s is reached in frame
  // 13, at about 0.203 s.
  EXPECT_NEAR(Now(), 0.2, 1.5 * kDt);
  EXPECT_EQ(audio.PlayCount("surprise_compensation_box_Sound"), 1u);
  EXPECT_EQ(box->m_EffectBoxOpen->gameObject().layer(), PimTools::NameToLayer("UI"));
  // Also fails if the box never hands back its item, as RunUntil then returns -1.
  EXPECT_GT(RunUntil([&] { return !got.empty(); }), 0.2);
  EXPECT_EQ(got, std::vector<const rtDataItem*>{item});
  EXPECT_FALSE(box->IsOpened());
}

TEST_F(ResultBases, TheBoxClosedByTheBackKeyStillHandsBackTheRewardRecord) {
  auto reward = std::make_shared<GDReceiveReawrdInfo>();
  auto* box = manager->OpenPopUpUI<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT);
  int itemCalls = 0;
  box->SetEvent([&](const rtDataItem*) { ++itemCalls; });
  std::vector<std::shared_ptr<GDReceiveReawrdInfo>> got;
  box->SetEvent([&](std::shared_ptr<GDReceiveReawrdInfo> r) { got.push_back(r); });  // drops the other
  box->SetInfo(reward);
  // 20 frames are about 0.31 s, past the 0.2 s opening, so the key reaches a box that has finished
  // opening.
  Frames(20);
  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));
  RunUntilClosed(box);
  // The reward must arrive even when the player cuts the box short, or it would be lost to the
  // screen that waits for it.
  EXPECT_EQ(got, std::vector<std::shared_ptr<GDReceiveReawrdInfo>>{reward});
  EXPECT_EQ(itemCalls, 0);
}

TEST_F(ResultBases, ABoxWithoutCallbackStillPlaysAndCloses) {
  auto* box = manager->OpenPopUpUI<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT);
  // SetInfo takes an item or a shared reward record, and a bare nullptr would fit both; the cast
  // picks the item form.
  box->SetInfo(static_cast<const rtDataItem*>(nullptr));
  EXPECT_GT(RunUntil([&] { return !box->IsOpened(); }), 0.2);
}

TEST_F(ResultBases, ABoxWithoutItsAnimationClosesInsteadOfStaying) {
  auto* box = manager->OpenPopUpUI<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT);
  box->m_EffectBoxOpen = nullptr;
  bool done = false;
  box->SetEvent([&](const rtDataItem*) { done = true; });
  box->SetInfo(static_cast<const rtDataItem*>(nullptr));
  // With nothing to play, only the opening and closing animations remain, 0.2 s each.
  EXPECT_NEAR(RunUntil([&] { return done; }), 0.4, 2 * kDt);
}

// ---- model result ----

TEST_F(ResultBases, TheResultLendsTheModelAndTextureAndSpringsTheMark) {
  auto* popup = manager->OpenPopUpUI<TestCompletePopUp>(UI_SHOP_BUY_SPACESHIP_COMPLETE);
  popup->SetInfo("Ship_01");
  ASSERT_NE(popup->m_texModel->mainTexture, nullptr);
  // The camera renders into the very texture that the widget shows; if they differed, the model
  // would not appear in the popup.
  EXPECT_EQ(static_cast<const engine::Texture*>(popup->m_cameraModel->targetTexture), popup->m_texModel->mainTexture);
  ASSERT_NE(popup->m_objModel, nullptr);
  engine::GameObject* first = popup->m_objModel;
  EXPECT_EQ(popup->m_objModel->transform().parent(), popup->m_tranModelPos);
  EXPECT_FALSE(popup->m_objItemModel->activeSelf());
  EXPECT_FALSE(popup->m_tranComplete->gameObject().activeSelf());
  EXPECT_FALSE(popup->m_objExit->activeSelf());

  popup->SetInfo("Ship_01");
  EXPECT_EQ(popup->m_objModel, first);  // the same model stays
  popup->SetInfo("Ship_02");
  EXPECT_NE(popup->m_objModel, first);
  // The old model can still be read here because giving it back deactivates it and does not
  // destroy it.
  EXPECT_FALSE(first->activeSelf());  // given back
  popup->SetInfo("Ship_missing");
  EXPECT_EQ(popup->m_objModel, nullptr);
  // An unknown ship clears the name as well as the model, so the popup does not claim to show a
  // ship it has not got.
  EXPECT_TRUE(popup->m_strModelName.empty());
  popup->SetInfo("Ship_01");

  const double begin = Now();
  // The routine's first part runs inside this call, so the mark is already active, squashed to
  // height 0, before a frame passes.
  popup->StartCoroutine(popup->StartComplete());
  EXPECT_TRUE(popup->m_tranComplete->gameObject().activeSelf());
  EXPECT_EQ(popup->m_tranComplete->localScale().y, 0);
  double exitShown = RunUntil([&] { return popup->m_objExit->activeSelf(); });
  EXPECT_NEAR(exitShown - begin, 0.8, 2 * kDt);
  EXPECT_EQ(popup->m_tranComplete->localScale(), engine::Vector3::one());

  const engine::Texture* lent = popup->m_texModel->mainTexture;
  // The mark goes at once, while texture and camera target stay until the closing animation has
  // ended, so the model does not vanish from a popup still in view.
  popup->Close();
  EXPECT_FALSE(popup->m_tranComplete->gameObject().activeSelf());
  RunUntilClosed(popup);
  EXPECT_EQ(popup->m_texModel->mainTexture, nullptr);  // back to the caches
  EXPECT_EQ(popup->m_cameraModel->targetTexture, nullptr);
  // The next result takes the same texture again.
  manager->OpenPopUpUI(UI_SHOP_BUY_SPACESHIP_COMPLETE);
  popup->SetInfo("Ship_01");
  // Comparing the pointers shows that the texture is reused and that repeated results do not pile
  // up new ones.
  EXPECT_EQ(popup->m_texModel->mainTexture, lent);
}

}  // namespace
