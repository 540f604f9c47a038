/*
 * Turns strings into white textures that the caller tints. Render looks a line up by its text,
 * size and wrap width; on a miss it picks the font by whether the text holds Hangul, opens that
 * font at that size if needed, and uploads the result. Fit calls Render at falling sizes until the
 * text fits its box. EndFrame advances the frame counter by which the age of lines is judged, so
 * it belongs once at the end of a frame. The textures stay the cache's own: a Line kept past
 * EndFrame may name a destroyed one.
 */
#include "engine/sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "engine/log.h"

namespace engine {

namespace {

constexpr int kMinPixelSize = 4, kMaxPixelSize = 256;
constexpr uint64_t kKeepFrames = 120;  // a line unused this many frames is dropped
constexpr size_t kMaxLines = 2048;     // and the cache never holds more

bool IsHangul(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7A3);
}

bool Readable(std::string_view path) {
  if (path.empty()) return false;
  std::FILE* f = std::fopen(std::string(path).c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

bool HasHangul(std::string_view s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    auto b0 = static_cast<uint8_t>(s[i]);
    // The ranges in IsHangul lie wholly among the code points UTF-8 writes in three bytes, so
    // other lead bytes are passed over. For example EA B0 80 gives 0xA000 + 0xC00 + 0 = 0xAC00,
    // the first syllable.
    if ((b0 & 0xF0) != 0xE0) continue;
    auto b1 = static_cast<uint8_t>(s[i + 1]), b2 = static_cast<uint8_t>(s[i + 2]);
    uint32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    if (IsHangul(cp)) return true;
  }
  return false;
}

std::string FirstReadableFile(std::initializer_list<std::string_view> paths) {
  for (std::string_view p : paths)
    if (Readable(p)) return std::string(p);
  return {};
}

SdlText::SdlText(SDL_Renderer* renderer, std::string latinFont, std::string koreanFont, Log* log)
    : m_renderer(renderer), m_log(log) {
  m_latin = FirstReadableFile({latinFont, ORBALT_FONT_LATIN});
  m_korean = FirstReadableFile({koreanFont, ORBALT_FONT_KOREAN});
  auto warn = [this](const std::string& m) {
    if (m_log) m_log->Warning(m);
  };
  if (m_latin.empty()) warn("window: no Latin font (fonts-dejavu-core, " ORBALT_FONT_LATIN ")");
  if (m_korean.empty()) warn("window: no Korean font (fonts-nanum, " ORBALT_FONT_KOREAN ")");
  // Runs after the warnings, which need to see which path was empty. If both are empty they stay
  // so, and hasFont() is false.
  if (m_latin.empty()) m_latin = m_korean;
  if (m_korean.empty()) m_korean = m_latin;
  if (hasFont()) {
    m_ttf = TTF_Init() == 0;
    if (!m_ttf) warn(std::string("window: fonts unavailable: ") + TTF_GetError());
  } else {
    warn("window: labels are drawn without their text");
  }
}

SdlText::~SdlText() {
  for (auto& [key, e] : m_lines)
    if (e.line.texture) SDL_DestroyTexture(e.line.texture);
  // Fonts must be closed before TTF_Quit ends the library they belong to.
  for (auto& [key, f] : m_fonts)
    if (f) TTF_CloseFont(f);
  if (m_ttf) TTF_Quit();
}

TTF_Font* SdlText::Font(bool korean, int pixelSize) {
  // A font that fails to open stays in the map as null, so each style and size is tried and logged
  // once.
  auto [it, added] = m_fonts.try_emplace({korean, pixelSize}, nullptr);
  if (added) {
    const std::string& path = korean ? m_korean : m_latin;
    it->second = TTF_OpenFont(path.c_str(), pixelSize);
    if (!it->second && m_log) m_log->Warning("window: cannot open font " + path + ": " + TTF_GetError());
    if (it->second) TTF_SetFontWrappedAlign(it->second, TTF_WRAPPED_ALIGN_CENTER);
  }
  return it->second;
}

SdlText::Line SdlText::Render(std::string_view text, int pixelSize, int wrapWidth) {
  if (text.empty() || !m_ttf) return {};
  // Clamped before the lookup, so sizes 256 and 300 share one cached line.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  wrapWidth = std::max(wrapWidth, 0);
  auto it = m_lines.find(KeyView{text, pixelSize, wrapWidth});
  if (it == m_lines.end()) {
    Line line;
    if (TTF_Font* font = Font(HasHangul(text), pixelSize)) {
      std::string s(text);
      const SDL_Color white{255, 255, 255, 255};
      SDL_Surface* surface = wrapWidth == 0 ? TTF_RenderUTF8_Blended(font, s.c_str(), white)
                                            : TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white,
                                                                             static_cast<Uint32>(wrapWidth));
      if (surface) {
        line.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        line.width = surface->w;
        line.height = surface->h;
        SDL_FreeSurface(surface);
      }
    }
    // A failed render is cached too, with a null texture, and is not tried again until the entry
    // is dropped.
    it = m_lines.emplace(Key{std::string(text), pixelSize, wrapWidth}, Entry{line, 0}).first;
  }
  it->second.lastUsed = m_frame;
  return it->second.line;
}

SdlText::Line SdlText::Fit(std::string_view text, int pixelSize, int boxWidth, int boxHeight) {
  // The floor never exceeds the size asked for: 30 may shrink to 15, 12 to 10, and 8 not at all.
  const int smallest = std::min(pixelSize, std::max(kSmallestFitSize, pixelSize / 2));
  Line line = Render(text, pixelSize, boxWidth);
  for (int size = pixelSize; line.texture && (line.width > boxWidth || line.height > boxHeight) && size > smallest;) {
    // From 30 the sizes run 27, 25, 23, 21, 19, 18, 17, 16, 15. Every size tried leaves its own
    // line in the cache.
    size = std::max(smallest, size - std::max(1, size / 10));
    line = Render(text, size, boxWidth);
  }
  return line;
}

void SdlText::EndFrame() {
  ++m_frame;
  // Over the limit, all lines go, even those drawn in this frame; the next frame renders again
  // what it needs.
  bool full = m_lines.size() > kMaxLines;
  for (auto it = m_lines.begin(); it != m_lines.end();) {
    if (full || m_frame - it->second.lastUsed > kKeepFrames) {
      if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
      it = m_lines.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
