// Text for the window: fonts through SDL2_ttf (one for Latin text, one for Hangul) and a cache of the
// rendered lines, so a label that does not change costs one texture draw a frame.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

// True when the text holds a Hangul syllable or letter.
bool HasHangul(std::string_view utf8);

// The first of the paths that names a readable file, or empty.
std::string FirstReadableFile(std::initializer_list<std::string_view> paths);

class SdlText {
 public:
  // Font files: the given ones, else those of the installed packages. A missing one is logged once and the
  // other stands in for it; with neither, text is not drawn.
  SdlText(SDL_Renderer* renderer, std::string latinFont, std::string koreanFont, Log* log);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  bool hasFont() const { return !m_latin.empty() || !m_korean.empty(); }
  const std::string& latinFont() const { return m_latin; }
  const std::string& koreanFont() const { return m_korean; }

  struct Line {
    SDL_Texture* texture = nullptr;  // white on clear, to be tinted; null for an empty text or no font
    int width = 0, height = 0;
  };
  // The text at a pixel size, wrapped (and centred) within wrapWidth pixels, or on one line as wide as it
  // is for a wrap width of 0; cached until it goes a few frames unused.
  Line Render(std::string_view text, int pixelSize, int wrapWidth);
  // The text at the largest size up to pixelSize whose lines, wrapped within the box's width, fit the box:
  // a text too long for its box shrinks (a tenth at a time) down to kSmallestFitSize or half its size,
  // whichever is larger, and at that size it is drawn even when it still does not fit.
  Line Fit(std::string_view text, int pixelSize, int boxWidth, int boxHeight);
  static constexpr int kSmallestFitSize = 10;
  // Drops the lines not used since the last call but a few.
  void EndFrame();
  size_t cachedLines() const { return m_lines.size(); }

 private:
  TTF_Font* Font(bool korean, int pixelSize);
  using Key = std::tuple<std::string, int, int>;
  using KeyView = std::tuple<std::string_view, int, int>;
  // Looks lines up by a view of their text, with no string made for a hit.
  struct KeyLess {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {std::get<0>(k), std::get<1>(k), std::get<2>(k)}; }
    static const KeyView& View(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return View(a) < View(b); }
  };
  struct Entry {
    Line line;
    uint64_t lastUsed = 0;
  };
  SDL_Renderer* m_renderer;
  Log* m_log;
  std::string m_latin, m_korean;
  bool m_ttf = false;
  std::map<std::pair<bool, int>, TTF_Font*> m_fonts;
  std::map<Key, Entry, KeyLess> m_lines;
  uint64_t m_frame = 0;
};

}  // namespace engine
