/*
 * Links the coroutine frames of one started routine through a shared RoutineState. Awaiting a
 * child passes the state down and makes the child the leaf; a child that finishes makes its parent
 * the leaf again and resumes it directly. The wait awaitables tell the engine, through the state's
 * owner, what that routine is waiting for.
 */
#include "engine/routine.h"

#include <exception>

#include "engine/engine.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  RoutineState* s = p.state;
  // After an exception the state is already finished, so the parent is not resumed and control
  // goes back to whoever resumed the routine.
  if (p.continuation && s && !s->finished) {
    s->leaf = p.continuation;
    return p.continuation;
  }
  if (s) s->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  // The whole routine ends, the routines that awaited this one included.
  if (state) {
    state->finished = true;
    if (state->owner) state->owner->engine().log().Error("routine ended by an exception: " + what);
  } else if (Engine* e = Engine::Current()) {
    e->log().Error("routine ended by an exception: " + what);
  }
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  promise_type& c = child.promise();
  c.state = parent.promise().state;
  c.continuation = parent;
  if (c.state) c.state->leaf = child;
  return child;
}

namespace {
void SetWait(Routine::Handle h, WaitKind kind, double param) {
  RoutineState* s = h.promise().state;
  if (s && s->owner) s->owner->engine().OnWaitSet(*s, kind, param);
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::NextFrame, 0); }
void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::Seconds, seconds); }
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  SetWait(h, WaitKind::SecondsRealtime, seconds);
}
void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  RoutineState* s = h.promise().state;
  if (!s) return;
  // Moved out of the awaitable before the engine hears of the wait, so the predicate is in place
  // by then.
  s->predicate = std::move(predicate);
  SetWait(h, WaitKind::Until, 0);
}

}  // namespace engine
