#pragma once
// Base of everything the resource cache holds: decoded images, parsed scenes,
// tile maps, and what other modules make of them (textures, sounds).

#include <string>

namespace rw {

class Resource {
public:
    virtual ~Resource() = default;
    virtual const char* resource_kind() const = 0;
    // The resource path it was loaded from (empty if made in code).
    const std::string& resource_path() const { return path_; }
    void set_resource_path(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

} // namespace rw
