#pragma once
// The lines of a gamepad mapping file (`gamecontrollerdb.txt`), indexed by
// the pad they are for. Reading it is linear and needs no SDL, so it can run
// on a helper thread; only the mappings of pads actually plugged in are ever
// handed to SDL, whose own list grows slower with each mapping it holds.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rw {

class GamepadDatabase {
public:
    // The community file holds about 2,000 mappings in a few hundred
    // kilobytes; anything far beyond that is not a mapping file.
    static constexpr size_t kMaxBytes = size_t{1} << 20;
    static constexpr size_t kMaxMappings = 5000;

    // Reads the first file of `files` that exists, keeping the lines for
    // `platform` (SDL's name for it) and those for every platform. Problems
    // are kept for report(), never logged here: this may run on any thread.
    static GamepadDatabase read_first(const std::vector<std::filesystem::path>& files,
                                      std::string_view platform);
    // The same for text already in memory; `source` names it in the report.
    static GamepadDatabase parse(std::string_view text, std::string_view platform,
                                 std::string source);

    // The mapping lines that may fit a pad whose GUID is `guid` (SDL's 32 hex
    // digits): the same pad under another driver version or name checksum
    // counts, as SDL's own lookup allows; SDL picks among them.
    std::vector<std::string> candidates(std::string_view guid) const;
    size_t size() const { return mappings_; }
    // One line saying what was skipped, or nothing when the file was whole.
    const std::string& report() const { return report_; }

private:
    static std::string loose_key(std::string_view guid);

    std::unordered_map<std::string, std::vector<std::string>> by_pad_;
    size_t mappings_ = 0;
    std::string report_;
};

} // namespace rw
