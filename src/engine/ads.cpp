/*
 * Plays out ad loads and showings as timed events. LoadAd and Show only append items to
 * m_schedule; Poll takes out those that are due and hands them to the event thread, blocking until
 * their handlers have run. m_mutex covers that hand-over and the loaded flag, while a separate
 * mutex covers the handlers.
 */
#include "engine/ads.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace engine {

namespace {

LocalAds::ShowOutcome ShowOutcomeNamed(const std::string& name) {
  if (name == "closed") return LocalAds::ShowOutcome::Closed;
  if (name == "left") return LocalAds::ShowOutcome::LeftApplication;
  if (name == "failed") return LocalAds::ShowOutcome::Failed;
  // An empty or unknown name counts as rewarded.
  return LocalAds::ShowOutcome::Rewarded;
}

}  // namespace

LocalAds::LocalAds(const Settings& settings, const Clock& clock, Log* log)
    : m_clock(clock),
      m_log(log),
      m_loadOutcome(settings.GetBool("ads_load_fails", false) ? LoadOutcome::Failed : LoadOutcome::Loaded),
      m_showOutcome(ShowOutcomeNamed(settings.Get("ads_video_outcome"))),
      m_loadDelay(std::max(0.0, settings.GetDouble("ads_load_delay", 1))),
      m_videoSeconds(std::max(0.0, settings.GetDouble("ads_video_seconds", 5))),
      m_closeDelay(std::max(0.0, settings.GetDouble("ads_close_delay", 1))),
      m_thread([this] { ThreadMain(); }) {}

// A batch already handed over is finished before the thread ends; items still in m_schedule are
// dropped.
LocalAds::~LocalAds() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_cv.notify_all();
  m_thread.join();
}

void LocalAds::Initialize(std::string_view appId) {
  m_appId = appId;
  m_initialized = true;
}

void LocalAds::SetEvents(AdsEvents events) {
  std::lock_guard lock(m_handlerMutex);
  m_events = std::move(events);
}

void LocalAds::Schedule(double delay, Event e, std::string message) {
  // Stores an absolute time: a delay of 1 at clock 10 is due at 11 and fires in the first Poll
  // from then on.
  m_schedule.push_back({m_clock.MonotonicSeconds() + delay, e, std::move(message)});
}

void LocalAds::LoadAd(std::string_view adUnitId) {
  m_unitId = adUnitId;
  ++m_loadRequests;
  switch (m_loadOutcome) {
    case LoadOutcome::Loaded: Schedule(m_loadDelay, Event::Loaded); break;
    case LoadOutcome::Failed: Schedule(m_loadDelay, Event::FailedToLoad, "No fill"); break;
    case LoadOutcome::NoAnswer: break;
  }
}

bool LocalAds::IsLoaded() const {
  std::lock_guard lock(m_mutex);
  return m_loaded;
}

void LocalAds::Show() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_loaded) {
      if (m_log) m_log->Warning("[Ads] show asked without a loaded video");
      return;
    }
    // Uses the video up at once, so a second Show before another load only warns.
    m_loaded = false;
  }
  ++m_shows;
  Schedule(0, Event::Opening);
  Schedule(0, Event::Started);
  switch (m_showOutcome) {
    case ShowOutcome::Rewarded:
      // With a 5 second video and a close delay of 1, completed and rewarded are due at 5 and
      // closed at 6.
      Schedule(m_videoSeconds, Event::Completed);
      Schedule(m_videoSeconds, Event::Rewarded);
      Schedule(m_videoSeconds + m_closeDelay, Event::Closed);
      break;
    case ShowOutcome::Closed: Schedule(m_closeDelay, Event::Closed); break;
    case ShowOutcome::LeftApplication:
      Schedule(m_closeDelay, Event::LeftApplication);
      Schedule(m_closeDelay, Event::Closed);
      break;
    case ShowOutcome::Failed: Schedule(m_closeDelay, Event::FailedToLoad, "The video could not be played"); break;
  }
}

void LocalAds::Poll() {
  if (m_schedule.empty()) return;
  double now = m_clock.MonotonicSeconds();
  m_batch.clear();
  // Items not yet due move to the front. At now = 5, due times 3, 7, 5 leave 7 scheduled and put 3
  // and 5 in the batch.
  auto split = std::stable_partition(m_schedule.begin(), m_schedule.end(), [now](const Item& i) { return i.due > now; });
  std::move(split, m_schedule.end(), std::back_inserter(m_batch));
  m_schedule.erase(split, m_schedule.end());
  if (m_batch.empty()) return;
  // Items are stored in the order of scheduling, not of due time. The stable sort keeps that order
  // for equal times, so opening still precedes started.
  std::stable_sort(m_batch.begin(), m_batch.end(), [](const Item& a, const Item& b) { return a.due < b.due; });
  RunBatch(m_batch);
}

void LocalAds::Fire(Event e, std::string message) {
  std::vector<Item> one{{0, e, std::move(message)}};
  RunBatch(one);
}

std::vector<LocalAds::Event> LocalAds::firedEvents() const {
  std::lock_guard lock(m_mutex);
  return m_fired;
}

// Must not be called from a handler: the event thread would wait for itself. The batch is passed
// by pointer, which holds because the caller stays here until m_work is null again.
void LocalAds::RunBatch(std::vector<Item>& batch) {
  std::unique_lock lock(m_mutex);
  m_work = &batch;
  m_cv.notify_all();
  m_cv.wait(lock, [this] { return m_work == nullptr; });
}

void LocalAds::ThreadMain() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_cv.wait(lock, [this] { return m_stop || m_work != nullptr; });
    // Work is looked at before the stop flag, so a pending batch still runs.
    if (m_work == nullptr) return;  // stopping with nothing handed over
    std::vector<Item>& work = *m_work;
    for (const Item& item : work) {
      // Set before the handler runs, so IsLoaded() is already true inside the loaded handler.
      if (item.event == Event::Loaded) m_loaded = true;
      m_fired.push_back(item.event);
      // Released so that a handler can call IsLoaded(), which takes this mutex. m_work stays set,
      // so the caller keeps waiting.
      lock.unlock();
      Dispatch(item);
      lock.lock();
    }
    m_work = nullptr;
    m_cv.notify_all();
  }
}

void LocalAds::Dispatch(const Item& item) {
  // Makes SetEvents wait for a running handler. Handlers left unset are skipped.
  std::lock_guard lock(m_handlerMutex);
  const AdsEvents& h = m_events;
  switch (item.event) {
    case Event::Loaded: if (h.loaded) h.loaded(); break;
    case Event::FailedToLoad: if (h.failedToLoad) h.failedToLoad(item.message); break;
    case Event::Opening: if (h.opening) h.opening(); break;
    case Event::Started: if (h.started) h.started(); break;
    case Event::Rewarded: if (h.rewarded) h.rewarded("Reward", 1); break;
    case Event::Closed: if (h.closed) h.closed(); break;
    case Event::LeftApplication: if (h.leftApplication) h.leftApplication(); break;
    case Event::Completed: if (h.completed) h.completed(); break;
  }
}

}  // namespace engine
