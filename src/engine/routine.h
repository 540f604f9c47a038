// Step-wise routines: C++20 coroutines owned by a component and resumed by the engine once per frame.
//
//   engine::Routine Blink(Label* l) {            // a member function or free function; avoid capturing
//     co_await engine::WaitForSeconds(1.0f);     // lambdas, whose captures die with the lambda object
//     co_await engine::NextFrame();
//     co_await engine::WaitUntil([&l] { return l->alpha <= 0; });
//     co_await Other();                          // runs Other at once; continues when it has finished
//   }
//   StartCoroutine(Blink(label));                // runs the body at once up to its first suspension
//
// Every wait suspends until at least the next frame. WaitForSeconds counts scaled time and resumes on the
// first frame whose time is at least the wait past the time of the suspension; WaitForSecondsRealtime
// counts unscaled time. A routine ends when its body returns, when it is stopped, or when its component's
// object is deactivated or destroyed.
//
// g++ 12 destroys a lambda written inside a co_await expression twice, so such a lambda captures by
// reference (or `this`) only; one that must own copies is stored in a named awaitable first:
//   engine::WaitUntil closed([ref] { return !ref; });
//   co_await closed;
// tests/engine/coawait_lambda_test.cpp checks the sources for this.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(m_handle); }
  Handle handle() const { return m_handle; }

  // Awaiting a routine from another runs it at once inside the same owner.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && noexcept { return Awaiter{m_handle}; }

 private:
  void Reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  Handle m_handle;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, Until };

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Waits while the predicate holds.
inline WaitUntil WaitWhile(std::function<bool()> p) {
  return WaitUntil([p = std::move(p)] { return !p(); });
}

class Component;

// Names a started routine so that it can be stopped; stale handles do nothing.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Scheduler record of one started routine (internal to the engine).
struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine root;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double until = 0;
  uint64_t suspendFrame = 0;
  std::function<bool()> predicate;
  bool finished = false;
  bool stopped = false;
  bool running = false;
};

}  // namespace engine
