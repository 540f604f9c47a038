// Loading design tables, on one thread. The game's own tables (the main file and one language file, loaded,
// checked and the language applied, as the title does): target under 0.2 ms. A large synthetic file (220,000
// rows, about 37 MB of plain body: weapons with their enchant levels, stages with wave lists and links,
// texts): target at most 6 times the bare AES-CBC decryption of the same file, and at least 10 times faster
// than loading the same rows from the equivalent JSON with nlohmann-json.
//
// The heap keeps its memory between measurements and has no fast bins, so no measurement pays for sorting
// out what the one before it freed (the work of a teardown, not of a load).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "data/OrbaltDataManager.h"
#include "data/rtDataFileWriter.h"
#include "data/rtDataJson.h"
#include "data/rtDataMethod.h"

namespace {

using T = rtDataEnum::TABLE;

struct Fixture {
  std::vector<uint8_t> file;
  size_t plainBytes = 0;
  size_t rows = 0;
  std::string jsonText;
};

std::string Text(const char* prefix, int i, int width) {
  std::string s = prefix + std::to_string(i);
  while (static_cast<int>(s.size()) < width) s += static_cast<char>('a' + (s.size() * 7 + i) % 26);
  return s;
}

bool g_withJson = true;

const Fixture& Data() {
  static const Fixture f = [] {
    Fixture out;
    rtDataMethod m;
    m.Init();
    rtDataEnum::Error e;
    const int kWeapons = 60000, kStages = 20000, kGroups = 20000, kTexts = 60000;
    auto* pay = static_cast<rtDataGoods*>(m.Alloc(T::Goods, 1, e));
    pay->m_strViewName = "$strKey_Item_Gold_Name";
    for (int i = 0; i < kWeapons; ++i) {
      auto* en = static_cast<rtDataWeaponEnchant*>(m.Alloc(T::WeaponEnchant, 100000 + i, e));
      en->m_nLevel = i % 10;
      en->m_PaymentItemCount = i;
      en->m_arrayAbilityType = {CommDefine::AbilityType::AT_ThisWeaponDamage};
      en->m_arrayAbilityValue = {0.1f * static_cast<float>(i % 10)};
      en->AppendLinkData("linkEnchantPaymentItem", pay);
      auto* w = static_cast<rtDataWeapon*>(m.Alloc(T::Weapon, 10 + i, e));
      w->m_strViewName = Text("$strKey_Weapon_Name_", i, 28);
      w->m_strViewDescriprion = Text("$strKey_Weapon_Description_", i, 36);
      w->m_eItemType = CommDefine::ItemType::IT_Weapon;
      w->m_strImageName = Text("icon_weapon_", i, 20);
      w->m_eWeaponType = CommDefine::WeaponType::WT_Small;
      w->m_strViewFeature = Text("$strKey_Weapon_Feature_", i, 30);
      w->m_fAttackDelay = 0.25f;
      w->m_fAttackDistance = 20;
      w->m_strProjectileEffectName = Text("Projectile_Effect_", i, 26);
      w->m_strAttackSoundName = Text("weapon_sound_", i, 20);
      w->m_strModelName = Text("Weapon_Model_", i, 22);
      w->AppendLinkData("listWeaponEnchant", en);
    }
    for (int i = 0; i < kGroups; ++i) {
      auto* g = static_cast<rtDataMonsterGroup*>(m.Alloc(T::MonsterGroup, i, e));
      g->m_arrayMonsterCount = {3, 2, 1};
    }
    for (int i = 0; i < kStages; ++i) {
      auto* s = static_cast<rtDataStage*>(m.Alloc(T::Stage, i, e));
      s->m_arrayWaveTime = {3, 20, 25, 30, 30, 30, 30, 30};
      s->m_arrayWaveTimeForBoss = {15, 15};
      for (int k = 0; k < 8; ++k) s->AppendLinkData("linkWaveMonsterGroup", m.GetData(T::MonsterGroup, (i + k) % kGroups));
      s->AppendLinkData("linkWaveMonsterGroupForBoss", m.GetData(T::MonsterGroup, i % kGroups));
    }
    for (int i = 0; i < kTexts; ++i) {
      auto* t = static_cast<rtDataLanguageEnglish*>(m.Alloc(T::LanguageEnglish, i, e));
      t->m_strKey = Text("$strKey_Text_", i, 32);
      t->m_strValue = Text("A text of the game that a player reads on a screen, number ", i, 150);
    }
    std::vector<const rtData*> rows;
    for (const auto& r : m.AllRows()) rows.push_back(r.get());
    std::vector<uint8_t> plain = rtDataFileWriter::EncodePlain(rows);
    out.plainBytes = plain.size();
    out.rows = rows.size();
    out.file = rtDataFileWriter::Seal(plain, std::vector<uint8_t>(32, 7), std::vector<uint8_t>(16, 9), plain.size() / 3);
    if (g_withJson) out.jsonText = rtDataJson::StoreToJson(m).dump();
    return out;
  }();
  return f;
}

// Seconds of one call of f.
template <class F>
double Timed(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<uint8_t> ReadTable(const char* name) {
  std::ifstream in(std::string(ORBALT_DATA_DIR) + "/" + name, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) std::abort();
  return bytes;
}

// The game's tables through the front, as the title loads them: main file, English, applied.
double LoadGameTables() {
  static const std::vector<uint8_t> main = ReadTable(OrbaltDataManager::kMainFile);
  static const std::vector<uint8_t> english = ReadTable(OrbaltDataManager::kEnglishFile);
  OrbaltDataManager::Reset();
  double s = Timed([] {
    if (!OrbaltDataManager::LoadTemplateData(main)) std::abort();
    if (OrbaltDataManager::LoadLanguageData(english, rtDataEnum::TABLE::LanguageEnglish) != LL_ERR_SUCCESS) std::abort();
  });
  OrbaltDataManager::Reset();
  return s;
}

double Decrypt() {
  rtDataMethod m;
  rtDataBytes plain;
  return Timed([&] {
    if (!m.DecryptData(Data().file, plain)) std::abort();
  });
}

double Load() {
  double s;
  {
    rtDataMethod m;
    m.Init();
    s = Timed([&] {
      if (!m.LoadFromBinary(Data().file, 0, false)) std::abort();
    });
    if (m.AllRows().size() != Data().rows) std::abort();
  }
  return s;
}

double LoadJson() {
  return Timed([] {
    rtDataSource source;
    source.Add("bench", rtDataJson::json::parse(Data().jsonText));
    source.Resolve();
    if (source.main().AllRows().size() + source.english().AllRows().size() != Data().rows) std::abort();
  });
}

void BM_GameTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadGameTables());
}
void BM_Decrypt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Decrypt());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().plainBytes));
}
void BM_LoadFromBinary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Load());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().plainBytes));
  state.counters["rows"] = static_cast<double>(Data().rows);
}
void BM_LoadFromJson(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadJson());
}
BENCHMARK(BM_GameTables)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_Decrypt)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadFromBinary)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadFromJson)->Unit(benchmark::kMillisecond)->Iterations(2);

template <class F>
double Best(F f, int n) {
  double best = 1e9;
  for (int i = 0; i < n; ++i) best = std::min(best, f());
  return best;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MXFAST, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  benchmark::Initialize(&argc, argv);
  if (std::getenv("BENCH_DATA_NO_JSON")) g_withJson = false;
  Data();
  // The printed figures first, on a heap that no JSON route has spread out yet.
  const double game = Best(LoadGameTables, 200);
  // Decryption and load take turns, so both are measured in the same state of the machine.
  double dec = 1e9, load = 1e9;
  for (int i = 0; i < 9; ++i) {
    dec = std::min(dec, Decrypt());
    load = std::min(load, Load());
  }
  const double js = g_withJson ? Best(LoadJson, 2) : 0;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double mb = static_cast<double>(Data().plainBytes) / (1024.0 * 1024.0);
  std::printf("\nThe game's tables (main file, English, checked and applied): %.3f ms (target < 0.2 ms): %s\n",
              game * 1e3, Verdict(game < 0.2e-3));
  std::printf("Large file: %zu rows, %.1f MB plain body, %.1f MB JSON\n", Data().rows, mb,
              static_cast<double>(Data().jsonText.size()) / (1024.0 * 1024.0));
  std::printf("load %.1f ms (%.0f MB/s of plain body); decryption alone %.1f ms\n", load * 1e3, mb / load, dec * 1e3);
  std::printf("load is %.2f x the decryption (target <= 6): %s\n", load / dec, Verdict(load / dec <= 6));
  if (g_withJson)
    std::printf("JSON route %.0f ms: binary load is %.1f x faster (target >= 10): %s\n", js * 1e3, js / load,
                Verdict(js / load >= 10));
  return 0;
}
