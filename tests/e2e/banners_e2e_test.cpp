// The stage banners in the real game against the stand-in server: their order through one stage into the
// next, how long each stays (real time), and the game camera's boss zoom and its return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColdStart.h"
#include "battle/BattleTemplates.h"
#include "battle/CameraManager.h"
#include "battle/GameMode.h"
#include "battle/UnitManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "player/PlayerGameInfo.h"
#include "ui/PopUpManager.h"

namespace {

constexpr UI_ID kBanners[] = {UI_STAGE_LEVEL, UI_STAGE_START, UI_STAGE_BOSS, UI_STAGE_NEXT};
constexpr double kFrames = 3.0 / 60;  // timing tolerance

struct Shown {
  UI_ID id;
  double opened = -1, closed = -1;
  float cameraOpened = 0, cameraClosed = 0;
  double Length() const { return closed - opened; }
};

struct BannerE2E : ::testing::Test, e2etest::ColdStart {
  std::vector<Shown> shown;  // in order of opening

  void TearDown() override { Stop(); }
  void BootGame() {
    beforeInstall = [](engine::Engine& engine) {
      std::string why;
      EXPECT_TRUE(BattleTemplates::RegisterFile(engine.platform().resources, ORBALT_ASSETS_DIR "/models.json", &why))
          << why;
    };
    Boot();
  }
  GameMode* Mode() const { return e->FindObjectOfType<GameMode>(); }
  engine::Camera* GameCamera() const {
    CameraManager* cameras = e->FindObjectOfType<CameraManager>();
    return cameras ? cameras->GetCamera() : nullptr;
  }
  float CameraSize() const { return GameCamera() ? GameCamera()->orthographicSize : 0; }
  static float KeyValue(std::string_view key) { return OrbaltDataManager::GetMethod()->GetKeyValue(key)->m_fValue; }

  // Notes each banner's opening and closing after the frame.
  void Watch() {
    PopUpManager* popups = PopUpManager::Instance();
    if (!popups) return;
    const double now = e->time().unscaledTime();
    for (UI_ID id : kBanners) {
      Shown* last = nullptr;
      for (Shown& s : shown)
        if (s.id == id) last = &s;
      const bool open = popups->IsPopupUIOpened(id);
      if (open && (!last || last->closed >= 0)) shown.push_back({id, now, -1, CameraSize()});
      if (!open && last && last->closed < 0) {
        last->closed = now;
        last->cameraClosed = CameraSize();
      }
    }
  }
  // Kills what the waves send as soon as it is listed, and the boss after a second of its fight (a boss gone
  // while the hub's boss bar still slides in leaves the camera zoomed, as the hub is meant to).
  void Kill() {
    GameMode* mode = Mode();
    UnitManager* units = mode ? mode->GetUnitManager() : nullptr;
    if (!units) return;
    const bool bossDue = mode->GetPhase() == GMP_Boss && e->time().unscaledTime() - m_fBossSince > kBossLife;
    if (mode->GetPhase() != GMP_Boss) m_fBossSince = e->time().unscaledTime();
    const UnitList listed = units->GetMonsters();
    for (const auto& ref : listed) {
      Unit* u = ref.get();
      if (!u || (u->GetUnitType() == UT_Boss && !bossDue)) continue;
      for (int hit = 0; hit < 5 && !u->IsDead(); ++hit) u->OnHit(1e12, false);
    }
  }
  static constexpr double kBossLife = 1;
  double m_fBossSince = 0;  // the boss fight's start, real time

  bool Play(const std::function<bool()>& done, double seconds) {
    const double end = e->time().unscaledTime() + seconds;
    while (!done()) {
      if (e->time().unscaledTime() >= end || !runner->Step()) return done();
      Watch();
      Kill();
    }
    return true;
  }
};

TEST_F(BannerE2E, OneStageShowsEveryBannerInOrderWithItsTimingsAndTheBossZoomReturns) {
  BootGame();
  ASSERT_TRUE(Play([this] { return PlayerGameInfo::Instance()->GetCurStageLevel() == 2 && shown.size() >= 6 &&
                                   shown[5].closed >= 0; },
                   240))
      << out.str();
  std::vector<UI_ID> order;
  for (const Shown& s : shown) order.push_back(s.id);
  ASSERT_GE(order.size(), 6u);
  order.resize(6);
  EXPECT_EQ(order, (std::vector<UI_ID>{UI_STAGE_LEVEL, UI_STAGE_START, UI_STAGE_BOSS, UI_STAGE_NEXT, UI_STAGE_LEVEL,
                                       UI_STAGE_START}));
  // Open to hidden: the 1 s show and the close; 3 s of numbers, the sign's 0.4 s and 1 s, the close; the
  // opening, 1 s wait, 1 s zoom, the close; the 2 s show and the close.
  const double lengths[] = {1.2, 4.6, 2.4, 2.2, 1.2, 4.6};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(shown[i].Length(), lengths[i], kFrames) << i;
  // Each banner opens once the one before has closed (the countdown at once after the level banner).
  EXPECT_NEAR(shown[1].opened, shown[0].closed, kFrames);
  EXPECT_NEAR(shown[5].opened, shown[4].closed, kFrames);

  const float max = KeyValue("InGameCameraMax"), min = KeyValue("InGameCameraMin");
  EXPECT_EQ(shown[2].cameraOpened, max);
  EXPECT_EQ(shown[2].cameraClosed, min);  // zoomed for the fight
  EXPECT_EQ(shown[3].cameraClosed, max);  // the end of the fight returned it
  EXPECT_EQ(CameraSize(), max);
}

}  // namespace
