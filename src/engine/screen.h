// The display: pixel size, resolution requests and the sleep time-out.
#pragma once

#include <vector>

namespace engine {

struct Resolution {
  int width = 0, height = 0;
  bool fullScreen = true;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  virtual ~Screen() = default;
  // The current rendering size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Asks for a rendering size; width() and height() follow it.
  virtual void SetResolution(int width, int height, bool fullScreen) = 0;
  // Seconds of inactivity before the display dims, kNeverSleep or kSystemSetting.
  virtual int sleepTimeout() const = 0;
  virtual void SetSleepTimeout(int timeout) = 0;
  // Whether the game goes on running while the application is in the background.
  virtual bool runInBackground() const = 0;
  virtual void SetRunInBackground(bool run) = 0;
};

// A display of a given size that records the requests made of it.
class HeadlessScreen final : public Screen {
 public:
  explicit HeadlessScreen(int width = 1280, int height = 720) : m_width(width), m_height(height) {}
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  void SetResolution(int width, int height, bool fullScreen) override;
  int sleepTimeout() const override { return m_sleep; }
  void SetSleepTimeout(int timeout) override { m_sleep = timeout; }
  bool runInBackground() const override { return m_background; }
  void SetRunInBackground(bool run) override { m_background = run; }

  // The device's own size changes (a test sets up another phone).
  void SetSize(int width, int height) {
    m_width = width;
    m_height = height;
  }
  const std::vector<Resolution>& resolutionRequests() const { return m_requests; }

 private:
  int m_width, m_height;
  int m_sleep = kSystemSetting;
  bool m_background = false;
  std::vector<Resolution> m_requests;
};

}  // namespace engine
