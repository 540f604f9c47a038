/*
 * Finds an image for a widget by trying its path with each extension, and keeps every result in a
 * map that owns the textures until the destructor frees them.
 */
#include "engine/sdl/sdl_images.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/files.h"

namespace engine {

SdlImages::~SdlImages() {
  for (auto& [path, t] : m_textures)
    if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SdlImages::Find(std::string_view path) {
  auto it = m_textures.find(std::string(path));
  if (it != m_textures.end()) return it->second;
  SDL_Texture* texture = nullptr;
  if (!m_dir.empty() && IsSafeRelativePath(path))
    for (const char* ext : {".png", ".jpg"}) {
      std::string file = m_dir + "/" + std::string(path) + ext;
      if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        // The 1 has SDL_image close the file whether or not it decodes, so a broken .png leaks
        // nothing and the .jpg is tried next.
        texture = IMG_LoadTexture_RW(m_renderer, rw, 1);
        if (texture) break;
      }
    }
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  m_textures.emplace(std::string(path), texture);
  return texture;
}

}  // namespace engine
