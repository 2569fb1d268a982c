// The shortest positional decimal text of 64- and 32-bit values.
#include "base/number_text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace vantelor {
namespace {

TEST(NumberText, ShortestRoundTripWithoutExponent) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{0.0, "0"}, Case{1920.0, "1920"}, Case{-2.5, "-2.5"}, Case{0.1, "0.1"},
                        Case{1.0 / 3, "0.3333333333333333"}, Case{1e21, "1000000000000000000000"},
                        Case{1e-7, "0.0000001"}, Case{123456.789, "123456.789"}}) {
    const auto text = shortest_decimal(c.value);
    ASSERT_TRUE(text.ok()) << c.text;
    EXPECT_EQ(*text, c.text);
    EXPECT_EQ(std::stod(*text), c.value) << c.text;
  }
  // The extremes still fit and read back exactly.
  for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
    const auto text = shortest_decimal(v);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text->find('e'), std::string::npos);
    EXPECT_EQ(std::strtod(text->c_str(), nullptr), v);  // stod refuses subnormals
  }
}

TEST(NumberText, FloatsUseTheirOwnShortestDigits) {
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : {Case{1.62f, "1.62"}, Case{0.1f, "0.1"}, Case{1920.0f, "1920"}, Case{16777216.0f, "16777216"},
                        Case{1e-10f, "0.0000000001"}, Case{-0.125f, "-0.125"}}) {
    const auto text = shortest_decimal(c.value);
    ASSERT_TRUE(text.ok()) << c.text;
    EXPECT_EQ(*text, c.text);
    EXPECT_EQ(std::stof(*text), c.value) << c.text;
  }
  // Carried in a JSON number, a float prints as itself.
  EXPECT_EQ(nlohmann::json(float_as_shortest_double(1.62f)).dump(), "1.62");
  EXPECT_EQ(nlohmann::json(float_as_shortest_double(1.325f)).dump(), "1.325");
  EXPECT_EQ(static_cast<float>(float_as_shortest_double(1.325f)), 1.325f);
}

TEST(NumberText, RefusesValuesThatAreNotNumbers) {
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    const auto text = shortest_decimal(v);
    EXPECT_FALSE(text.ok());
    EXPECT_EQ(text.error(), "Cannot format a non-finite number");
    EXPECT_FALSE(shortest_decimal(static_cast<float>(v)).ok());
  }
  EXPECT_TRUE(std::isnan(float_as_shortest_double(std::nanf(""))));
}

}  // namespace
}  // namespace vantelor
