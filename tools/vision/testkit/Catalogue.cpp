/*
 * Invents label names from a seed and writes a reference image for each beside a labels.json
 * index. catalogueNames draws from one generator in a fixed order, so a smaller count gives the
 * start of the list that a larger count gives. writeCatalogue finishes the index first, then has
 * its threads draw images, sharing an atomic counter and a mutex-guarded error text.
 */
#include "tools/vision/testkit/Catalogue.h"

#include "tools/vision/testkit/LabelArt.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace vision {

namespace {

// Pronounceable invented words: two to four consonant-vowel syllables and
// sometimes a closing consonant.
std::string inventedWord(cv::RNG& rng) {
    static const char* onsets[] = {"b", "br", "c",  "ch", "d",  "f", "g", "gr", "l", "m", "n", "p",
                                   "qu", "r", "s", "t",  "tr", "v", "z", "ll", "rr"};
    static const char* vowels[] = {"a", "e", "i", "o", "u", "ai", "ia", "io", "ue"};
    static const char* codas[] = {"", "", "", "l", "n", "r", "s", "x", "t"};
    std::string word;
    // The upper bound of uniform is exclusive, so this gives 2 to 4 syllables. A rejected onset is
    // drawn again before the count goes down and costs no syllable.
    for (int syllables = rng.uniform(2, 5); syllables > 0;) {
        const std::string onset = onsets[rng.uniform(0, static_cast<int>(std::size(onsets)))];
        if (word.empty() && (onset == "ll" || onset == "rr")) continue;  // no word starts with these
        --syllables;
        word += onset;
        word += vowels[rng.uniform(0, static_cast<int>(std::size(vowels)))];
    }
    word += codas[rng.uniform(0, static_cast<int>(std::size(codas)))];
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

}  // namespace

std::vector<std::string> catalogueNames(std::size_t count, std::uint64_t seed) {
    // With the reserved names already in the set, the one insert below rejects both those and
    // repeats.
    std::set<std::string> taken(standardLabelNames().begin(), standardLabelNames().end());
    for (const char* stranger : {"Morvena_Zarpel", "Lunaro_Verde", "Morvena_Quintal", "Lunaro_F_Negro", "Cosecha_Alta"})
        taken.insert(stranger);
    cv::RNG rng(seed * 2862933555777941757ull + 3037000493ull);
    std::vector<std::string> names;
    names.reserve(count);
    while (names.size() < count) {
        // Seven in ten Morvena, one in ten on a frizzante bottle.
        const bool morvena = rng.uniform(0, 10) < 7;
        const bool frizzante = rng.uniform(0, 10) == 0;
        std::string name = std::string(morvena ? "Morvena_" : "Lunaro_") + (frizzante ? "F_" : "") + inventedWord(rng);
        if (taken.insert(name).second) names.push_back(std::move(name));
    }
    return names;
}

std::string writeCatalogue(const std::string& folder, const std::vector<std::string>& names, int threads) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream json(folder + "/labels.json");
    if (!json) return "cannot write " + folder + "/labels.json";
    json << "{\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        json << "  \"" << names[i] << "\": {\"width\": " << (names[i].find("_F_") != std::string::npos ? 0.09 : 0.08) << "}"
             << (i + 1 < names.size() ? ",\n" : "\n");
    json << "}\n";
    json.close();
    // Closing flushes the buffer, so this second check catches a write error that the buffered
    // output had not yet shown.
    if (!json) return "cannot write " + folder + "/labels.json";

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::string error;
    auto work = [&] {
        // The atomic increment hands each index to one thread. A failed image does not stop the
        // others; the first recorded error is kept.
        for (std::size_t i = next++; i < names.size(); i = next++) {
            const std::string path = folder + "/" + names[i] + ".png";
            if (!cv::imwrite(path, drawLabel(names[i]))) {
                std::lock_guard<std::mutex> lock(mutex);
                if (error.empty()) error = "cannot write " + path;
            }
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so 4 threads start 3 here, and zero or less starts none.
    for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
    work();
    // Joining comes before error is read without the lock.
    for (auto& t : pool) t.join();
    return error;
}

}  // namespace vision
