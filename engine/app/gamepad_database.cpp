/*
 * Turns the text of a mapping file into a table from a normalised pad GUID to the mapping lines
 * written for it. Reading and looking up both pass the GUID through the same normalisation, which
 * is what lets a pad find lines that differ only in letter case, name checksum or, for one layout,
 * version. What was skipped is gathered into a single report line kept with the result.
 */
#include "engine/app/gamepad_database.h"

#include "engine/storage/file_io.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace rw {

namespace {

constexpr size_t kGuidDigits = 32;

bool is_guid(std::string_view text) {
    return text.size() == kGuidDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// The value of the line's "platform:" field; empty when it has none.
std::string_view platform_of(std::string_view line) {
    constexpr std::string_view kField = "platform:";
    size_t at = line.find(kField);
    if (at == line.npos) {
        return {};
    }
    std::string_view value = line.substr(at + kField.size());
    return value.substr(0, value.find(','));
}

} // namespace

// Both the stored keys and the looked-up GUIDs must come through here; a change to one side alone
// would stop matches. A GUID of any other length is only lowercased.
std::string GamepadDatabase::loose_key(std::string_view guid) {
    std::string key(guid);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    if (key.size() != kGuidDigits) {
        return key;
    }
    // SDL's layouts for a pad on a bus (16 bits, little-endian, below 0x20 or
    // 0xff for virtual pads): bus, name checksum, then either vendor, 0,
    // product, 0, version, driver, or the start of the name. Mappings are
    // written without the checksum, and in the first layout match any version.
    unsigned low = 0, high = 0;
    std::from_chars(key.data(), key.data() + 2, low, 16);
    std::from_chars(key.data() + 2, key.data() + 4, high, 16);
    // The bytes come low first: a GUID starting "0300" gives low 3 and high 0, so bus 3, while
    // "ff00" gives 0xff.
    const unsigned bus = high << 8 | low;
    if (bus < 0x20 || bus == 0xff) {
        key.replace(4, 4, "0000");
        // Digits 12 to 15 and 20 to 23 are the two zero fields around the product. Only when both
        // are zero do digits 24 to 27 hold a version; otherwise they may be part of the name and
        // must stay.
        if (key.compare(12, 4, "0000") == 0 && key.compare(20, 4, "0000") == 0) {
            key.replace(24, 4, "0000");
        }
    }
    return key;
}

GamepadDatabase GamepadDatabase::parse(std::string_view text, std::string_view platform,
                                       std::string source) {
    GamepadDatabase db;
    size_t beyond_cap = 0;
    size_t not_mappings = 0;
    size_t seen = 0;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline ends at the end of the text; start then passes the size
        // and the loop stops.
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        size_t comma = line.find(',');
        if (comma == line.npos || !is_guid(line.substr(0, comma)) ||
            line.find(',', comma + 1) == line.npos) {
            ++not_mappings;
            continue;
        }
        // Counted before the platform is looked at, so mappings for other platforms use up the cap
        // too.
        if (seen == kMaxMappings) {
            ++beyond_cap;
            continue;
        }
        ++seen;
        std::string_view for_platform = platform_of(line);
        if (!for_platform.empty() && for_platform != platform) {
            continue;
        }
        // The line is copied, since the text it points into may be gone once parsing returns.
        // Several lines under one key are all kept, in file order.
        db.by_pad_[loose_key(line.substr(0, comma))].emplace_back(line);
        ++db.mappings_;
    }
    if (beyond_cap > 0 || not_mappings > 0) {
        db.report_ = "gamepads: '" + source + "': skipped ";
        if (beyond_cap > 0) {
            db.report_ += std::to_string(beyond_cap) + " mappings beyond the first " +
                          std::to_string(kMaxMappings);
        }
        if (not_mappings > 0) {
            db.report_ += (beyond_cap > 0 ? " and " : "") + std::to_string(not_mappings) +
                          " lines that are not mappings";
        }
    }
    return db;
}

GamepadDatabase GamepadDatabase::read_first(const std::vector<std::filesystem::path>& files,
                                            std::string_view platform) {
    for (const auto& file : files) {
        // The first file that exists settles the result: if it is too large or unreadable, an
        // empty database carrying the report is returned and later files are not tried.
        if (file.empty() || !files::exists(file)) {
            continue;
        }
        files::ReadResult read = files::read(file, kMaxBytes);
        if (!read.ok()) {
            GamepadDatabase none;
            none.report_ = read.error == files::ReadError::TooLarge
                               ? "gamepads: '" + file.string() + "' is larger than " +
                                     std::to_string(kMaxBytes >> 20) +
                                     " MiB; none of its mappings are read"
                               : "gamepads: cannot read '" + file.string() + "'";
            return none;
        }
        return parse(read.data, platform, file.string());
    }
    return {};
}

std::vector<std::string> GamepadDatabase::candidates(std::string_view guid) const {
    auto it = by_pad_.find(loose_key(guid));
    return it == by_pad_.end() ? std::vector<std::string>{} : it->second;
}

} // namespace rw
