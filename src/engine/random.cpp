#include "engine/random.h"

#include <algorithm>

namespace engine {

int DefaultRandom::Range(int min, int max) {
  if (max <= min) return min;
  // Widen so max - 1 - min cannot overflow.
  std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
  return static_cast<int>(d(m_gen));
}

float DefaultRandom::Range(float min, float max) {
  if (!(max > min) && !(max < min)) return min;  // equal bounds, or a NaN
  // 24 random bits give every float step of [0, 1] with both ends reachable.
  uint32_t bits = m_gen() >> 8;
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  float v = min + (max - min) * t;
  // Rounding must not step past the far bound, whichever way the range is written.
  return max > min ? std::min(v, max) : std::max(v, max);
}

}  // namespace engine
