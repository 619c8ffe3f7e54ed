// Language codes and locale names mapped to the game's language numbers.
#include "engine/language.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace eng {
namespace {

struct Override {
    std::mutex mutex;
    std::string code;
};

Override& languageOverride() {
    static Override o;
    return o;
}

} // namespace

int languageFromCode(const std::string& code) {
    // Only the language part counts: "pt-BR", "zh_TW.UTF-8" and "sr@latin" stop at the first separator.
    std::string lang;
    for (char c : code) {
        if (c == '-' || c == '_' || c == '.' || c == '@')
            break;
        lang.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    struct Entry {
        const char* code;
        LanguageType language;
    };
    static const Entry table[] = {
        {"en", kLanguageEnglish},   {"zh", kLanguageChinese},    {"fr", kLanguageFrench},
        {"it", kLanguageItalian},   {"de", kLanguageGerman},     {"es", kLanguageSpanish},
        {"ru", kLanguageRussian},   {"ko", kLanguageKorean},     {"ja", kLanguageJapanese},
        {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
    };
    for (const Entry& e : table)
        if (lang == e.code)
            return e.language;
    return kLanguageEnglish;
}

int deviceLanguage() {
    {
        Override& o = languageOverride();
        std::lock_guard<std::mutex> lock(o.mutex);
        if (!o.code.empty())
            return languageFromCode(o.code);
    }
    // POSIX precedence: the first of these that is set and not empty names the messages locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return languageFromCode(value);
    }
    return kLanguageEnglish;
}

void setLanguageOverride(const std::string& code) {
    Override& o = languageOverride();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.code = code;
}

} // namespace eng
