// The one seedable random source: integer draws in [min, max), float draws in [min, max].
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(uint32_t seed) = 0;
  // min when max <= min.
  virtual int Range(int min, int max) = 0;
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
