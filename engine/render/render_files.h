#pragma once
// Internal to the render module: finding resource files and turning SDL
// surfaces into textures.

#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace rw {

class ResourceRoot;

// The file of a resource path under `root`; empty when the path would leave it.
std::string resource_file(const ResourceRoot& root, std::string_view resource_path);

// An SDL surface of any format as a Texture (RGBA8). The surface stays the caller's.
std::shared_ptr<Texture> texture_from_surface(SDL_Surface* surface, std::string path = {});

} // namespace rw
