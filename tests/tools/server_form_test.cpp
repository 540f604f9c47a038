// The form field "data" read in one pass gives what the HTTP library's form parser gives, on the bodies
// the client writes and on odd ones.
#include <gtest/gtest.h>
#include <httplib.h>

#include <random>
#include <string>

#include "server/form.h"

namespace {

// What the library's parser finds for the name: the field's value, or nothing.
std::optional<std::string> LibraryField(const std::string& body, const std::string& name) {
  httplib::Params params;
  httplib::detail::parse_query_text(body, params);
  auto it = params.find(name);
  if (it == params.end()) return std::nullopt;
  return it->second;
}

void ExpectSame(const std::string& body) {
  std::string ours;
  const bool found = server::FormField(body, "data", ours);
  const std::optional<std::string> theirs = LibraryField(body, "data");
  ASSERT_EQ(found, theirs.has_value()) << body;
  if (found) {
    EXPECT_EQ(ours, *theirs) << body;
  }
}

TEST(ServerForm, ReadsTheFieldAsTheLibraryDoes) {
  const std::string bodies[] = {
      "data=%7B%22token_key%22%3A%22ab%22%2C%22gold%22%3A1.5%7D",
      httplib::detail::encode_query_param(R"({"nickName":"한글 이름","uid":"a+b&c=d"})").insert(0, "data="),
      "",
      "data",
      "data=",
      "=x&data=y",
      "x=1&data=first&data=second",
      "data=a=b=c",
      "data==x",
      " data = spaced \t&",
      "d%61ta=encoded-key",
      "data=plus+signs+here",
      "data=%u00e9%u4E2D%uD800%u12%zz%4",
      "data=%",
      "data=%2",
      "data=%u",
      "data=%uZZZZtail",
      "other=1",
      "&&&data=after-empties&&",
      std::string("data=nul\0inside", 15),
      "data=%00%ff%FF",
  };
  for (const std::string& b : bodies) ExpectSame(b);
}

TEST(ServerForm, AgreesWithTheLibraryOnRandomBodies) {
  const std::string alphabet = "data=&%+ u0123456789abcdefABCDEF\t{}\":,x";
  std::mt19937 rng(38);
  for (int i = 0; i < 20000; ++i) {
    std::string body;
    const int length = std::uniform_int_distribution<int>(0, 24)(rng);
    if (i % 3 == 0) body = "data=";
    for (int c = 0; c < length; ++c)
      body += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    ExpectSame(body);
  }
}

}  // namespace
