// Rewarded-video advertising: initialise, load a video for an ad unit, ask whether one is loaded, show it.
// The client reports through eight events, which may run on a thread of its own.
//
// LocalAds stands in for a phone platform's client: it "loads" and "plays" a video with configurable delays
// and outcomes, measured on the engine's clock, and fires the events from its own thread. It runs in step
// with the engine: the events that are due are fired during the platform poll at the start of a frame, and
// the poll returns once their handlers have run, so a test sees the same order on every run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class Clock;
class Log;
class Settings;

struct AdsEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> started;
  std::function<void(const std::string& type, double amount)> rewarded;
  std::function<void()> closed;
  std::function<void()> leftApplication;
  std::function<void()> completed;
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void Initialize(std::string_view appId) = 0;
  // Replaces the handlers. Waits for a handler that is running; once it returns the old handlers never run
  // again. Handlers must not call back into SetEvents.
  virtual void SetEvents(AdsEvents events) = 0;
  virtual void LoadAd(std::string_view adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows the loaded video (which is then used up); nothing without one.
  virtual void Show() = 0;
  // Called by the engine at the start of each frame.
  virtual void Poll() = 0;
};

class LocalAds final : public Ads {
 public:
  enum class Event { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication, Completed };
  enum class LoadOutcome { Loaded, Failed, NoAnswer };
  // Rewarded: opening and started at once, completed and rewarded when the video ends, closed after the
  // close delay. Closed: opening, started, and closed after the close delay (no reward). LeftApplication:
  // opening, started, then leaving-application and closed after the close delay. Failed: opening, started, and
  // after the close delay "failed to load" (the video could not be played), with no close.
  enum class ShowOutcome { Rewarded, Closed, LeftApplication, Failed };

  // Defaults from the settings "ads_load_delay", "ads_load_fails", "ads_video_seconds", "ads_close_delay"
  // and "ads_video_outcome" ("rewarded", "closed", "left" or "failed").
  LocalAds(const Settings& settings, const Clock& clock, Log* log = nullptr);
  ~LocalAds() override;  // stops and joins the event thread

  void Initialize(std::string_view appId) override;
  void SetEvents(AdsEvents events) override;
  void LoadAd(std::string_view adUnitId) override;
  bool IsLoaded() const override;
  void Show() override;
  void Poll() override;

  // Test controls; they apply to loads and showings started afterwards.
  void SetLoadOutcome(LoadOutcome o) { m_loadOutcome = o; }
  void SetLoadDelay(double seconds) { m_loadDelay = seconds; }
  void SetShowOutcome(ShowOutcome o) { m_showOutcome = o; }
  void SetVideoLength(double seconds) { m_videoSeconds = seconds; }
  void SetCloseDelay(double seconds) { m_closeDelay = seconds; }
  // Fires one event from the event thread now, outside any schedule, and returns once its handler has run.
  void Fire(Event e, std::string message = {});

  // What happened, for tests.
  bool initialized() const { return m_initialized; }
  const std::string& appId() const { return m_appId; }
  const std::string& lastAdUnitId() const { return m_unitId; }
  int loadRequests() const { return m_loadRequests; }
  int showCount() const { return m_shows; }
  size_t scheduledCount() const { return m_schedule.size(); }
  // Events fired so far, in order.
  std::vector<Event> firedEvents() const;
  // The thread the handlers run on.
  std::thread::id eventThreadId() const { return m_thread.get_id(); }

 private:
  struct Item {
    double due;
    Event event;
    std::string message;
  };
  void Schedule(double delay, Event e, std::string message = {});
  void RunBatch(std::vector<Item>& batch);  // hands the batch to the thread and waits for it
  void ThreadMain();
  void Dispatch(const Item& item);

  const Clock& m_clock;
  Log* m_log;
  LoadOutcome m_loadOutcome;
  ShowOutcome m_showOutcome;
  double m_loadDelay, m_videoSeconds, m_closeDelay;
  std::string m_appId, m_unitId;
  bool m_initialized = false;
  int m_loadRequests = 0, m_shows = 0;
  std::vector<Item> m_schedule;  // main thread only
  std::vector<Item> m_batch;     // main thread only (reused)

  mutable std::mutex m_mutex;    // guards the hand-over, m_loaded and m_fired
  std::condition_variable m_cv;
  std::vector<Item>* m_work = nullptr;  // the batch handed over, null when the thread is idle
  bool m_stop = false;
  bool m_loaded = false;
  std::vector<Event> m_fired;
  std::mutex m_handlerMutex;     // held while a handler runs and while the handlers are replaced
  AdsEvents m_events;
  std::thread m_thread;          // last: starts once everything above exists
};

}  // namespace engine
