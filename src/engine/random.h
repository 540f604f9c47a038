// The one seedable random source: integer draws in [min, max), float draws in [min, max]. A float range
// may be written high-to-low (the design data writes some): the draw still lies between its two bounds.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(uint32_t seed) = 0;
  // min when max <= min (an empty range).
  virtual int Range(int min, int max) = 0;
  // Both ends included, in either order; min when they are equal.
  virtual float Range(float min, float max) = 0;
  // A float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
};

class DefaultRandom final : public Random {
 public:
  explicit DefaultRandom(uint32_t seed = 5489u) : m_gen(seed) {}
  void Seed(uint32_t seed) override { m_gen.seed(seed); }
  int Range(int min, int max) override;
  float Range(float min, float max) override;

 private:
  std::mt19937 m_gen;
};

}  // namespace engine
