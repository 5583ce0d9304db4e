/*
 * Pins down how euro amounts become text and how typed text becomes an amount. Tables pair each
 * input with its exact expected result, and one loop checks all rows. The two directions are not
 * inverses: 1500.0 is displayed as "€ 1.500", while "1.500" reads as 1.5.
 */
#include "text/money_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace korvane {
namespace {

TEST(FormatCost, RoundsGroupsAndSigns) {
  struct Case {
    double amount;
    std::string text;
  };
  // Rounding to cents comes before the choice of sign and decimals: 999.999 becomes 1000.00 and
  // loses its ",00", and -0.001 becomes zero and loses its minus.
  const Case cases[] = {
      {0.0, "€ 0"},
      {-0.0, "€ 0"},
      {999.999, "€ 1.000"},
      {1000000.0, "€ 1.000.000"},
      {12.3, "€ 12,30"},
      {1500.0, "€ 1.500"},
      {1234.5, "€ 1.234,50"},
      {-1234.5, "€ -1.234,50"},
      {-0.5, "€ -0,50"},
      {-0.001, "€ 0"},
      {0.005, "€ 0,01"},     // halves away from zero
      {-0.005, "€ -0,01"},
      {123.0, "€ 123"},
      {1234.0, "€ 1.234"},
      {123456.07, "€ 123.456,07"},
      {std::numeric_limits<double>::quiet_NaN(), "€ 0"},
      // Clamped to the 64-bit range of cents, the most negative value with its full magnitude.
      {std::numeric_limits<double>::infinity(), "€ 92.233.720.368.547.758,07"},
      {1e300, "€ 92.233.720.368.547.758,07"},
      {-std::numeric_limits<double>::infinity(), "€ -92.233.720.368.547.758,08"},
      {-1e19, "€ -92.233.720.368.547.758,08"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_cost(c.amount), c.text) << c.amount;
}

TEST(CostDecimalText, ShortestRoundTripWithComma) {
  EXPECT_EQ(cost_decimal_text(1500.0), "1500");
  EXPECT_EQ(cost_decimal_text(1234.5), "1234,5");
  EXPECT_EQ(cost_decimal_text(0.1), "0,1");
  EXPECT_EQ(cost_decimal_text(-80.0), "-80");
  // Large and small values are written out in full, without an exponent, grouping or currency
  // sign.
  EXPECT_EQ(cost_decimal_text(1e21), "1000000000000000000000");
  EXPECT_EQ(cost_decimal_text(0.0001), "0,0001");
}

TEST(ParseAmount, DutchAndEnglishNotation) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  const std::string huge(400, '9');
  // About 1e-401, below the smallest positive double (about 4.9e-324), so it underflows.
  const std::string tiny = "0," + std::string(400, '0') + "1";
  // A lone dot is a decimal point, but dots before a comma only group digits: "€ 2.500,00" is
  // 2500.
  const Case cases[] = {
      {"€ 1.234,56", 1234.56},
      {"1,5", 1.5},
      {"1.500", 1.5},
      {"12 345", 12345.0},
      {"-80", -80.0},
      {"€ 2.500,00", 2500.0},
      {"1.234.567,8", 1234567.8},
      {",5", 0.5},
      {"5,", 5.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"EUR 10 per jaar", 10.0},
      {"1-2", std::nullopt},
      {"--1", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"onbekend", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {",", std::nullopt},
      {"€", std::nullopt},
      // Too large for a 64-bit float: nothing rather than infinity.
      {huge, std::nullopt},
      {"-" + huge, std::nullopt},
      {huge + ",5", std::nullopt},
      // Too small: zero.
      {tiny, 0.0},
  };
  for (const Case& c : cases) {
    const std::optional<double> value = parse_amount(c.text);
    // Compares exactly, without a tolerance, and an empty optional never equals 0.0, so unreadable
    // text stays distinct from zero.
    EXPECT_EQ(value, c.value) << c.text;
  }
  // Every amount that reads is finite.
  EXPECT_TRUE(std::isfinite(*parse_amount(std::string(308, '9'))));
}

}  // namespace
}  // namespace korvane
