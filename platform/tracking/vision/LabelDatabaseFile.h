// The saved label database: what LabelDatabase::loadFolder() derives from a
// folder of label images (each reference as a PNG, keypoints, descriptors,
// track points and distinctiveness map, the vocabulary tree's centres; the
// tree's leaves and the hash tables are made again on reading, quicker than
// read, and each thumbnail from its reference when first needed, smaller
// than kept), kept in one file
// so that the next start reads it instead of decoding and analysing every
// image. The file carries a format version, a key of everything it was made
// from (the extraction version, the options, labels.json and every image's
// name, size and content) and a checksum of its contents. A file of another
// version, made from other inputs, truncated or damaged is never used: the
// folder is read again and the file written anew (to a temporary file first,
// then renamed, so a reader never sees half a file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vision {

class LabelDatabase;

// The references of the labels a database read from its saved file, left
// in that file: where each one's PNG lies, and the file, kept open so that
// a newer file renamed over it leaves this one readable.
struct SavedReferences {
    struct Place {
        std::uint64_t offset = 0, size = 0, hash = 0;  // hash: of its bytes, as hashBytes()
    };
    explicit SavedReferences(int fd) : fd(fd) {}
    ~SavedReferences();
    SavedReferences(const SavedReferences&) = delete;
    SavedReferences& operator=(const SavedReferences&) = delete;

    // The PNG of label `label`; empty when the label has none here or its
    // bytes are no longer what was written.
    std::vector<std::uint8_t> read(std::size_t label) const;

    int fd = -1;
    std::vector<Place> places;  // by label
};

class LabelDatabaseFile {
public:
    static constexpr std::uint32_t kFormatVersion = 7;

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

    // False, with `error`, when the file cannot be written. `references`
    // (optional) receives where the written file holds each label's
    // reference, the file kept open, for `db` to read them from there.
    static bool write(const std::string& path, std::uint64_t key, const LabelDatabase& db,
                      const std::vector<std::string>& imageWarnings, std::string& error,
                      std::shared_ptr<const SavedReferences>* references = nullptr);
};

}  // namespace vision
