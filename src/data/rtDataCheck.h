// What the game's code relies on in the main table file, checked once after it loads: every tuning
// constant present, the lists that code indexes long enough, stage wave-time lists covering their groups, and
// the links that code follows resolved. A failed check names the row or key; the load then fails instead
// of the game crashing later on a missing row or an empty list.
#pragma once

#include <span>
#include <string>
#include <string_view>

class rtDataMethod;

class rtDataCheck {
 public:
  // The 67 tuning keys the game reads.
  static std::span<const std::string_view> TuningKeys();
  // The first problem found, or the empty text when the data holds everything.
  static std::string Check(const rtDataMethod& method);
};
