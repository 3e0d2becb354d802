#include "engine/storage/json.h"

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

#include <cmath>
#include <limits>

namespace rw::json {

std::optional<Json> parse(std::string_view text) {
    // Depth is checked by to_variant; nlohmann's parser itself is iterative.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        return std::nullopt;
    }
    return j;
}

std::string dump_compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json from_variant(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Nil:
        return nullptr;
    case Variant::Type::Bool:
        return v.as_bool();
    case Variant::Type::Int:
        return v.as_int();
    case Variant::Type::Real: {
        double d = v.as_real();
        // JSON has no inf or nan; null is what nlohmann would write anyway.
        return std::isfinite(d) ? Json(d) : Json(nullptr);
    }
    case Variant::Type::Text:
        return v.as_text();
    case Variant::Type::Vec2: {
        Vec2 p = v.as_vec2();
        return Json::array({p.x, p.y});
    }
    case Variant::Type::Color: {
        Color c = v.as_color();
        return Json::array({c.r, c.g, c.b, c.a});
    }
    case Variant::Type::List: {
        Json arr = Json::array();
        for (const Variant& item : v.as_list()) {
            arr.push_back(from_variant(item));
        }
        return arr;
    }
    case Variant::Type::Dict: {
        Json obj = Json::object();
        for (const auto& [key, item] : v.as_dict()) {
            obj[key] = from_variant(item);
        }
        return obj;
    }
    }
    return nullptr;
}

namespace {
Variant to_variant_at(const Json& j, int depth) {
    if (depth > kMaxDepth) {
        return {};
    }
    switch (j.type()) {
    case Json::value_t::boolean:
        return j.get<bool>();
    case Json::value_t::number_integer:
        return j.get<int64_t>();
    case Json::value_t::number_unsigned: {
        uint64_t u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return static_cast<int64_t>(u);
        }
        return static_cast<double>(u);
    }
    case Json::value_t::number_float:
        return j.get<double>();
    case Json::value_t::string:
        return j.get<std::string>();
    case Json::value_t::array: {
        VariantList list;
        list.reserve(j.size());
        for (const Json& item : j) {
            list.push_back(to_variant_at(item, depth + 1));
        }
        return list;
    }
    case Json::value_t::object: {
        Dictionary dict;
        for (auto it = j.begin(); it != j.end(); ++it) {
            dict.set(it.key(), to_variant_at(it.value(), depth + 1));
        }
        return dict;
    }
    default:
        return {};
    }
}
} // namespace

Variant to_variant(const Json& value) {
    return to_variant_at(value, 0);
}

std::optional<Json> read_file(const std::filesystem::path& path, bool quiet_missing) {
    files::ReadResult r = files::read(path);
    if (!r.ok()) {
        if (r.error == files::ReadError::TooLarge) {
            log::error("JSON file '{}' is too large", path.string());
        } else if (!(quiet_missing && r.error == files::ReadError::NotFound)) {
            log::error("Cannot read JSON file '{}'", path.string());
        }
        return std::nullopt;
    }
    auto j = parse(r.data);
    if (!j) {
        log::error("JSON file '{}' is damaged", path.string());
    }
    return j;
}

bool write_file(const std::filesystem::path& path, const Json& value) {
    return files::write_atomic(path, dump_compact(value) + "\n");
}

} // namespace rw::json
