// The saved label database: what LabelDatabase::loadFolder() derives from a
// folder of label images (references, pyramids, keypoints, descriptors,
// track points, distinctiveness maps, the vocabulary tree), kept in one file
// so that the next start reads it instead of decoding and analysing every
// image. The file carries a format version, a key of everything it was made
// from (the extraction version, the options, labels.json and every image's
// name, size and content) and a checksum of its contents. A file of another
// version, made from other inputs, truncated or damaged is never used: the
// folder is read again and the file written anew (to a temporary file first,
// then renamed, so a reader never sees half a file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vision {

class LabelDatabase;

class LabelDatabaseFile {
public:
    static constexpr std::uint32_t kFormatVersion = 3;

    // The file for labels folder `folder` inside `cacheFolder`.
    static std::string pathFor(const std::string& cacheFolder, const std::string& folder);

    // Fills the empty `db` from `path` when the file is whole and was made
    // with `key`; `imageWarnings` gets the warnings the images gave when it
    // was made. False leaves `db` empty, with `why` saying what was wrong ("":
    // there is no file).
    static bool read(const std::string& path, std::uint64_t key, LabelDatabase& db, std::vector<std::string>& imageWarnings,
                     std::string& why);

    // Removes the temporaries of writes of `path` whose process is gone (a
    // write killed part of the way leaves one, as large as the database).
    static void removeAbandonedTemporaries(const std::string& path);

    // False, with `error`, when the file cannot be written.
    static bool write(const std::string& path, std::uint64_t key, const LabelDatabase& db,
                      const std::vector<std::string>& imageWarnings, std::string& error);
};

}  // namespace vision
