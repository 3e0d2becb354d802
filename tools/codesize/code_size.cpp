/*
 * Measures C++ sources against line limits by matching braces rather than parsing the language.
 * check_tree reads each source file, tests it as a whole with count_lines and file_has_reason,
 * then tests its parts with functions. That one works on two texts side by side: a copy blanked by
 * code_only, where braces are counted, and the original, where signatures and reason comments are
 * read. The pairing holds only because blanking keeps offsets and newlines, so a line number found
 * in one fits the other. The text before a brace, its head, goes through collapse and classify,
 * which decide what the brace opens.
 */
#include "tools/codesize/code_size.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace rw::codesize {

namespace {

// The cast matters: std::isalnum is undefined for a negative char, which a byte of UTF-8 text can
// be.
bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The end of the text or character literal that starts at i (a raw text
// too), or npos when none starts there.
size_t literal_end(std::string_view s, size_t i) {
    char c = s[i];
    // The character before R must not belong to a word, or a name ending in R right before a quote
    // would pass for a raw text.
    if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !is_word_char(s[i - 1]))) {
        size_t open = s.find('(', i + 2);
        if (open != std::string_view::npos) {
            // The delimiter before the parenthesis is part of the closing mark: R"x(a)"b)x" ends
            // at )x" and not at the first )". Backslashes mean nothing here, and a raw text that
            // is not closed runs to the end of the source.
            std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
            size_t end = s.find(close, open);
            return end == std::string_view::npos ? s.size() : end + close.size();
        }
    }
    if (c != '"' && c != '\'') {
        return std::string_view::npos;
    }
    // A digit separator (1'000) is not a character literal.
    if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1])) &&
        i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
        return std::string_view::npos;
    }
    size_t end = i + 1;
    while (end < s.size() && s[end] != c && s[end] != '\n') {
        // A backslash takes the next character with it, so an escaped quote does not close the
        // literal. This step can land past the end of s, which is why the result is clamped.
        end += s[end] == '\\' ? 2 : 1;
    }
    return std::min(s.size(), end + 1);
}

// Where the reader stands in #if ... #else ... #endif: only the first
// branch of each is read, so code written twice for two builds counts once.
class Branches {
public:
    // The word after # is matched by its beginning, so "if" covers #ifdef and #ifndef too. Once
    // set, the mark stays until the matching #endif: of #if A, #elif B and #else, just A's lines
    // are read. An #else or #endif with no open #if changes nothing.
    void directive(std::string_view line) {
        std::string_view d = line.substr(1);
        while (!d.empty() && (d.front() == ' ' || d.front() == '\t')) {
            d.remove_prefix(1);
        }
        if (d.substr(0, 2) == "if") {
            in_else_.push_back(false);
        } else if ((d.substr(0, 4) == "else" || d.substr(0, 4) == "elif") && !in_else_.empty()) {
            in_else_.back() = true;
        } else if (d.substr(0, 5) == "endif" && !in_else_.empty()) {
            in_else_.pop_back();
        }
    }
    // One mark at any depth is enough. An #if nested in a skipped branch pushes its own false, but
    // the outer true still hides it.
    bool skipping() const {
        return std::find(in_else_.begin(), in_else_.end(), true) != in_else_.end();
    }

private:
    // One entry for each open #if, innermost last; true once its first branch is over.
    std::vector<bool> in_else_;
};

// The source with comments, texts, character literals and preprocessor
// lines blanked to spaces; newlines are kept, so offsets and lines match.
std::string code_only(std::string_view s) {
    std::string out(s);
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k) {
            if (out[k] != '\n') {
                out[k] = ' ';
            }
        }
    };
    Branches branches;
    size_t i = 0;
    // True while only blanks have been met on the current line; a # starts a directive only there.
    bool line_start = true;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') {
            line_start = true;
            ++i;
            continue;
        }
        if (line_start && (c == ' ' || c == '\t')) {
            ++i;
            continue;
        }
        if (line_start && c == '#') {
            // A preprocessor line, with its continuations.
            size_t end = i;
            while (end < s.size() && s[end] != '\n') {
                ++end;
                // The newline after a backslash is stepped over, so a macro of several lines is
                // blanked whole and its braces are not counted.
                if (end < s.size() && s[end] == '\n' && s[end - 1] == '\\') {
                    ++end;
                }
            }
            // Directives are read before the test for a skipped branch. The other way round, the
            // #endif that ends the skipping would be blanked unread.
            branches.directive(s.substr(i, end - i));
            blank(i, end);
            i = end;
            continue;
        }
        if (branches.skipping()) {
            // An #else branch: its braces would count twice.
            size_t end = s.find('\n', i);
            end = end == std::string_view::npos ? s.size() : end;
            blank(i, end);
            i = end;
            continue;
        }
        line_start = false;
        // Comments are tested before literals, so the apostrophe in a comment's "don't" opens
        // nothing. A // inside a text does not get here, because the literal was jumped over in
        // one step.
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            size_t end = s.find('\n', i);
            end = end == std::string_view::npos ? s.size() : end;
            blank(i, end);
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            end = end == std::string_view::npos ? s.size() : end + 2;
            blank(i, end);
            i = end;
            continue;
        }
        if (size_t end = literal_end(s, i); end != std::string_view::npos) {
            blank(i, end);
            i = end;
            continue;
        }
        ++i;
    }
    return out;
}

// classify looks at a head's first word, its last character and pieces such as ") :". A head
// spread over several lines must therefore become one line with single spaces and none at either
// end.
std::string collapse(std::string_view text) {
    std::string out;
    for (char c : text) {
        bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (space) {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The character after the word is checked too, so "structure" is not taken for "struct".
bool starts_with_word(std::string_view s, std::string_view word) {
    return s.substr(0, word.size()) == word &&
           (s.size() == word.size() || !is_word_char(s[word.size()]));
}

bool ends_with_word(std::string_view s, std::string_view word) {
    if (s.size() < word.size() || s.substr(s.size() - word.size()) != word) {
        return false;
    }
    size_t before = s.size() - word.size();
    return before == 0 || !is_word_char(s[before - 1]);
}

// Leading "template <...>" and "[[...]]", which say nothing about the kind.
std::string_view strip_prefixes(std::string_view h) {
    // Prefixes can follow one another: "template <class T> [[nodiscard]] T f()" loses the template
    // part on the first pass and the attribute on the second, and comes back as "T f()".
    while (true) {
        if (starts_with_word(h, "template")) {
            size_t k = h.find('<');
            if (k == std::string_view::npos) {
                return h;
            }
            // Depth finds the outer bracket: over "<A<int>>" it goes 1, 2, 1, 0. A list that does
            // not close leaves an empty head.
            int depth = 0;
            for (; k < h.size(); ++k) {
                depth += h[k] == '<' ? 1 : (h[k] == '>' ? -1 : 0);
                if (depth == 0) {
                    break;
                }
            }
            h = h.substr(std::min(h.size(), k + 1));
        } else if (h.substr(0, 2) == "[[") {
            size_t k = h.find("]]");
            h = k == std::string_view::npos ? std::string_view{} : h.substr(k + 2);
        } else {
            return h;
        }
        while (!h.empty() && h.front() == ' ') {
            h.remove_prefix(1);
        }
    }
}

// Scope is a level where functions are looked for, and Function is what gets measured. Other opens
// neither, such as an enum or an initialiser. Inner is a brace within any of the last three kinds,
// pushed without asking classify.
enum class Kind { Scope, Function, Other, Inner };

Kind classify(std::string_view head) {
    std::string_view h = strip_prefixes(head);
    // A bare brace has an empty head and counts as a level. In extern "C" the text is already
    // blanked, so the head is just "extern".
    if (h.empty() || starts_with_word(h, "namespace") || starts_with_word(h, "extern")) {
        return Kind::Scope;
    }
    if (starts_with_word(h, "enum")) {
        return Kind::Other;
    }
    // The parenthesis tells a type from a function that returns one: "struct P make()" goes on to
    // the tests for functions.
    if ((starts_with_word(h, "class") || starts_with_word(h, "struct") ||
         starts_with_word(h, "union")) &&
        h.find('(') == std::string_view::npos) {
        return Kind::Scope;
    }
    if (h.find('(') == std::string_view::npos || h.back() == '=' || h.back() == ',') {
        return Kind::Other;
    }
    // The & is for methods with a reference qualifier, as in "T& get() &".
    if (h.back() == ')' || h.back() == '&') {
        return Kind::Function;
    }
    for (std::string_view q : {"const", "override", "final", "noexcept", "mutable"}) {
        if (ends_with_word(h, q)) {
            return Kind::Function;
        }
    }
    // A constructor whose initialiser list ends in braces, or a trailing
    // return type.
    if ((h.back() == '}' && (h.find(") :") != std::string_view::npos)) ||
        h.find(") ->") != std::string_view::npos) {
        return Kind::Function;
    }
    return Kind::Other;
}

// The lines are views into s, so its text must outlive them. A newline at the very end adds no
// empty last line, which keeps the result in step with count_lines.
std::vector<std::string_view> split_lines(std::string_view s) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= s.size()) {
        size_t nl = s.find('\n', start);
        if (nl == std::string_view::npos) {
            if (start < s.size()) {
                lines.push_back(s.substr(start));
            }
            break;
        }
        lines.push_back(s.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// Spaces around the slashes are let through, but "Long:" must open the comment, spelt with its
// capital. Block comments do not count.
bool is_reason(std::string_view comment_line) {
    std::string_view t = trimmed(comment_line);
    if (t.substr(0, 2) != "//") {
        return false;
    }
    return trimmed(t.substr(2)).substr(0, 5) == "Long:";
}

// A line of the comment block that ends just above `line` (0-based) gives a reason.
bool reason_above(const std::vector<std::string_view>& lines, int line) {
    for (int k = line - 1; k >= 0; --k) {
        std::string_view t = trimmed(lines[size_t(k)]);
        // A blank line ends the walk as code does, so the comment block has to touch the
        // signature.
        if (t.substr(0, 2) != "//") {
            return false;
        }
        if (is_reason(t)) {
            return true;
        }
    }
    return false;
}

} // namespace

int count_lines(std::string_view source) {
    return int(std::count(source.begin(), source.end(), '\n')) +
           (!source.empty() && source.back() != '\n' ? 1 : 0);
}

bool file_has_reason(std::string_view source) {
    for (std::string_view line : split_lines(source)) {
        std::string_view t = trimmed(line);
        if (t.empty() || t.substr(0, 7) == "#pragma") {
            continue;
        }
        if (t.substr(0, 2) != "//") {
            return false;
        }
        if (is_reason(t)) {
            return true;
        }
    }
    return false;
}

std::vector<Function> functions(std::string_view source) {
    const std::string code = code_only(source);
    // Taken from source and not from code, where the reason comments are already blanked.
    const std::vector<std::string_view> lines = split_lines(source);
    struct Open {
        Kind kind;
        size_t head_start; // where the head of this brace began
        int first_line;
    };
    // From the bottom up the stack holds Scopes, then at most one Function or Other, then only
    // Inner. Looking at the top entry is therefore enough to tell whether a brace needs
    // classifying.
    std::vector<Open> stack;
    std::vector<Function> found;
    size_t head_start = 0;
    int line = 1;
    // Where the current head's first character stands (0: none yet).
    int head_line = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        bool inside_function = !stack.empty() && (stack.back().kind == Kind::Function ||
                                                  stack.back().kind == Kind::Inner ||
                                                  stack.back().kind == Kind::Other);
        if (c == '{') {
            Kind kind = Kind::Inner;
            if (!inside_function) {
                kind =
                    classify(collapse(std::string_view(code).substr(head_start, i - head_start)));
            }
            stack.push_back({kind, head_start, head_line ? head_line : line});
            head_start = i + 1;
            head_line = 0;
        } else if (c == '}') {
            // A closing brace too many is passed over, as there is nothing to pop.
            if (stack.empty()) {
                continue;
            }
            Open open = stack.back();
            stack.pop_back();
            if (open.kind == Kind::Function) {
                Function f;
                f.first_line = open.first_line;
                f.lines = line - open.first_line + 1;
                f.head = std::string(trimmed(lines[size_t(open.first_line - 1)]));
                f.has_reason = reason_above(lines, open.first_line - 1);
                // Braces inside a Function are not classified, so functions do not nest here and
                // the order of closing is the order in the source.
                found.push_back(f);
            }
            bool in_scope = stack.empty() || stack.back().kind == Kind::Scope;
            if (open.kind == Kind::Other && in_scope) {
                // A brace initialiser: the head it stood in goes on.
                head_start = open.head_start;
                head_line = open.first_line;
            } else {
                head_start = i + 1;
                head_line = 0;
            }
        } else if (c == ':' && !inside_function) {
            // An access specifier ends the head before it.
            std::string h = collapse(std::string_view(code).substr(head_start, i + 1 - head_start));
            // Left in place, the label would lead the next head: "public: struct S" would not be
            // known as a type, and a method's lines would be counted from the label.
            if (h == "public:" || h == "private:" || h == "protected:") {
                head_start = i + 1;
                head_line = 0;
            }
        } else if (c == ';' && !inside_function) {
            head_start = i + 1;
            head_line = 0;
        } else if (!std::isspace(static_cast<unsigned char>(c)) && head_line == 0) {
            // Comments are spaces by now, so those above a signature do not add to its lines,
            // while a template line does.
            head_line = line;
        }
    }
    return found;
}

std::vector<Finding> check_tree(const std::filesystem::path& root, const Limits& limits) {
    namespace fs = std::filesystem;
    std::vector<Finding> out;
    for (const char* top : {"engine", "game", "tools"}) {
        fs::path dir = root / top;
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (ext != ".cpp" && ext != ".h" && ext != ".cc" && ext != ".hpp")) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            fs::path rel = fs::relative(entry.path(), root);
            int n = count_lines(source);
            // The limit itself is allowed: at 600, a file of 600 lines passes and one of 601 is
            // listed. A reason for the file does not excuse its functions, which are checked
            // either way.
            if (n > limits.file_lines && !file_has_reason(source)) {
                out.push_back({rel, 1,
                               "file of " + std::to_string(n) + " lines (over " +
                                   std::to_string(limits.file_lines) + ")"});
            }
            for (const Function& f : functions(source)) {
                if (f.lines > limits.function_lines && !f.has_reason) {
                    out.push_back({rel, f.first_line,
                                   "function of " + std::to_string(f.lines) + " lines (over " +
                                       std::to_string(limits.function_lines) + "): " + f.head});
                }
            }
        }
    }
    // Directory iteration has no set order, so the sort is what makes the same tree give the same
    // list.
    std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
    return out;
}

} // namespace rw::codesize
