/*
 * Reads a text script of timed input, one event per line, and plays its events into the input
 * layer. Each line loses its comment, is split into words and checked by the parser for its kind
 * of event; a bad line is logged and skipped while the rest go on. The result is ordered by step,
 * and the caller hands each event to feed_scripted_input when its step comes. Parsers report
 * failure as a text saying why, and an empty text means success.
 */
#include "engine/app/input_script.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace rw {

namespace {

// Bad lines beyond this many are counted, not each logged.
constexpr int kMaxWarnings = 5;
// A script is a few kilobytes; refuse anything absurd.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024 * 1024;
constexpr size_t kMaxActionName = 64;

// Carriage returns count as blanks, so scripts with Windows line ends parse the same. The words
// are views into the line and hold only as long as its text does.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

bool valid_action_name(std::string_view name) {
    if (name.empty() || name.size() > kMaxActionName) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '-';
    });
}

// Touch positions beyond this are no screen's.
constexpr double kMaxCoordinate = 1e6;

// strtod needs a terminated string, hence the copy. The whole word must be used up, so "0.5x"
// fails, and the finite check turns away "inf", "nan" and overflow such as "1e999".
bool parse_real(std::string_view word, double& out) {
    std::string s(word);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && !s.empty() && std::isfinite(out);
}

// Trailing characters and values too large for N both fail, as does "-1" for an unsigned N, so a
// step cannot wrap round to a huge number.
template <class N> bool parse_whole(std::string_view word, N& out) {
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && p == word.data() + word.size();
}

// `<finger> <x> <y>` of a touch line (the position optional for a lift).
std::string parse_touch(const std::vector<std::string_view>& words, ScriptedInput& out) {
    bool lift = words[1] == "lift";
    if (words.size() != 5 && !(lift && words.size() == 3)) {
        return lift ? "expected '<step> lift <finger> [<x> <y>]'"
                    : "expected '<step> touch|drag <finger> <x> <y>'";
    }
    int finger = -1;
    if (!parse_whole(words[2], finger) || finger < 0 || finger > ScriptedInput::kMaxFinger) {
        return "the finger is not a whole number from 0 to 31";
    }
    double x = 0.0, y = 0.0;
    if (words.size() == 5 && (!parse_real(words[3], x) || !parse_real(words[4], y) ||
                              std::abs(x) > kMaxCoordinate || std::abs(y) > kMaxCoordinate)) {
        return "the position is not two plain numbers";
    }
    // A lift is a Touch with pressed false; a drag also carries pressed false, so the kind has to
    // be checked before that flag.
    out.kind = words[1] == "drag" ? ScriptedInput::Kind::Drag : ScriptedInput::Kind::Touch;
    out.pressed = words[1] == "touch";
    out.finger = finger;
    out.position = {static_cast<float>(x), static_cast<float>(y)};
    out.strength = out.pressed ? 1.0 : 0.0;
    return {};
}

// A click or key line's event after its step; why not, or empty.
std::string parse_pointer_or_key(const std::vector<std::string_view>& words, ScriptedInput& out) {
    if (words[1] == "key") {
        // key_from_name gives 0 for an unknown name, which is why 0 can serve as the failure value
        // here.
        if (words.size() != 3 || (out.physical_key = key_from_name(words[2])) == 0) {
            return "expected '<step> key <key name>' with a known key";
        }
        out.kind = ScriptedInput::Kind::Key;
        return {};
    }
    double x = 0.0, y = 0.0;
    if (words.size() != 4 || !parse_real(words[2], x) || !parse_real(words[3], y) ||
        std::abs(x) > kMaxCoordinate || std::abs(y) > kMaxCoordinate) {
        return "expected '<step> click <x> <y>'";
    }
    out.kind = ScriptedInput::Kind::Click;
    out.position = {float(x), float(y)};
    return {};
}

// Why the line is not an event, or empty when `out` was filled.
std::string parse_line(std::string_view line, ScriptedInput& out) {
    auto words = split_words(line);
    // Five words fit only a touch, drag or lift with a position; the press and release forms are
    // held to four further down.
    if (words.size() < 3 || words.size() > 5) {
        return "expected '<step> press <action> [strength]' or '<step> release <action>'";
    }
    uint64_t step = 0;
    if (!parse_whole(words[0], step)) {
        return "the step is not a whole number from 0 up";
    }
    if (words[1] == "touch" || words[1] == "drag" || words[1] == "lift") {
        // Filled in a local first, so that a line failing halfway leaves `out` untouched.
        ScriptedInput touch;
        touch.step = step;
        std::string why = parse_touch(words, touch);
        if (why.empty()) {
            out = touch;
        }
        return why;
    }
    if (words[1] == "click" || words[1] == "key") {
        ScriptedInput ev;
        ev.step = step;
        std::string why = parse_pointer_or_key(words, ev);
        if (why.empty()) {
            out = std::move(ev);
        }
        return why;
    }
    if (words.size() > 4) {
        return "expected '<step> press <action> [strength]' or '<step> release <action>'";
    }
    if (words[1] != "press" && words[1] != "release") {
        return "the event is neither 'press', 'release', 'touch', 'drag', 'lift', 'click' nor 'key'";
    }
    bool pressed = words[1] == "press";
    if (!valid_action_name(words[2])) {
        return "the action name is not a plain name";
    }
    double strength = pressed ? 1.0 : 0.0;
    if (words.size() == 4) {
        if (!pressed) {
            return "a release takes no strength";
        }
        if (!parse_real(words[3], strength)) {
            return "the strength is not a number";
        }
        // Out-of-range strengths are pulled in rather than refused: "10 press jump 1.5" presses
        // with 1.0. The value is known to be finite by now.
        strength = std::clamp(strength, 0.0, 1.0);
    }
    out = ScriptedInput{};
    out.step = step;
    out.pressed = pressed;
    out.action = std::string(words[2]);
    out.strength = strength;
    return {};
}

} // namespace

// Gives the single event for a touch, drag or action. feed_scripted_input deals with clicks and
// keys before it gets here, since each of those needs more than one event.
std::unique_ptr<InputEvent> ScriptedInput::to_event() const {
    switch (kind) {
    case Kind::Touch:
        return std::make_unique<InputEventScreenTouch>(finger, position, pressed);
    case Kind::Drag:
        return std::make_unique<InputEventScreenDrag>(finger, position, Vec2{});
    case Kind::Action:
    case Kind::Click: // several events: the runner queues them itself
    case Kind::Key:
        break;
    }
    return std::make_unique<InputEventAction>(action, pressed, strength);
}

// Tries the codes in rising order and returns the first whose name matches exactly, letter case
// included. Starting at 1 leaves 0 free to mean no such key.
int key_from_name(std::string_view name) {
    // Scancodes stop below 512; the names are the input layer's own.
    for (int code = 1; code < 512; ++code) {
        if (key_name(code) == name) {
            return code;
        }
    }
    return 0;
}

std::vector<ScriptedInput> parse_input_script(std::string_view text, std::string_view source) {
    std::vector<ScriptedInput> events;
    int bad = 0;
    size_t line_no = 0;
    size_t pos = 0;
    // Text ending in a newline, or empty text, yields one last empty line, which is skipped below.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines count too, so the number in a warning matches the line in the
        // file.
        ++line_no;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        if (split_words(line).empty()) {
            continue;
        }
        ScriptedInput ev;
        std::string why = parse_line(line, ev);
        if (why.empty()) {
            events.push_back(std::move(ev));
            continue;
        }
        // With eight bad lines, five are logged one by one and the closing message reports 3 more.
        if (++bad <= kMaxWarnings) {
            log::warning("{} line {}: {}; line skipped", source, line_no, why);
        }
    }
    if (bad > kMaxWarnings) {
        log::warning("{}: {} more bad lines skipped", source, bad - kMaxWarnings);
    }
    // Lines may stand in any order of step. The sort must be stable: a press and a release written
    // for the same step have to stay in the order they were written.
    std::stable_sort(
        events.begin(), events.end(),
        [](const ScriptedInput& a, const ScriptedInput& b) { return a.step < b.step; });
    return events;
}

std::optional<std::vector<ScriptedInput>> load_input_script(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // The size query's error is tested first because is_regular_file overwrites `ec`. Checking the
    // size before opening keeps an oversized file out of memory.
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        log::error("input script '{}' cannot be read", path.string());
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        log::error("input script '{}' is too large ({} bytes)", path.string(), size);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("input script '{}' cannot be read", path.string());
        return std::nullopt;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file gives an empty list, not nullopt, so callers can tell a script with no events
    // from one that could not be read.
    return parse_input_script(buf.str(), path.string());
}

void feed_scripted_input(Input& input, const ScriptedInput& ev) {
    switch (ev.kind) {
    case ScriptedInput::Kind::Click: {
        // The pointer is moved to the spot before the button goes down there. Press and release
        // are both sent within this one call, so a click never spans steps; the same holds for a
        // key.
        InputEventMouseMotion move;
        move.position = ev.position;
        input.parse_input_event(move);
        input.parse_input_event(InputEventMouseButton(mouse::kLeft, true, ev.position));
        input.parse_input_event(InputEventMouseButton(mouse::kLeft, false, ev.position));
        break;
    }
    case ScriptedInput::Kind::Key:
        input.parse_input_event(InputEventKey(ev.physical_key, true));
        input.parse_input_event(InputEventKey(ev.physical_key, false));
        break;
    default:
        input.parse_input_event(*ev.to_event());
        break;
    }
}

} // namespace rw
