// The bounds of a request before it is parsed: body size, JSON depth, and the largest request that the
// client writes, which must fit with room to spare.
#include <httplib.h>

#include "engine/datetime.h"
#include "engine/http.h"
#include "net/NetworkRequests.h"
#include "server/limits.h"
#include "tools/server_fixture.h"

namespace servertest {
namespace {

using server::limits::kMaxBodyBytes;

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string Multipart(const std::string& data) {
  return "--XyZ\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n" + data + "\r\n--XyZ--\r\n";
}
constexpr const char* kMultipartType = "multipart/form-data; boundary=XyZ";
constexpr const char* kFormType = "application/x-www-form-urlencoded";

TEST(ServerJsonDepth, CountsNestingOutsideStrings) {
  struct Case {
    std::string text;
    int depth;
    bool within;
  };
  const Case cases[] = {
      {"{}", 1, true},
      {"[[1]]", 1, false},
      {"[[1]]", 2, true},
      {R"({"a":"[[[[[[["})", 1, true},          // brackets in a string
      {R"({"a":"\"[[[","b":[]})", 2, true},     // an escaped quote keeps the string open
      {R"({"a":"\\","b":[[]]})", 2, false},     // an escaped backslash ends it
      {Nested(50000), server::limits::kMaxJsonDepth, false},
      {Nested(server::limits::kMaxJsonDepth), server::limits::kMaxJsonDepth, true},
  };
  for (auto& c : cases) EXPECT_EQ(server::WithinDepth(c.text, c.depth), c.within) << c.text.substr(0, 40);
}

TEST_F(ServerTest, DeepJsonIsRefusedWithoutAWalk) {
  Login();
  const Json before = srv.server().Document();
  const std::string deep = Nested(50000);
  // The whole request, as multipart and as a form; and a list given as a text holding deep JSON.
  EXPECT_EQ(srv.PostRaw("stage/updateInfo", Multipart(deep), kMultipartType).result(), 0);
  EXPECT_EQ(srv.PostRaw("stage/updateInfo", engine::Http::FormEncode({{"data", Nested(30000)}}), kFormType).result(), 0);
  Json inText = Req({{"gold", 1.0}, {"slot_info", Nested(20000)}});
  EXPECT_EQ(srv.PostRaw("stage/updateInfo", Multipart(inText.dump()), kMultipartType).result(), 0);
  Json inArray = Req({{"gold", 1.0}, {"slot_info", Json::array({"{\"bySlotPos\":" + Nested(20000) + "}"})}});
  EXPECT_EQ(srv.PostRaw("stage/updateInfo", Multipart(inArray.dump()), kMultipartType).result(), 0);
  EXPECT_EQ(srv.server().Document(), before);
  // The server is still there and reads multipart as well as forms.
  EXPECT_EQ(srv.PostRaw("stage/updateInfo", Multipart(Req({{"gold", 3.0}}).dump()), kMultipartType).result(), 1);
  EXPECT_EQ(Record()["gold"], 3.0);
}

TEST_F(ServerTest, BodiesOverTheLimitAreRefusedBeforeParsing) {
  Login();
  const Json before = srv.server().Document();
  const std::string big(kMaxBodyBytes + 1, 'x');
  EXPECT_EQ(srv.PostRaw("stage/updateInfo", "data=" + big, kFormType).status, 413);
  EXPECT_EQ(srv.PostRaw("stage/updateInfo", Multipart(big), kMultipartType).status, 413);
  EXPECT_EQ(srv.server().Document(), before);
  // Chunked, with no length announced.
  httplib::Client cli("127.0.0.1", srv.port());
  auto res = cli.Post(
      "/stage/updateInfo",
      [&](size_t offset, httplib::DataSink& sink) {
        if (offset >= big.size()) {
          sink.done();
          return true;
        }
        return sink.write(big.data() + offset, std::min<size_t>(65536, big.size() - offset));
      },
      kFormType);
  EXPECT_TRUE(!res || res->status == 413);
  EXPECT_EQ(srv.server().Document(), before);
}

// "stage/updateInfo" as the client writes it, with every slot, skill and quest of the design data and
// values as long as they get.
std::string LargestUpdate(const std::string& token) {
  const server::Catalog catalog = testsupport::DesignOptions().catalog;
  std::vector<CSlotInfoPtr> slots;
  for (int pos = 0; pos < 7; ++pos) {
    auto s = std::make_shared<CSlotInfo>();
    s->m_bySlotPos = static_cast<uint8_t>(pos);
    s->m_nSlotLevel = static_cast<int32_t>(server::limits::kMaxLevel);
    s->m_lEquipWeaponUID = INT64_MAX;
    s->m_nSkillIndex = static_cast<int32_t>(server::limits::kMaxLevel);
    s->m_bOpened = true;
    slots.push_back(s);
  }
  std::vector<CSkillInfoPtr> skills;
  for (int index : catalog.skills) {
    auto k = std::make_shared<CSkillInfo>();
    k->m_nSkillIndex = index;
    k->m_nSkillLevel = static_cast<int32_t>(server::limits::kMaxLevel);
    k->m_dateLastUseTime = engine::DateTime::FromSystemTime(engine::SystemTime(std::chrono::seconds(1772452800)));
    skills.push_back(k);
  }
  std::vector<CQueestinfoPtr> quests;
  for (auto& chain : catalog.questChains) {
    auto q = std::make_shared<CQueestinfo>();
    q->m_nQuestListIndex = chain.index;
    q->m_nCurQuestIndex = INT32_MAX;
    q->m_dCurConditionCount = 1.2345678901234567e99;
    q->m_bGetedReward = true;
    quests.push_back(q);
  }
  packetUpdateInfoForStage p;
  p.strTokenKey = token;
  p.m_listQuestInfo = &quests;
  p.dGold = 1.2345678901234567e99;
  p.nLevel = static_cast<int32_t>(server::limits::kMaxLevel);
  p.listSlotInfo = &slots;
  p.listSkillInfo = &skills;
  EXPECT_FALSE(catalog.skills.empty());
  EXPECT_FALSE(catalog.questChains.empty());
  return p.StartJsonEncodeToString();
}

TEST_F(ServerTest, TheLargestRequestOfTheClientFitsWithRoomToSpare) {
  server::Options o = testsupport::DesignOptions();
  testsupport::TestServer design(o);
  auto login = design.Post("auth/login", Json{{"uid", "full"}, {"nickName", "Full"}});
  ASSERT_EQ(login.result(), 1);
  const std::string text = LargestUpdate(login.data()["access_token"]);
  const std::string body = engine::Http::FormEncode({{"data", text}});
  auto r = design.PostRaw("stage/updateInfo", body, kFormType);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.result(), 1) << r.body;
  // Eight times its size still fits (well over the library's own form limit of 8,192 bytes).
  ASSERT_LT(body.size() * 8, kMaxBodyBytes);
  std::string padded = text;
  padded.insert(padded.size() - 1, std::string(body.size() * 7, ' '));
  EXPECT_EQ(design.PostRaw("stage/updateInfo", engine::Http::FormEncode({{"data", padded}}), kFormType).result(), 1);
}

}  // namespace
}  // namespace servertest
