// The weapon and reward reveals: size from the count, the reveal and banner timings, the model previews
// lent and given back, the reveal effects back in their pool, and a done callback that runs exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleTemplates.h"
#include "core/EffectPoolManager.h"
#include "core/PlayerPoolManager.h"
#include "core/PoolGroup.h"
#include "core/ResourceManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/UIRewardWeaponComplete.h"
#include "ui/PopupFixture.h"

using uitest::kDt;
using uitest::PopupFixture;

namespace {

constexpr double kFrame = 1.5 * kDt;

struct Reveal : PopupFixture {
  int done = 0;
  double start = 0;

  void RegisterOwnPopUps() override {
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    UIShopBuyWeaponComplete::RegisterTemplate(res);
    UIRewardWeaponComplete::RegisterTemplate(res);
  }
  // Weapon rows whose models have templates.
  static std::vector<const rtDataItem*> Weapons(size_t n) {
    std::vector<const rtDataItem*> rows;
    for (const auto& row : OrbaltDataManager::GetMethod()->AllRows()) {
      const auto* w = dynamic_cast<const rtDataWeapon*>(row.get());
      if (w && rows.size() < n && ResourceManager::Instance()->GetUnitPrefab(w->m_strModelName)) rows.push_back(w);
    }
    EXPECT_EQ(rows.size(), n);
    return rows;
  }
  UIRewardWeaponComplete* OpenReward(const std::vector<const rtDataItem*>& rows) {
    auto* p = manager->OpenPopUpUI<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE);
    EXPECT_NE(p, nullptr);
    p->SetEvent([this] { ++done; });
    p->SetInfo(rows, "reward text");
    start = e.time().time();
    return p;
  }
  // Game seconds since the screen's SetInfo when done first held; -1 when it never did.
  double When(const std::function<bool()>& held, double maxSeconds = 6) {
    return e.RunUntil(held, kDt, maxSeconds) ? e.time().time() - start : -1;
  }
  static size_t ModelsLent() {
    PlayerPoolGroup* group = PlayerPoolManager::Instance()->poolGroup();
    return group ? group->m_listUseResource.size() : 0;
  }
  static size_t EffectsLent() {
    PoolGroup* group = EffectPoolManager::Instance()->GetPoolGroup("Effect_BuyComplete");
    return group ? group->useCount() : 0;
  }
};

TEST_F(Reveal, ThreeWeaponsOpenWideAndAreUncoveredOneAfterAnother) {
  auto* p = OpenReward(Weapons(3));
  EXPECT_EQ(p->m_nMaxValue, 634);
  EXPECT_EQ(p->m_spriteLine->width, 604);
  EXPECT_EQ(p->m_labelRewardDescription->text, "reward text");
  EXPECT_EQ(p->m_labelLocalize[0]->text, OrbaltDataManager::ToLocalize("$strKey_Shop_BuyComplete"));
  std::vector<UIShopBuyWeaponCompleteListItem*> rows = p->m_UIWeaponList->ActiveRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FLOAT_EQ(rows[0]->transform().localPosition().x, -140);
  EXPECT_FLOAT_EQ(rows[2]->transform().localPosition().x, 140);
  EXPECT_FALSE(p->m_objExit->activeSelf());
  // Counted from SetInfo: 0.2 s of opening, then the reveals 0.5 s apart, each cover 0.5 s after its start,
  // the banner 0.2 s after the last reveal started, growing 0.6 s later for 0.2 s, then the exit.
  std::vector<std::function<bool()>> events;
  for (auto* row : rows) events.push_back([row] { return row->m_objResult->activeSelf(); });
  events.push_back([p] { return p->m_tranBuyComplete->gameObject().activeSelf(); });
  events.push_back([p] {
    return p->m_tranBuyComplete->gameObject().activeSelf() && p->m_tranBuyComplete->localScale().y > 0;
  });
  events.push_back([p] { return p->m_objExit->activeSelf(); });
  std::vector<double> at(events.size(), -1);
  e.RunUntil([&] {
    for (size_t i = 0; i < events.size(); ++i)
      if (at[i] < 0 && events[i]()) at[i] = e.time().time() - start;
    return at.back() >= 0;
  }, kDt, 6);
  const double expected[] = {1.2, 1.7, 2.2, 1.9, 2.5, 2.7};
  for (size_t i = 0; i < events.size(); ++i) EXPECT_NEAR(at[i], expected[i], kFrame) << i;
  for (auto* row : rows) EXPECT_NE(row->m_objModel, nullptr);
  EXPECT_FLOAT_EQ(p->m_tranBuyComplete->localScale().y, 1);
}

TEST_F(Reveal, AnEmptyListOpensNarrowAndShowsTheBannerSoon) {
  auto* p = OpenReward({});
  EXPECT_EQ(p->m_nMaxValue, 214);
  EXPECT_TRUE(p->m_UIWeaponList->ActiveRows().empty());
  EXPECT_NEAR(When([&] { return p->m_tranBuyComplete->gameObject().activeSelf(); }), 0.4, kFrame);
}

TEST_F(Reveal, PreviewsAndEffectsGoBackWhenTheScreenCloses) {
  auto* p = OpenReward(Weapons(3));
  std::vector<UIShopBuyWeaponCompleteListItem*> rows = p->m_UIWeaponList->ActiveRows();
  std::vector<const engine::Texture*> textures;
  for (auto* row : rows) textures.push_back(row->m_texModel->mainTexture);
  EXPECT_EQ(std::count(textures.begin(), textures.end(), nullptr), 0);
  EXPECT_EQ(ModelsLent(), 3u);
  ASSERT_GE(When([&] { return rows[0]->m_objResult->activeSelf(); }), 0);
  EXPECT_EQ(EffectsLent(), 2u);  // the first one ending, the second one playing
  p->Close();                    // mid-reveal
  RunUntilClosed(p);
  Frames(80);                    // the last effect pass ends
  EXPECT_EQ(ModelsLent(), 0u);
  EXPECT_EQ(EffectsLent(), 0u);
  // The three textures are free again: the next three lent are the same.
  std::vector<const engine::Texture*> again;
  for (int i = 0; i < 3; ++i) again.push_back(ResourceManager::Instance()->GetRenderTexture());
  std::sort(textures.begin(), textures.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, textures);
}

TEST_F(Reveal, TheDoneCallbackRunsOnceHoweverTheScreenCloses) {
  struct Case {
    const char* name;
    void (*close)(Reveal&, UIPopUp*);
    int expected;
  } cases[] = {
      {"exit", [](Reveal&, UIPopUp* p) { engine::Pointer::Tap(p->m_objExit); }, 1},
      {"back key", [](Reveal& f, UIPopUp*) { f.manager->UpdateAndroidKey(AKR_Back); }, 1},
      {"twice", [](Reveal&, UIPopUp* p) { p->Close(); p->Close(); }, 1},
      {"all at once", [](Reveal& f, UIPopUp*) { f.manager->AllOpenPopUpUIClose(); }, 0},
  };
  for (const Case& c : cases) {
    done = 0;
    auto* p = OpenReward(Weapons(1));
    ASSERT_GE(When([&] { return p->m_objExit->activeSelf(); }), 0) << c.name;
    c.close(*this, p);
    RunUntilClosed(p);
    Frames(10);
    EXPECT_EQ(done, c.expected) << c.name;
    // A later opening without a callback runs none of an earlier one.
    p = manager->OpenPopUpUI<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE);
    p->SetInfo({}, "");
    Frames(20);
    p->Close();
    RunUntilClosed(p);
    EXPECT_EQ(done, c.expected) << c.name;
  }
}

}  // namespace
