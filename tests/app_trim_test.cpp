#include <string>

#include <gtest/gtest.h>

#include "app/trim.h"

namespace {

TEST(Trim, RemovesOuterWhitespaceOnly) {
  const struct {
    const char *text;
    const char *trimmed;
  } cases[] = {
      {"", ""},
      {" \t \t ", ""},
      {"\t\n\v\f\r ", ""},  // all six whitespace characters
      {"10 ; lead screw\r\n", "10 ; lead screw"},
      {"\t  12.5\t", "12.5"},
      {"a  b\tc", "a  b\tc"},  // inner whitespace stays
      {"\xa0"
       "5\xa0",
       "\xa0"
       "5\xa0"},  // bytes above 127 are not whitespace
      {"\x1c"
       "7",
       "\x1c"
       "7"},  // nor are other control characters
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", c.text);
    EXPECT_EQ(app::trim(buf), buf);
    EXPECT_STREQ(buf, c.trimmed);
  }
}

}  // namespace
