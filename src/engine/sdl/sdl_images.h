// Image files under the assets folder, drawn in place of the stand-in shapes when present.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlImages {
 public:
  SdlImages(SDL_Renderer* renderer, std::string assetsDir) : m_renderer(renderer), m_dir(std::move(assetsDir)) {}
  ~SdlImages();
  SdlImages(const SdlImages&) = delete;
  SdlImages& operator=(const SdlImages&) = delete;

  // The texture of assets/PATH.png (or .jpg), loaded once; null when there is no such file (also
  // remembered, so a missing file costs one look) or PATH is not a plain relative path (names that come
  // from data never leave the folder).
  SDL_Texture* Find(std::string_view path);

 private:
  SDL_Renderer* m_renderer;
  std::string m_dir;
  std::unordered_map<std::string, SDL_Texture*> m_textures;
};

}  // namespace engine
