/*
 * Exercises the static front through which the game loads its tables and languages. The tests go
 * through its life in order: an empty store, then the main file, then a language whose texts
 * ToLocalize returns. Failures show up as return values, log lines or exceptions, and they must
 * leave the earlier state usable. Since that state is static and outlives a test, the fixture
 * resets it on both sides and gives each test its own engine, log and preferences.
 */
#include <gtest/gtest.h>

#include "TableFileBuilder.h"
#include "data/LanguageCode.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataException.h"
#include "engine/engine.h"
#include "support/DesignData.h"

namespace {

using T = rtDataEnum::TABLE;

// Returns a copy that a test may cut or alter. A resource that cannot be loaded gives an empty
// vector.
std::vector<uint8_t> ReadFile(const std::string& name) {
  auto bytes = OrbaltDataManager::LoadResource(name);
  return bytes ? *bytes : std::vector<uint8_t>();
}

// A fresh engine with a capturing log and a device language; the front starts empty.
struct Front : ::testing::Test {
  // The body runs after the members are built, so the engine already exists when the front is
  // reset and pointed at the built design files.
  Front() : app(settings, "") {
    OrbaltDataManager::Reset();
    OrbaltDataManager::SetResourceFolder(orbalt_test::DesignDataDir());
  }
  ~Front() override { OrbaltDataManager::Reset(); }
  // Member order matters: app is built from settings, and the engine takes pointers to log, prefs
  // and app. Being last, it is built after them and destroyed before them.
  engine::CaptureLog log;
  engine::Settings settings;
  engine::HeadlessApplication app;
  engine::JsonPrefs prefs;
  engine::Engine e{engine::PlatformOptions{.log = &log, .prefs = &prefs, .app = &app}};
};

TEST_F(Front, LanguageCodeFollowsThePreferenceAndTheDevice) {
  app.SetSystemLanguage("Japanese");
  // Nothing is stored yet, so the device language is used, and the next line shows that it is also
  // written to the preferences.
  EXPECT_EQ(LanguageCode::Get(), "Japanese");
  EXPECT_EQ(prefs.GetString("LanguageCode"), "Japanese");
  // A language without a table of its own falls back to English. The same happens to "korean"
  // below, because names are compared with case.
  EXPECT_EQ(LanguageCode::GetToTable(), T::LanguageEnglish);
  LanguageCode::Set("korean");
  EXPECT_EQ(LanguageCode::GetToTable(), T::LanguageEnglish);
  LanguageCode::Set("Korean");
  EXPECT_EQ(LanguageCode::GetToTable(), T::LanguageKorean);
  LanguageCode::Set(T::LanguageEnglish);
  EXPECT_EQ(prefs.GetString("LanguageCode"), "English");
}

TEST_F(Front, ToLocalizeBeforeAndAfterALanguage) {
  // ToLocalize never fails here but answers by stage: the bare key without a store, the key with a
  // hint once the main file is in, the text after a language, and the key again when no text has
  // it.
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_OK"), "$strKey_UI_OK");  // no store
  EXPECT_EQ(OrbaltDataManager::GetLanguage(), T::None);
  ASSERT_TRUE(OrbaltDataManager::LoadTemplateData());
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_OK"), "$strKey_UI_OK : must call SetLanguage(only client)");
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageKorean), LL_ERR_SUCCESS);
  EXPECT_EQ(prefs.GetString("LanguageCode"), "Korean");
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_OK"), "확인");
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_No_Such_Key"), "$strKey_No_Such_Key");
  EXPECT_EQ(LanguageCode::GetLanguageUIString("Korean"), "한국어");
  // Asking for the language in use is refused with its own code and a log line.
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageKorean), LL_ERR_ALREADY_LOAD);
  EXPECT_TRUE(log.Contains("TemplateDataLanguage is already loaded."));
}

TEST_F(Front, SwitchingLanguagesReloadsTheFiles) {
  ASSERT_TRUE(OrbaltDataManager::LoadLocal());  // the device language is English
  // A second local load is refused and returns false, although nothing is wrong with the files.
  EXPECT_FALSE(OrbaltDataManager::LoadLocal());
  EXPECT_EQ(OrbaltDataManager::GetLanguage(), T::LanguageEnglish);
  // Going to Korean, back to English and to Korean again shows that a language can be loaded anew
  // after it was replaced, without its rows clashing with an earlier load.
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageKorean), LL_ERR_SUCCESS);
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageEnglish), LL_ERR_SUCCESS);
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_Cancle"), "Cancel");
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageKorean), LL_ERR_SUCCESS);
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_Cancle"), "취소");
  // The applied table has left the table map; its rows are still reachable by key.
  rtDataMethod* m = OrbaltDataManager::GetMethod();
  EXPECT_EQ(m->GetTable(T::LanguageKorean), nullptr);
  EXPECT_NE(m->GetData(T::LanguageKorean, 1), nullptr);
}

TEST_F(Front, SetLanguageFallsBackToEnglishAndRefusesNonLanguages) {
  ASSERT_TRUE(OrbaltDataManager::LoadTemplateData());
  rtDataMethod* m = OrbaltDataManager::GetMethod();
  // Loads the rows straight into the store, bypassing the front, so that no language is applied
  // yet.
  ASSERT_TRUE(m->LoadFromBinary(ReadFile(OrbaltDataManager::kEnglishFile), 0, true));
  OrbaltDataManager::SetLanguage(T::LanguageKorean);  // only English is loaded
  EXPECT_EQ(OrbaltDataManager::GetLanguage(), T::LanguageEnglish);
  // A value that is no language table is logged and changes nothing; the English texts stay in
  // use.
  OrbaltDataManager::SetLanguage(static_cast<T>(5));
  EXPECT_TRUE(log.Contains("message : 입력한 테이블이 언어가 아닙니다., Key : , Value : "));
  EXPECT_EQ(OrbaltDataManager::GetLanguage(), T::LanguageEnglish);
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_OK"), "OK");

  // With no language file loaded there is no English to fall back to, so the store itself throws.
  rtDataMethod bare;
  bare.Init();
  try {
    bare.SetLanguage(T::LanguageKorean);
    FAIL();
  } catch (const rtDataException& e) {
    // Key and Value are part of the message format and stay empty when there is none to name.
    EXPECT_STREQ(e.what(), "message : 해당 언어파일을 먼저 로딩하세요!!!, Key : , Value : ");
  }
}

TEST_F(Front, MainFileFailuresAreLoggedAndFalse) {
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData(std::span<const uint8_t>()));
  EXPECT_TRUE(log.Contains("TemplateData is null"));
  std::vector<uint8_t> file = ReadFile(OrbaltDataManager::kMainFile);
  // 100 bytes include the whole signature but not the fields after it. The bounds error this
  // raises is caught by the front and logged, so the caller sees only false.
  std::vector<uint8_t> cut(file.begin(), file.begin() + 100);
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData(cut));
  EXPECT_TRUE(log.Contains("table file too short"));
  std::vector<uint8_t> wrong = file;
  // Byte 3 lies in the signature, which makes decryption return false and leads to a different log
  // line than the cut file.
  wrong[3] ^= 1;
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData(wrong));
  EXPECT_TRUE(log.Contains("TemplateData.bytes Load Error"));
  EXPECT_FALSE(OrbaltDataManager::IsLoaded());

  OrbaltDataManager::SetResourceFolder("/nonexistent-folder");
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData());
  EXPECT_TRUE(log.Contains("File is null - Path :TemplateData"));
  // For a file that cannot be found, the language load gives a code where the main load gives
  // false.
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageEnglish), LL_ERR_DATA_IS_NULL);

  OrbaltDataManager::SetResourceFolder(orbalt_test::DesignDataDir());
  // The earlier failures do not block a good load. Once one has succeeded, the next is refused.
  ASSERT_TRUE(OrbaltDataManager::LoadTemplateData());
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData());
  EXPECT_TRUE(log.Contains("TemplateData is already load."));
}

TEST_F(Front, LanguageFileErrorsReachTheCaller) {
  std::vector<uint8_t> file = ReadFile(OrbaltDataManager::kKoreanFile);
  std::vector<uint8_t> cut(file.begin(), file.begin() + 60);
  // Unlike the main file, a language file that is cut short lets the exception through to the
  // caller. A wrong signature is still reported by a code.
  EXPECT_THROW(OrbaltDataManager::LoadLanguageData(cut, T::LanguageKorean), rtDataException);
  std::vector<uint8_t> wrong = file;
  wrong[0] ^= 1;
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(wrong, T::LanguageKorean), LL_ERR_MGR_LOAD_FAIL);
  EXPECT_TRUE(log.Contains("TemplateData_Language Load Error"));
}

// A switch that fails, by a false load, a raised error or texts that cannot be applied, keeps the current
// language, its texts and the stored choice, and says so.
TEST_F(Front, AFailedLanguageSwitchKeepsTheCurrentLanguage) {
  ASSERT_TRUE(OrbaltDataManager::LoadLocal());  // English
  ASSERT_EQ(prefs.GetString("LanguageCode"), "English");
  // Checks the three things a failed switch must not touch: the language, its texts and the stored
  // choice. The argument names the failure in the test output.
  auto kept = [&](const char* what) {
    EXPECT_EQ(OrbaltDataManager::GetLanguage(), T::LanguageEnglish) << what;
    EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_Cancle"), "Cancel") << what;
    EXPECT_EQ(prefs.GetString("LanguageCode"), "English") << what;
  };
  std::vector<uint8_t> korean = ReadFile(OrbaltDataManager::kKoreanFile);
  std::vector<uint8_t> badPadding = korean;
  // Damages the encrypted data but not the signature, so the failure comes from decryption.
  orbalt_test::BreakPadding(badPadding);
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(badPadding, T::LanguageKorean), LL_ERR_MGR_LOAD_FAIL);
  kept("bad padding");
  std::vector<uint8_t> cut(korean.begin(), korean.begin() + 60);
  EXPECT_THROW(OrbaltDataManager::LoadLanguageData(cut, T::LanguageKorean), rtDataException);
  kept("cut short");

  // A good switch, then back: the stored choice follows only good switches.
  ASSERT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageKorean), LL_ERR_SUCCESS);
  EXPECT_EQ(prefs.GetString("LanguageCode"), "Korean");
  ASSERT_EQ(OrbaltDataManager::LoadLanguageData(T::LanguageEnglish), LL_ERR_SUCCESS);
  // Also shows that English can be loaded again after the failed attempts and the good switch.
  kept("switched back");

  // Texts whose keys repeat load but cannot be applied.
  rtDataLanguageKorean a(T::LanguageKorean, 90001), b(T::LanguageKorean, 90002);
  a.m_strKey = b.m_strKey = "$strKey_UI_Cancle";
  a.m_strValue = b.m_strValue = "취소";
  // Holds only pointers, so both rows must live until the file has been built from them.
  const rtData* rows[] = {&a, &b};
  EXPECT_EQ(OrbaltDataManager::LoadLanguageData(tabletest::FileOf(rows), T::LanguageKorean), LL_ERR_MGR_LOAD_FAIL);
  EXPECT_TRUE(log.Contains("An item with the same key has already been added."));
  kept("repeated keys");
}

TEST_F(Front, AMainFileMissingWhatTheGameNeedsFailsItsLoad) {
  // A well-formed file with a single constant: it decrypts and reads without error, and only the
  // content check refuses it.
  rtDataKeyValue kv(T::KeyValue, 1);
  kv.m_strKey = "InGameCameraMax";
  const rtData* rows[] = {&kv};
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData(tabletest::FileOf(rows)));
  EXPECT_TRUE(log.Contains("TemplateData check failed: tuning constant \"InGameStageRewardGoldRate\" is missing"));
  EXPECT_FALSE(OrbaltDataManager::IsLoaded());
  EXPECT_EQ(OrbaltDataManager::GetLoadError(),
            "TemplateData check failed: tuning constant \"InGameStageRewardGoldRate\" is missing");
  // The failed load left nothing: the same file fails the same way, and the game's file loads after it.
  EXPECT_TRUE(OrbaltDataManager::GetMethod()->AllRows().empty());
  // Rows left over from the first try would make this one fail with a duplicate index instead of
  // the same message.
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData(tabletest::FileOf(rows)));
  EXPECT_EQ(OrbaltDataManager::GetLoadError(),
            "TemplateData check failed: tuning constant \"InGameStageRewardGoldRate\" is missing");
  ASSERT_TRUE(OrbaltDataManager::LoadTemplateData());
  // A successful load clears the error kept from the failed one.
  EXPECT_EQ(OrbaltDataManager::GetLoadError(), "");
}

// A damaged main file fails without leaving rows behind: the next try loads the good file.
TEST_F(Front, AFailedMainLoadCanBeTriedAgain) {
  std::vector<uint8_t> file = ReadFile(OrbaltDataManager::kMainFile);
  // A separate store is used only to decrypt, so the front stays empty.
  rtDataMethod probe;
  probe.Init();
  rtDataBytes plain;
  ASSERT_TRUE(probe.DecryptData(file, plain));
  // The body cut in its link section: every row is read before the failure.
  std::vector<uint8_t> body(plain.begin(), plain.end() - 64);
  // Sealing the shortened body again gives a container with valid signature, lengths and padding,
  // so the failure arises while the body is read and not in decryption.
  EXPECT_FALSE(OrbaltDataManager::LoadTemplateData(rtDataFileWriter::Seal(body, tabletest::kKey, tabletest::kIv, 40)));
  EXPECT_FALSE(OrbaltDataManager::GetLoadError().empty());
  EXPECT_TRUE(OrbaltDataManager::GetMethod()->AllRows().empty());
  ASSERT_TRUE(OrbaltDataManager::LoadTemplateData(file));
  EXPECT_TRUE(OrbaltDataManager::IsLoaded());
}

TEST(Support, LoadDesignDataOnce) {
  // This test has no fixture, and other tests may have left the shared front loaded, so it resets
  // before and after.
  OrbaltDataManager::Reset();
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  // The helper can be called again and still returns true, where a repeated LoadLocal returns
  // false.
  EXPECT_TRUE(orbalt_test::LoadDesignData());
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_YES"), "Yes");
  // Naming another language after the data is loaded switches to it.
  ASSERT_TRUE(orbalt_test::LoadDesignData(T::LanguageKorean));
  EXPECT_EQ(OrbaltDataManager::ToLocalize("$strKey_UI_YES"), "예");
  OrbaltDataManager::Reset();
}

}  // namespace
