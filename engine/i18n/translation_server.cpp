/*
 * Turns text keys into text for the current locale. Catalogues are cached per locale code:
 * set_catalogue_dir() and set_locale() fill the cache through ensure_loaded(), while translate()
 * only reads it, trying the locale, its bare language and English in turn before giving back the
 * key itself. A change of locale is announced through the locale_changed signal.
 */
#include "engine/i18n/translation_server.h"

#include "engine/core/log.h"
#include "engine/i18n/system_locale.h"
#include "engine/storage/file_io.h"

namespace rw {

namespace {
constexpr const char* kFallbackLocale = "en";
constexpr std::string_view kCatalogueSuffix = ".po";
} // namespace

std::string TranslationServer::normalize_locale(std::string_view locale) {
    if (locale.empty() || locale.size() > 32) {
        return {};
    }
    std::string out;
    for (char c : locale) {
        if (c == '-') {
            c = '_';
        }
        // Only letters, digits and underscores get through, so a code that ensure_loaded() turns
        // into a file name holds no dot or path separator. pt-BR becomes pt_BR; letter case is
        // kept.
        bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return {};
        }
        out += c;
    }
    if (out.front() == '_') {
        return {};
    }
    return out;
}

void TranslationServer::set_catalogue_dir(std::filesystem::path dir) {
    dir_ = std::move(dir);
    // This also drops catalogues given to add_catalogue(), so add those afterwards.
    catalogues_.clear();
    ensure_loaded(kFallbackLocale);
    ensure_loaded(locale_);
}

void TranslationServer::add_catalogue(const std::string& locale, PoCatalogue catalogue) {
    catalogues_[locale] = std::move(catalogue);
}

void TranslationServer::ensure_loaded(const std::string& locale) {
    if (catalogues_.count(locale) || dir_.empty()) {
        return;
    }
    std::filesystem::path file = dir_ / (locale + std::string(kCatalogueSuffix));
    PoCatalogue cat;
    if (files::exists(file)) {
        if (auto loaded = PoCatalogue::load(file)) {
            cat = std::move(*loaded);
        }
    }
    // Stored even when the file is missing or unreadable: the empty catalogue marks the locale as
    // tried, so the disk is not asked again, and lookups fall through to the next locale.
    catalogues_[locale] = std::move(cat);
}

bool TranslationServer::set_locale(std::string_view locale) {
    std::string code = normalize_locale(locale);
    if (code.empty()) {
        log::warning("Ignoring an invalid locale '{}'", std::string(locale.substr(0, 64)));
        return false;
    }
    ensure_loaded(code);
    size_t sep = code.find('_');
    if (sep != std::string::npos) {
        ensure_loaded(code.substr(0, sep));
    }
    if (code == locale_) {
        return true;
    }
    // Set before emitting, so listeners that call translate() already get the new locale.
    locale_ = code;
    locale_changed.emit(locale_);
    return true;
}

std::vector<std::string> TranslationServer::available_locales() const {
    std::vector<std::string> out;
    for (const std::string& name : files::list_files(dir_)) {
        if (name.size() > kCatalogueSuffix.size() && name.ends_with(kCatalogueSuffix)) {
            std::string code = name.substr(0, name.size() - kCatalogueSuffix.size());
            // Skips names that set_locale() could not reach: pt-BR.po would be looked up as
            // pt_BR.po.
            if (normalize_locale(code) == code) {
                out.push_back(code);
            }
        }
    }
    return out;
}

const PoCatalogue* TranslationServer::catalogue(const std::string& locale) const {
    auto it = catalogues_.find(locale);
    return it == catalogues_.end() ? nullptr : &it->second;
}

std::string TranslationServer::translate(std::string_view key) const {
    std::string chain[3];
    int n = 0;
    // kk_KZ gives kk_KZ, kk, en, the longest chain possible. For en_US, en appears twice, which
    // only repeats a failed lookup.
    chain[n++] = locale_;
    size_t sep = locale_.find('_');
    if (sep != std::string::npos) {
        chain[n++] = locale_.substr(0, sep);
    }
    if (locale_ != kFallbackLocale) {
        chain[n++] = kFallbackLocale;
    }
    for (int i = 0; i < n; ++i) {
        if (const PoCatalogue* cat = catalogue(chain[i])) {
            if (const std::string* text = cat->find(key)) {
                return *text;
            }
        }
    }
    return std::string(key);
}

std::string TranslationServer::format(std::string_view text, std::string_view arg) {
    std::string out;
    out.reserve(text.size() + arg.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The inserted argument is not scanned again, so a {0} inside it stays as it is. The step
        // of 2 plus the loop's own increment skips the three characters.
        if (text.compare(i, 3, "{0}") == 0) {
            out += arg;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string TranslationServer::translate(std::string_view key, int64_t arg) const {
    return format(translate(key), std::to_string(arg));
}

std::string TranslationServer::translate(std::string_view key, std::string_view arg) const {
    return format(translate(key), arg);
}

const std::string& TranslationServer::system_locale() {
    // An empty answer is kept as well, so SDL is asked only once per server.
    if (!system_locale_) {
        system_locale_ = rw::system_locale();
    }
    return *system_locale_;
}

} // namespace rw
