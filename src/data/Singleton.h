// The table library's base for plain single objects (not scene objects): one T per process, made with T's
// default constructor on first request under a lock of its own.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

template <class T>
class Singleton {
 public:
  static T& Instance() {
    T* p = s_instance.load(std::memory_order_acquire);
    if (!p) {
      std::lock_guard lock(s_syncRoot);
      p = s_instance.load(std::memory_order_relaxed);
      if (!p) {
        s_owner = std::make_unique<T>();  // a throwing constructor stores nothing
        p = s_owner.get();
        s_instance.store(p, std::memory_order_release);
      }
    }
    return *p;
  }

 protected:
  Singleton() = default;

 private:
  static inline std::atomic<T*> s_instance{nullptr};
  static inline std::unique_ptr<T> s_owner;
  static inline std::mutex s_syncRoot;
};
