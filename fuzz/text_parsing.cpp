// Number texts, bracketed lists and composite formats from the design data: any input is read without
// crashing, and what the parsers accept writes back to the same value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Extentions.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  Extentions::ToInt(text);
  Extentions::ToLong(text);
  Extentions::ToULong(text);
  Extentions::ToBool(text);
  double d = Extentions::ToDouble(text);
  float f = Extentions::ToFloat(text);
  TremicFunction::ParsingBracketSplitToFloat(text, ':');
  TremicFunction::ParsingBracketSplitToInt(text, ':');
  TremicFunction::ParsingArrayString(text, ',');

  // The general forms read back to the value they were written from (to 15 and 7 digits).
  if (std::isfinite(d)) {
    double back = Extentions::ToDouble(TextFormat::Number(d, "G17"));
    if (back != d) std::abort();
  }
  if (std::isfinite(f) && f != 0) {
    float back = Extentions::ToFloat(TextFormat::Number(f, "G9"));
    if (back != f) std::abort();
  }

  // The text as a composite format and as a custom number pattern.
  TextFormat::Format(text, 1234.5, "word", -7, 0.25f);
  TextFormat::Number(d, text);
  TextFormat::Number(int64_t{-1234567}, text);
  TremicFunction::SettingLabelStringDefaultColor(text, engine::Color(1, 0, 0, 1));
  TremicFunction::IsValidEmail(text);
  return 0;
}
