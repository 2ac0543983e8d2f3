// The language in force and the two text tables (Spanish, English), shared by
// the whole run. The panel navigation switches the language; every
// LanguageComponent listens to changeLanguage and rewrites its label.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/Event.h"
#include "ui/texts.h"

namespace quelvaro {

class Language {
public:
    Language() = delete;

    static constexpr std::size_t kTextCount = 12;
    using Column = std::array<std::string, kTextCount>;

    // Raised by every LoadLanguage that has a listener, always with true.
    static inline engine::Event<bool> changeLanguage;
    static inline bool isSpanish = false;
    static const Column spanish;
    static const Column english;

    static void LoadLanguage(bool toSpanish);
    // Throws std::out_of_range for a key outside the table.
    static const std::string& GetText(texts text);

    // Back to English with no listeners; for tests that run several worlds.
    static void Reset();
};

}  // namespace quelvaro
