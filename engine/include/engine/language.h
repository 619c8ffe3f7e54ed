// The player's language as the game numbers it, from the command line's --lang or the process locale.
#pragma once

#include <string>

namespace eng {

// The game's language numbers; any language not listed plays in English.
enum LanguageType : int {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageRussian = 6,
    kLanguageKorean = 7,
    kLanguageJapanese = 8,
    kLanguageHungarian = 9,
    kLanguagePortuguese = 10,
    kLanguageArabic = 11,
};

// A language code or locale name ("zh", "pt-BR", "fr_CA.UTF-8", "DE"); English when not listed.
int languageFromCode(const std::string& code);

// The override if one is set, else the first set of LC_ALL, LC_MESSAGES, LANG ("C"/"POSIX"/none: English).
int deviceLanguage();

// Takes precedence over the locale; an empty code clears it.
void setLanguageOverride(const std::string& code);

} // namespace eng
