// The game executable. For now it boots the engine headless and steps one frame.
#include <cstdio>

#include "engine/engine.h"

int main() {
  engine::Engine e;
  e.Step(1.0f / 60.0f);
  std::printf("orbalt: engine up (frame %llu)\n", static_cast<unsigned long long>(e.time().frameCount()));
  return 0;
}
