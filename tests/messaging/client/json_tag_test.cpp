/*
 * Checks sj_Parse_Tag, which returns one top-level member of a JSON object reply as text. Strings
 * come back unescaped, numbers as written, booleans as "True" or "False", null as empty, and
 * objects or arrays as their compact text. A reply that is not exactly one complete object, or
 * lacks that exact name at its top level, gives an empty string, as do replies nested 100000
 * brackets deep.
 */
#include "messaging/json_tag.h"

#include <gtest/gtest.h>

namespace qrv {
namespace {

TEST(JsonTag, TopLevelMemberAsText) {
  struct Case {
    std::string reply;
    std::string tag;
    std::string value;
  };
  const std::vector<Case> cases = {
      {R"({"status":"1","message":"ok"})", "status", "1"},
      {R"({"status":0})", "status", "0"},
      {R"({"status":1.50})", "status", "1.50"},  // a number as written
      {R"({"status":-3e2})", "status", "-3e2"},
      {R"({"ok":true,"no":false})", "ok", "True"},
      {R"({"ok":true,"no":false})", "no", "False"},
      {R"({"details":null})", "details", ""},
      {R"({"details":{"a":[1,"x",{"b":null}],"c":true}})", "details", R"({"a":[1,"x",{"b":null}],"c":true})"},
      {R"({"details":[]})", "details", "[]"},
      {R"({"Status":"1"})", "status", ""},  // names compare exactly
      {R"({"inner":{"status":"1"}})", "status", ""},
      {R"({"status":"first","status":"second"})", "status", "first"},
      {R"({"msg":"line\nbreak \"q\" \u00e9"})", "msg", "line\nbreak \"q\" \xC3\xA9"},
      {"{\"msg\":\"caf\xC3\xA9\"}", "msg", "caf??"},  // read as ASCII
      {R"(["status","1"])", "status", ""},
      {R"("status")", "status", ""},
      {R"({"status":"1"} trailing)", "status", ""},
      {R"({"status":"1")", "status", ""},
      {"<html><body>500</body></html>", "status", ""},
      {"", "status", ""},
      {std::string(100000, '[') , "status", ""},
      {"{\"a\":" + std::string(100000, '[') + "}", "status", ""},
  };
  // The reply is cut to 60 characters in the failure text, so the deep-nesting cases do not flood
  // the output.
  for (const auto& c : cases) EXPECT_EQ(sj_Parse_Tag(c.reply, c.tag), c.value) << c.reply.substr(0, 60);
}

}  // namespace
}  // namespace qrv
