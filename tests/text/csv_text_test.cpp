/*
 * Checks csv_field row by row: a semicolon, quote or line break gets the field quoted, and a
 * leading formula character, tab or carriage return gets an apostrophe.
 */
#include "text/csv_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(CsvField, QuotingAndFormulaGuard) {
  struct Case {
    std::string text;
    std::string field;
  };
  // Where both rules apply, the apostrophe goes inside the quotes; a comma alone needs neither.
  const Case cases[] = {
      {"", ""},
      {"Plain name, with comma", "Plain name, with comma"},
      {"a;b", "\"a;b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"=1+1", "'=1+1"},
      {"+31 20", "'+31 20"},
      {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"=HYPERLINK(\"x\";1)", "\"'=HYPERLINK(\"\"x\"\";1)\""},
      {"a=b", "a=b"},
      {"Één", "Één"},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace korvane
