// A random source that answers from a script, for tests that must know every draw.
//
//   #include "support/ScriptedRandom.h"
//   ScriptedRandom rnd;
//   rnd.Ints({3, 0}).Floats({0.25f});
//   engine::PlatformOptions o; o.random = &rnd; engine::Engine e(o);
//
// Each integer draw Range(min, max) takes the next scripted integer, each float draw the next scripted
// float. An integer draw with an empty range (max <= min), or a float draw with equal bounds, answers min
// without taking a value, as the engine's own source does; a float range may be written high-to-low. A scripted value outside the draw's range, or a draw after the script has run out,
// is a test failure (the draw then answers min). Every draw is recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "engine/random.h"

class ScriptedRandom final : public engine::Random {
 public:
  struct IntDraw {
    int min, max, result;
  };
  struct FloatDraw {
    float min, max, result;
  };

  ScriptedRandom& Ints(std::initializer_list<int> values) {
    m_ints.insert(m_ints.end(), values.begin(), values.end());
    return *this;
  }
  ScriptedRandom& Floats(std::initializer_list<float> values) {
    m_floats.insert(m_floats.end(), values.begin(), values.end());
    return *this;
  }

  void Seed(uint32_t) override {}

  int Range(int min, int max) override {
    int result = min;
    if (max > min) {
      if (m_ints.empty()) {
        ADD_FAILURE() << "ScriptedRandom: integer draw in [" << min << ", " << max << ") after the script ran out";
      } else {
        int v = m_ints.front();
        m_ints.pop_front();
        if (v < min || v >= max)
          ADD_FAILURE() << "ScriptedRandom: scripted " << v << " outside [" << min << ", " << max << ")";
        else
          result = v;
      }
    }
    m_intDraws.push_back({min, max, result});
    return result;
  }

  float Range(float min, float max) override {
    float result = min;
    if (max != min) {  // either order
      const float lo = max > min ? min : max, hi = max > min ? max : min;
      if (m_floats.empty()) {
        ADD_FAILURE() << "ScriptedRandom: float draw in [" << lo << ", " << hi << "] after the script ran out";
      } else {
        float v = m_floats.front();
        m_floats.pop_front();
        if (v < lo || v > hi)
          ADD_FAILURE() << "ScriptedRandom: scripted " << v << " outside [" << lo << ", " << hi << "]";
        else
          result = v;
      }
    }
    m_floatDraws.push_back({min, max, result});
    return result;
  }

  const std::vector<IntDraw>& intDraws() const { return m_intDraws; }
  const std::vector<FloatDraw>& floatDraws() const { return m_floatDraws; }
  size_t intsLeft() const { return m_ints.size(); }
  size_t floatsLeft() const { return m_floats.size(); }

 private:
  std::deque<int> m_ints;
  std::deque<float> m_floats;
  std::vector<IntDraw> m_intDraws;
  std::vector<FloatDraw> m_floatDraws;
};
