/*
 * Pins down the text that TextFormat produces for numbers and for composite strings. Number takes
 * a value and a pattern, either a custom one built from 0 and # or a standard letter with an
 * optional precision; Format and AppendFormat apply such patterns to indexed items inside a longer
 * text. The cases concentrate on rounding, lost signs, the switch to exponents, integer widths and
 * malformed input. The last test changes the process-wide locale and has to put it back for
 * whatever runs after it.
 */
#include "core/TextFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <cmath>
#include <limits>

namespace {

struct DoubleCase {
  double value;
  const char* format;
  const char* want;
};

// A 0 forces a digit while # drops insignificant zeros, so 0.4 with "#,#" gives an empty text and
// 0.5 with "#,#.##" gives ".5" without a leading zero. Rounding works on decimal digits: 2.675 is
// stored slightly below that value, yet must give 2.68. A negative that rounds to zero loses its
// sign. Whole digits fill placeholders from the right, so 1234567 in "(###) ####" splits into 123
// and 4567.
TEST(TextFormatTest, CustomPatternsOnDoubles) {
  const DoubleCase cases[] = {
      // "0.##": at most two decimals, no group marks.
      {12.5, "0.##", "12.5"},
      {999.999, "0.##", "1000"},
      {999.5, "0.##", "999.5"},
      {-3.14159, "0.##", "-3.14"},
      {0.004, "0.##", "0"},
      {-0.004, "0.##", "0"},
      {0.005, "0.##", "0.01"},
      {2.675, "0.00", "2.68"},  // half away from zero on the decimal digits
      {1.005, "0.00", "1.01"},
      {3, "0.00", "3.00"},
      // "0": whole number, halves away from zero.
      {1234.5, "0", "1235"},
      {-1234.5, "0", "-1235"},
      {0.4, "0", "0"},
      {123456789012.0, "0", "123456789012"},
      // Group marks.
      {12345, "#,#", "12,345"},
      {-1234, "#,#", "-1,234"},
      {999, "#,#", "999"},
      {1234567890, "#,#", "1,234,567,890"},
      {0.4, "#,#", ""},
      {1234.5, "#,#.##", "1,234.5"},
      {2.0, "#,#.##", "2"},
      {0.5, "#,#.##", ".5"},
      {1234.5678, "#,#.###", "1,234.568"},
      {5, "#,##0.00", "5.00"},
      {5, "0,000", "0,005"},
      // Zero padding of integers.
      {5, "00", "05"},
      {-5, "00", "-05"},
      {123, "00", "123"},
      {7, "0000", "0007"},
      // Literals, quotes and escapes.
      {5, "x0y", "x5y"},
      {5, "'#'0", "#5"},
      {5, "\\#0", "#5"},
      {1234567, "(###) ####", "(123) 4567"},
      {12.5, ".##", "12.5"},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(TextFormat::Number(c.value, c.format), c.want) << c.value << " " << c.format;
}

TEST(TextFormatTest, FloatsRoundOnSevenDigitsFirst) {
  EXPECT_EQ(TextFormat::Number(0.5f, "#,#.##"), ".5");
  EXPECT_EQ(TextFormat::Number(1234.5f, "#,#.##"), "1,234.5");
  // 0.1f + 0.2f is 0.30000001192...; seven digits give 0.3.
  EXPECT_EQ(TextFormat::Number(0.1f + 0.2f, "0.#########"), "0.3");
  // Seven digits of 12345678 are 1234568, and the eighth place is filled with a zero, hence
  // 12,345,680.
  EXPECT_EQ(TextFormat::Number(12345678.0f, "#,#"), "12,345,680");
  EXPECT_EQ(TextFormat::Number(1.1f), "1.1");
  EXPECT_EQ(TextFormat::Number(0.1f), "0.1");
  EXPECT_EQ(TextFormat::Number(3.0f), "3");
  // Eight whole digits are more than the seven a float keeps, so the general form turns to an
  // exponent, written with a sign and at least two digits.
  EXPECT_EQ(TextFormat::Number(12345678.0f), "1.234568E+07");
}

// The precision also sets where exponents begin: G5 keeps 1234.6 plain, since four whole digits
// fit in five, while 123456 under G3 has six and becomes 1.23E+05. Without a precision a double
// gets 15 digits, which hides the binary error in 0.1 + 0.2.
TEST(TextFormatTest, GeneralFormOfDoubles) {
  const DoubleCase cases[] = {
      {1234567, "G", "1234567"},
      {0.1 + 0.2, "G", "0.3"},  // 15 significant digits
      {1.0 / 3, "G", "0.333333333333333"},
      {-2.5, "G", "-2.5"},
      {123456789012345, "G", "123456789012345"},
      // Exponent boundary: at 15 and more, and below -5.
      {1e15, "G", "1E+15"},
      {999999999999999.0, "G", "999999999999999"},
      {9999999999999999.0, "G", "1E+16"},
      {1.5e20, "G", "1.5E+20"},
      {0.00001, "G", "0.00001"},
      {0.0000123, "G", "0.0000123"},
      {0.000001, "G", "1E-06"},
      {-1.25e-7, "G", "-1.25E-07"},
      {1e100, "G", "1E+100"},
      {42, "", "42"},
      {1234.5678, "G5", "1234.6"},
      {123456, "G3", "1.23E+05"},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(TextFormat::Number(c.value, c.format), c.want) << c.value << " " << c.format;
  EXPECT_EQ(TextFormat::Number(std::numeric_limits<double>::quiet_NaN()), "NaN");
  // Infinity and NaN are written as words, whatever the pattern says.
  EXPECT_EQ(TextFormat::Number(-std::numeric_limits<double>::infinity(), "0.##"), "-Infinity");
  EXPECT_EQ(TextFormat::Number(0.0), "0");
  EXPECT_EQ(TextFormat::Number(-0.0), "0");
}

TEST(TextFormatTest, StandardFormats) {
  EXPECT_EQ(TextFormat::Number(1234.567, "F2"), "1234.57");
  EXPECT_EQ(TextFormat::Number(1234.567, "N1"), "1,234.6");
  EXPECT_EQ(TextFormat::Number(-0.001, "F2"), "0.00");
  EXPECT_EQ(TextFormat::Number(0.5, "F0"), "1");
  EXPECT_EQ(TextFormat::Number(42, "D5"), "00042");
  // The minus sign is not counted among the five digits.
  EXPECT_EQ(TextFormat::Number(-42, "D5"), "-00042");
  EXPECT_EQ(TextFormat::Number(255, "X"), "FF");
  EXPECT_EQ(TextFormat::Number(255, "x4"), "00ff");
  // The argument's type sets the width of a negative hex value: eight digits for a 32-bit int,
  // sixteen for int64_t.
  EXPECT_EQ(TextFormat::Number(-1, "X"), "FFFFFFFF");
  EXPECT_EQ(TextFormat::Number(int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(TextFormat::Number(uint8_t{10}, "X"), "A");
  EXPECT_EQ(TextFormat::Number(1234567, "#,#"), "1,234,567");
  // The magnitude of this value does not fit in int64_t, so a plain negation before formatting
  // would overflow.
  EXPECT_EQ(TextFormat::Number(std::numeric_limits<int64_t>::min(), "#,#"), "-9,223,372,036,854,775,808");
  EXPECT_EQ(TextFormat::Number(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(TextFormat::Number(12, "0000"), "0012");
  EXPECT_EQ(TextFormat::Number(0, "#,#"), "");
}

TEST(TextFormatTest, CompositeFormats) {
  EXPECT_EQ(TextFormat::Format("{0} and {1:0.##}", "gold", 2.345), "gold and 2.35");
  EXPECT_EQ(TextFormat::Format("{1}{0}", 1, 2), "21");
  EXPECT_EQ(TextFormat::Format("{0:00}:{1:00}", 9, 7), "09:07");
  EXPECT_EQ(TextFormat::Format("[{0,4}][{0,-4}]", 7), "[   7][7   ]");
  // The doubled braces turn into literal ones, and the remaining {0} in the middle is the item.
  EXPECT_EQ(TextFormat::Format("{{{0}}}", 5), "{5}");
  EXPECT_EQ(TextFormat::Format("{0} {1} {2}", true, 'x', 2.5f), "True x 2.5");
  EXPECT_EQ(TextFormat::Format("{0:X}{1:X}{2:X}", 0, 10, 255), "0AFF");
  // Malformed items and missing values stay as written.
  EXPECT_EQ(TextFormat::Format("{2} {x} {0", 1), "{2} {x} {0");
  EXPECT_EQ(TextFormat::Format("plain"), "plain");
  std::string out = "keep:";
  // Appends after the text already in out instead of replacing it.
  TextFormat::AppendFormat(out, "{0}%", 50);
  EXPECT_EQ(out, "keep:50%");
}

TEST(TextFormatTest, AlignmentPadsToTheBuilderCapacityAtMost) {
  const size_t cap = TextFormat::kBuilderCapacity;
  struct Case {
    const char* format;
    bool padLeft;
  };
  // Widths at the edges of int: -2147483648 has no positive int counterpart, so taking its
  // absolute value as an int would overflow. Each width here is cut to the capacity.
  const Case cases[] = {{"{0,2147483647}", true}, {"{0,-2147483647}", false}, {"{0,-2147483648}", false},
                        {"{0,1025}", true}, {"{0,-100000}", false}};
  for (const Case& c : cases) {
    std::string s = TextFormat::Format(c.format, 7);
    // Asserted, not expected, because back and front below are undefined on an empty string.
    ASSERT_EQ(s.size(), cap) << c.format;
    EXPECT_EQ(c.padLeft ? s.back() : s.front(), '7') << c.format;
  }
  EXPECT_EQ(TextFormat::Format("{0,1024}", 7).size(), cap);
  EXPECT_EQ(TextFormat::Format("{0,-1023}", 7).size(), 1023u);
}

// A comma-decimal number punctuation, as some locales have.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character value 3 means groups of three digits, not the digit '3'.
  std::string do_grouping() const override { return "\3"; }
};

TEST(TextFormatTest, IndependentOfTheMachineLocale) {
  // The new locale owns the facet and deletes it with its last reference, so no delete belongs
  // here.
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // Copied into a string because later setlocale calls may overwrite the buffer behind the
  // returned pointer.
  std::string savedC = std::setlocale(LC_ALL, nullptr);
  // Also the C library's locale, when the machine has a comma-decimal one installed.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  // These stay EXPECT checks: a failing ASSERT would leave the test before both locales are
  // restored.
  EXPECT_EQ(TextFormat::Number(1234.5, "#,#.##"), "1,234.5");
  EXPECT_EQ(TextFormat::Number(0.5), "0.5");
  EXPECT_EQ(TextFormat::Format("{0:0.00}", 2.5f), "2.50");
  std::setlocale(LC_ALL, savedC.c_str());
  std::locale::global(saved);
}

}  // namespace
