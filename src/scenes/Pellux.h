// The studio-logo intros of the first scene: the logo animation plays, a start button appears, and a tap
// leads to the title. Ferrin is a second intro of the same kind.
#pragma once

#include "engine/animation.h"
#include "engine/engine.h"

class Pellux : public engine::Component {
 public:
  // Set by the scene.
  engine::SkeletonAnimation* m_aniPellux = nullptr;
  engine::GameObject* m_objStart = nullptr;

  void Awake() override;
  void Start() override;
  void OnClickStart();

 private:
  engine::Routine StartPellux();
  engine::Routine StartTitle();
};

class Ferrin : public engine::Component {
 public:
  engine::SkeletonAnimation* m_aniFerrin = nullptr;
  engine::GameObject* m_objStart = nullptr;

  void Awake() override;
  void Start() override;
  void OnClickStart();

 private:
  engine::Routine StartPellux();
  engine::Routine StartTitle();
};

// What both intros do at creation: the player state forgets any earlier login.
void ForgetLoadedPlayer();
