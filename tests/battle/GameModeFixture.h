// A stage controller without its scene, for the wave, death and fever tests: the unit manager, the player,
// the balance, the spawn and fever constants and a game camera set directly, and stage rows built by the
// test. Each frame runs the wave step of the phase the test picks, the spawn step and the units, as the
// controller's per-frame step does; the boss start is only counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/CameraManager.h"
#include "battle/GameMode.h"
#include "data/rtDataRows.h"
#include "engine/http.h"
#include "player/PlayerGameInfo.h"
#include "ui/UIGameManager.h"

namespace battletest {

class WaveMode final : public GameMode {
 public:
  int bossStarts = 0;
  bool killAll = false;  // every monster and pick-up dies in each frame, after the spawn step
  bool phaseStep = false;  // the controller's own phase steps run instead (UpdatePhase_Play, UpdatePhase_Boss)

  WaveMode() { m_eGameModePhase = GMP_Play; }
  void Start() override {}
  // The waves' part of the per-frame step: phase Play or Boss, never paused.
  void Update() override {
    if (phaseStep) {
      if (killAll) KillAll();
      if (m_eGameModePhase == GMP_Play)
        UpdatePhase_Play();
      else if (m_eGameModePhase == GMP_Boss)
        UpdatePhase_Boss();
      return;
    }
    if (m_eGameModePhase == GMP_Play)
      UpdateWave();
    else if (m_eGameModePhase == GMP_Boss)
      UpdateWaveBossBattle();
    else
      return;
    UpdateMonsterSpawn();
    if (killAll) KillAll();
    m_UnitManager->OnUpdate();
    m_UnitManager->OnPostUpdate();
  }
  void OnPhase_BossStart() override {
    ++bossStarts;
    m_eGameModePhase = GMP_BossReady;
  }

  void KillAll() {
    UnitList alive = m_UnitManager->GetMonsters();
    for (const auto& r : alive)
      for (int hit = 0; hit < SpecialItem::kHitCount; ++hit)
        if (Unit* u = r.get()) u->OnHit(1e12, false);
  }
};

struct HttpHolder {
  engine::FakeHttp http;
};

struct GameModeFixture : HttpHolder, BattleFixture {
  struct Group {
    std::vector<int> monsters, counts;
  };

  WaveMode* mode = nullptr;
  Player* player = nullptr;
  engine::Camera* camera = nullptr;
  UIGameManager* hub = nullptr;
  rtDataStage* stage = nullptr;
  std::vector<std::unique_ptr<rtData>> rows;  // rows made by the test, kept for the whole test
  std::vector<SkillInfo*> noSkills;

  GameModeFixture() : BattleFixture(nullptr, &http) {
    driver->run = false;
    // Every request fails at once in transport: nothing is shown and the next one of its kind may go.
    http.SetResponder([](const engine::HttpRequest&) {
      engine::FakeHttp::Answer down;
      down.error = "down";
      return down;
    });
    PlayerGameInfo::Instance()->Init(true);
    EXPECT_TRUE(PlayerGameInfo::Instance()->LoadData(
        R"({"access_token": "t", "gold": 100, "quest_info": [{"nQuestListIndex": 1, "nCurQuestIndex": 11}]})"));
    engine::GameObject* camObj = e.Create("GameCamera");
    camera = camObj->AddComponent<engine::Camera>();
    auto* cameraMgr = camObj->AddComponent<CameraManager>();
    cameraMgr->m_Camera = camera;
    mode = e.Create("Mode")->AddComponent<WaveMode>();
    mode->m_getCameraManager = cameraMgr;
    hub = e.Create("Hub")->AddComponent<UIGameManager>();
    mode->m_getUIGameManager = hub;
    mode->m_UnitManager = std::make_unique<UnitManager>(&container->transform());
    mode->m_UnitManager->SetEvent([this](Unit* u) { mode->OnUnitDead(u); });
    player = mode->m_UnitManager->OnCreatePlayer(PlayerRow(), 1);
    player->SetActiveSkillInfo(noSkills);  // also makes the item skills
    hub->SetInfo(PlayerGameInfo::Instance(), player, 10, 0);
    player->SetUIEvent(
        nullptr, nullptr, nullptr, [this](Buff* b) { mode->OnActiveBuff(b); },
        [this](Buff* b) { mode->OnDeactiveBuff(b); });
    mode->m_nSpawnCountPerWavePoint = 2;
    mode->m_fSpawnIntervalTime = 0.5f;
    mode->m_nMaxFeverPoint = 10;
    mode->m_UnitBalanceInfo.Init();
    mode->m_UnitBalanceInfo.OnCalMonsterBalance(1);
    UseStage({{{101}, {1}}}, {3});
  }
  ~GameModeFixture() override { mode->m_UnitManager->AllDelUnit(); }

  Monster* SpawnAt(int nMonster, engine::Vector3 vPos, double dHP = 100) {
    return mode->GetUnitManager()->CreateMonster(MonsterRow(nMonster), dHP, 10, vPos, {-1, 0, 0});
  }
  // A Monster row of the design data, or a row of that index that the data does not have.
  const rtDataMonster* MonsterOrAbsent(int nIndex) {
    if (const rtDataMonster* row = MonsterRow(nIndex)) return row;
    return Keep(std::make_unique<rtDataMonster>(rtDataEnum::TABLE::Monster, nIndex));
  }
  const rtDataMonsterGroup* MakeGroup(const Group& g) {
    auto* row = Keep(std::make_unique<rtDataMonsterGroup>(rtDataEnum::TABLE::MonsterGroup,
                                                          static_cast<int32_t>(90000 + rows.size())));
    row->m_arrayMonsterCount = g.counts;
    for (size_t i = 0; i < g.monsters.size(); ++i)
      row->linkMonster.AppendLinkData(static_cast<int32_t>(i), MonsterOrAbsent(g.monsters[i]));
    return row;
  }
  // A stage of theme 1 with these groups and times, made current; the wave state as a stage start leaves it.
  void UseStage(const std::vector<Group>& groups, std::vector<int32_t> times, const std::vector<Group>& bossGroups = {},
                std::vector<int32_t> bossTimes = {}) {
    stage = Keep(std::make_unique<rtDataStage>(rtDataEnum::TABLE::Stage, static_cast<int32_t>(80000 + rows.size())));
    stage->m_arrayWaveTime = std::move(times);
    stage->m_arrayWaveTimeForBoss = std::move(bossTimes);
    stage->linkThema.AppendLinkData(0, Design().Get<rtDataThema>(1));
    for (size_t i = 0; i < groups.size(); ++i)
      stage->linkWaveMonsterGroup.AppendLinkData(static_cast<int32_t>(i), MakeGroup(groups[i]));
    for (size_t i = 0; i < bossGroups.size(); ++i)
      stage->linkWaveMonsterGroupForBoss.AppendLinkData(static_cast<int32_t>(i), MakeGroup(bossGroups[i]));
    mode->m_dataCurStage = stage;
    mode->m_eGameModePhase = GMP_Play;
    mode->bossStarts = 0;
    mode->m_listSpawnMonsterIndex.clear();
    mode->m_nWaveIndex = 0;
    mode->m_fSpawnTime = 0;
    mode->m_fNextWaveTime = stage->m_arrayWaveTime.empty() ? 0.0f : static_cast<float>(stage->m_arrayWaveTime[0]);
  }

  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& op : http.requests())
      if (op->request().url.ends_with(path)) ++n;
    return n;
  }

 private:
  template <class T>
  T* Keep(std::unique_ptr<T> row) {
    T* raw = row.get();
    rows.push_back(std::move(row));
    return raw;
  }
};

// A tuning constant changed for one test.
class ScopedConstant {
 public:
  ScopedConstant(const char* key, float value)
      : m_row(const_cast<rtDataKeyValue*>(OrbaltDataManager::GetMethod()->GetKeyValue(key))), m_old(m_row->m_fValue) {
    m_row->m_fValue = value;
  }
  ~ScopedConstant() { m_row->m_fValue = m_old; }

 private:
  rtDataKeyValue* m_row;
  float m_old;
};

}  // namespace battletest
