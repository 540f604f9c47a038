/*
 * Each intro runs as two coroutines: Start begins a timed reveal of the animation and then of the
 * button, and a tap begins the exit that loads the title scene. Awake hides both objects and
 * clears the loaded player before either coroutine runs.
 */
#include "scenes/Pellux.h"

#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"

void ForgetLoadedPlayer() {
  // The first access to the player state in a run: this creates it.
  if (PlayerGameInfo* p = PlayerGameInfo::Instance()) {
    p->m_bLoaded = false;
    p->m_GameData.reset();
  }
}

void Pellux::Awake() {
  PimTools::SetActive(m_aniPellux, false);
  PimTools::SetActive(m_objStart, false);
  ForgetLoadedPlayer();
}

void Pellux::Start() { StartCoroutine(StartPellux()); }

// Counted from Start, the animation appears after 1 s and the button after 2 s, whether or not
// "In" has ended by then.
engine::Routine Pellux::StartPellux() {
  co_await engine::WaitForSeconds(1.0f);
  PimTools::SetActive(m_aniPellux, true);
  if (m_aniPellux) {
    engine::AnimationState& state = m_aniPellux->state();
    state.ClearTrack(0);
    state.SetAnimation(0, "In", false);
    // Queued behind the one-shot "In" on the same track, so the figure keeps moving until the
    // player taps.
    state.AddAnimation(0, "Idle", true, 0);
  }
  co_await engine::WaitForSeconds(1.0f);
  PimTools::SetActive(m_objStart, true);
}

void Pellux::OnClickStart() { StartCoroutine(StartTitle()); }

engine::Routine Pellux::StartTitle() {
  // Hidden first, so that a second tap during the 2 s of "Out" cannot start another exit.
  PimTools::SetActive(m_objStart, false);
  if (m_aniPellux) m_aniPellux->state().SetAnimation(0, "Out", false);
  co_await engine::WaitForSeconds(2.0f);
  engine().LoadScene("Title");
}

void Ferrin::Awake() {
  PimTools::SetActive(m_aniFerrin, false);
  PimTools::SetActive(m_objStart, false);
  ForgetLoadedPlayer();
}

void Ferrin::Start() { StartCoroutine(StartPellux()); }

engine::Routine Ferrin::StartPellux() {
  co_await engine::WaitForSeconds(1.0f);
  PimTools::SetActive(m_aniFerrin, true);
  if (m_aniFerrin) {
    m_aniFerrin->state().ClearTrack(0);
    m_aniFerrin->state().SetAnimation(0, "animation", false);
  }
  co_await engine::WaitForSeconds(1.0f);
  PimTools::SetActive(m_objStart, true);
}

void Ferrin::OnClickStart() { StartCoroutine(StartTitle()); }

engine::Routine Ferrin::StartTitle() {
  PimTools::SetActive(m_objStart, false);
  co_await engine::NextFrame();
  engine().LoadScene("Title");
}
