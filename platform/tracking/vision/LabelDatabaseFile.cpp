#include "platform/tracking/vision/LabelDatabaseFile.h"

#include "engine/TemporaryFiles.h"
#include "platform/tracking/vision/AppearanceCells.h"
#include "platform/tracking/vision/BinaryStream.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/ReferenceExtraction.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vision {

namespace {
// A write goes to PATH + ".tmp" + the writer's process id, then is renamed.
constexpr const char* kTemporaryInfix = ".tmp";
}  // namespace

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'Q', 'L', 'V', 'L', 'A', 'B', 'D', 'B'};
// Stored in native byte order: a machine of the opposite order reads 0x04030201 and rejects the
// file before using its numbers.
constexpr std::uint32_t kByteOrder = 0x01020304;

// Copied to and from disk as raw bytes, so field order and sizes are part of the file format.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t byteOrder;
    std::uint64_t key;
    std::uint64_t payloadSize;
    std::uint64_t payloadHash;
};

// A label's record, with its distinctiveness map (a byte per appearance
// cell: kept, so that a reader needs no thumbnail); its reference's PNG
// comes last, so that a reader can leave it in the file.
void writeLabel(ByteWriter& out, const ReferenceLabel& l, const cv::Mat& distinctiveness, const std::vector<std::uint8_t>& png) {
    out.text(l.name);
    out.text(l.path);
    out.value(l.widthMetres);
    out.value(l.diameterMetres);
    out.value(static_cast<std::int32_t>(l.size.width));
    out.value(static_cast<std::int32_t>(l.size.height));
    out.value(l.sourceScale);
    out.value(static_cast<std::int32_t>(l.levels));
    out.value(static_cast<std::int32_t>(l.thumbnailLevel));
    out.values(l.keypoints);
    out.matrix(l.descriptors);
    out.values(l.trackPoints);
    out.matrix(distinctiveness);
    out.values(png);
}

// Reads a label's record but its reference's bytes, which it skips:
// `png` gets where they lie, relative to `start`.
bool readLabel(ByteReader& in, const std::uint8_t* start, ReferenceLabel& l, cv::Mat& distinctiveness, SavedReferences::Place& png) {
    std::int32_t w = 0, h = 0, levels = 0, thumbnailLevel = 0;
    if (!in.text(l.name) || !in.text(l.path) || !in.value(l.widthMetres) || !in.value(l.diameterMetres) || !in.value(w) || !in.value(h) ||
        !in.value(l.sourceScale) || !in.value(levels) || !in.value(thumbnailLevel) || w <= 0 || h <= 0 || w > kMaxReferenceSide ||
        h > kMaxReferenceSide)
        return false;
    l.size = {w, h};
    l.levels = levels;
    l.thumbnailLevel = thumbnailLevel;
    if (levels != pyramidLevels(l.size) || thumbnailLevel < 0 || thumbnailLevel >= levels) return false;
    if (!in.values(l.keypoints)) return false;
    const std::uint64_t count = l.keypoints.size();
    if (!in.matrix(l.descriptors) || !in.values(l.trackPoints)) return false;
    if (static_cast<std::uint64_t>(l.descriptors.rows) != count || (count > 0 && l.descriptors.cols != 32)) return false;
    // One byte for each whole cell of the thumbnail (none for a thumbnail
    // smaller than a cell).
    if (!in.matrix(distinctiveness)) return false;
    const cv::Size thumbnail = l.levelSize(thumbnailLevel);
    const cv::Size cells(thumbnail.width / kAppearanceCell, thumbnail.height / kAppearanceCell);
    if (distinctiveness.empty() ? cells.area() != 0 : distinctiveness.type() != CV_8UC1 || distinctiveness.size() != cells) return false;
    std::uint64_t bytes = 0;
    if (!in.value(bytes) || bytes == 0 || bytes > in.left()) return false;
    png.offset = static_cast<std::uint64_t>(in.position() - start);
    png.size = bytes;
    png.hash = hashBytes(in.position(), static_cast<std::size_t>(bytes));
    if (!in.skip(static_cast<std::size_t>(bytes))) return false;
    return l.widthMetres > 0 && l.diameterMetres >= 0 && l.sourceScale > 0;
}

// A file mapped for reading once from start to end. Pages already read are
// handed back (they come again from the file should they be read again), so
// that a load holds no more than a few megabytes of the file at a time
// beside the database it makes, not the whole file.
class MappedFile {
public:
    MappedFile(void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {
        ::madvise(data, size, MADV_SEQUENTIAL);
    }
    ~MappedFile() { ::munmap(const_cast<std::uint8_t*>(data_), size_); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const { return data_; }
    // Every whole page before `end` has been read.
    void readUpTo(const std::uint8_t* end) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t upTo = static_cast<std::size_t>(end - data_) / page * page;
        if (upTo <= released_) return;
        ::madvise(const_cast<std::uint8_t*>(data_) + released_, upTo - released_, MADV_DONTNEED);
        released_ = upTo;
    }
    void readAgain() { released_ = 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t released_ = 0;
};

// The payload's hash, read a few megabytes at a time.
std::uint64_t hashOf(MappedFile& file, const std::uint8_t* payload, std::size_t size) {
    constexpr std::size_t kChunk = std::size_t{8} << 20;  // a multiple of the hash's 32-byte blocks
    ByteHash hash;
    std::size_t done = 0;
    for (; size - done > kChunk; done += kChunk) {
        hash.blocks(payload + done, kChunk);
        file.readUpTo(payload + done + kChunk);
    }
    const std::uint64_t h = hash.finish(payload + done, size - done);
    file.readAgain();
    return h;
}

}  // namespace

// Hashes the absolute, normalised path, so `x/../labels` and `labels` share one file, while
// different folders get their own names within the same cache folder.
std::string LabelDatabaseFile::pathFor(const std::string& cacheFolder, const std::string& folder) {
    std::error_code ec;
    const std::string absolute = fs::absolute(folder, ec).lexically_normal().string();
    char name[40];
    std::snprintf(name, sizeof name, "labels-%016llx.qldb", static_cast<unsigned long long>(hashBytes(absolute.data(), absolute.size())));
    return (fs::path(cacheFolder) / name).string();
}

bool LabelDatabaseFile::read(const std::string& path, std::uint64_t key, LabelDatabase& db, std::vector<std::string>& imageWarnings,
                             std::string& why) {
    why.clear();
    // Mapped rather than read: the pages come straight from the file cache,
    // and go back to it once read (MappedFile).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size < sizeof(Header)) {
        ::close(fd);
        why = "shorter than its header";
        return false;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The references stay in the file, read from it when a label is tracked.
    auto references = std::make_shared<SavedReferences>(fd);
    if (mapped == MAP_FAILED) {
        why = "cannot be mapped";
        return false;
    }
    MappedFile file(mapped, size);
    const std::uint8_t* data = file.data();
    Header header{};
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.byteOrder != kByteOrder) {
        why = "not a label database file of this machine";
        return false;
    }
    if (header.version != kFormatVersion) {
        why = "format version " + std::to_string(header.version) + ", not " + std::to_string(kFormatVersion);
        return false;
    }
    if (header.key != key) {
        why = "made from other images or options";
        return false;
    }
    if (size - sizeof header != header.payloadSize) {
        why = "truncated or overlong";
        return false;
    }
    const std::uint8_t* payload = data + sizeof header;
    if (hashOf(file, payload, static_cast<std::size_t>(header.payloadSize)) != header.payloadHash) {
        why = "damaged (checksum)";
        return false;
    }

    ByteReader r(payload, static_cast<std::size_t>(header.payloadSize));
    LabelDatabase loaded(db.options_);
    std::uint32_t labels = 0, warnings = 0;
    if (!r.value(labels) || labels > r.left() / 64 || labels > VocabularyTree::kMaxLabels) {  // a label takes far more than 64 bytes
        why = "damaged (label count)";
        return false;
    }
    references->places.resize(labels);
    std::vector<cv::Mat> distinctiveness(labels);
    for (std::uint32_t i = 0; i < labels; ++i) {
        ReferenceLabel label;
        if (!readLabel(r, data, label, distinctiveness[i], references->places[i])) {
            why = "damaged (label " + std::to_string(i) + ")";
            return false;
        }
        loaded.append(std::move(label));
        file.readUpTo(r.position());
    }
    std::vector<std::string> texts;
    if (!r.value(warnings) || warnings > r.left()) {
        why = "damaged (warnings)";
        return false;
    }
    texts.resize(warnings);
    for (auto& t : texts)
        if (!r.text(t)) {
            why = "damaged (warnings)";
            return false;
        }
    std::vector<cv::Mat> perLabel;
    perLabel.reserve(loaded.labels_.size());
    for (const auto& l : loaded.labels_) perLabel.push_back(l.descriptors);
    if (labels > 0 && !loaded.tree_.load(r, perLabel)) {
        why = "damaged (index)";
        return false;
    }
    if (r.left() != 0 || !r.ok()) {
        why = "damaged (trailing data)";
        return false;
    }
    // The hash tables are quicker to make again than to read. The
    // thumbnails are smaller to make from the references than to keep: each
    // is made when the label is first compared (LabelDatabase::thumbnail),
    // so that a load decodes no reference.
    loaded.hashTables_.build(perLabel, LabelHashTables::kTables, LabelHashTables::kKeyBits, LabelHashTables::kSeed, db.options_.threads);
    loaded.savedReferences_ = std::move(references);
    loaded.indexBuilt_ = true;
    loaded.distinct_ = std::move(distinctiveness);
    loaded.distinctBuilt_ = true;
    db = std::move(loaded);
    imageWarnings = std::move(texts);
    return true;
}

void LabelDatabaseFile::removeAbandonedTemporaries(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + kTemporaryInfix;
    std::error_code ec;
    for (fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code removed;
        if (engine::processIsGone(std::stol(digits))) fs::remove(it->path(), removed);
    }
}

namespace {

// The payload written to the file as it is made, a label at a time, and
// hashed on the way: the whole payload is never held in memory.
class PayloadOut {
public:
    explicit PayloadOut(std::ofstream& out) : out_(out) {}
    // Writes what `bytes` holds and empties it.
    void flush(std::vector<std::uint8_t>& bytes) {
        out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        size_ += bytes.size();
        std::size_t used = 0;
        if (!carry_.empty()) {
            used = std::min(bytes.size(), 32 - carry_.size());
            carry_.insert(carry_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
            if (carry_.size() < 32) {
                bytes.clear();
                return;
            }
            hash_.blocks(carry_.data(), 32);
            carry_.clear();
        }
        const std::size_t whole = (bytes.size() - used) / 32 * 32;
        hash_.blocks(bytes.data() + used, whole);
        carry_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used + whole), bytes.end());
        bytes.clear();
    }
    std::uint64_t size() const { return size_; }
    std::uint64_t hash() { return hash_.finish(carry_.data(), carry_.size()); }

private:
    std::ofstream& out_;
    ByteHash hash_;
    std::vector<std::uint8_t> carry_;  // fewer than 32 bytes not hashed yet
    std::uint64_t size_ = 0;
};

}  // namespace

bool LabelDatabaseFile::write(const std::string& path, std::uint64_t key, const LabelDatabase& db,
                              const std::vector<std::string>& imageWarnings, std::string& error,
                              std::shared_ptr<const SavedReferences>* references) {
    db.prepare();
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Named by the writing process: another run's live write is left alone.
    const std::string temporary = path + kTemporaryInfix + std::to_string(::getpid());
    std::vector<SavedReferences::Place> places;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        Header header{};
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.version = kFormatVersion;
        header.byteOrder = kByteOrder;
        header.key = key;
        // The sizes and the hash are known at the end: the header is written again then.
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        PayloadOut payload(out);
        std::vector<std::uint8_t> bytes;
        ByteWriter w(bytes);
        w.value(static_cast<std::uint32_t>(db.size()));
        places.resize(db.size());
        for (std::size_t i = 0; i < db.size() && out; ++i) {
            const ReferenceLabel& l = db.label(i);
            std::vector<std::uint8_t> stored;
            if (l.referencePng.empty() && db.savedReferences_) stored = db.savedReferences_->read(i);
            const std::vector<std::uint8_t>& png = l.referencePng.empty() ? stored : l.referencePng;
            if (png.empty()) {
                error = "the reference of label '" + l.name + "' cannot be read back from its saved database";
                out.close();
                fs::remove(temporary, ec);
                return false;
            }
            writeLabel(w, l, db.distinctiveness(i), png);
            // Its bytes end the record, after their count.
            places[i] = {sizeof(Header) + payload.size() + bytes.size() - png.size(), png.size(), hashBytes(png.data(), png.size())};
            payload.flush(bytes);
        }
        w.value(static_cast<std::uint32_t>(imageWarnings.size()));
        for (const auto& t : imageWarnings) w.text(t);
        if (!db.empty()) db.tree().save(w);
        payload.flush(bytes);
        header.payloadSize = payload.size();
        header.payloadHash = payload.hash();
        out.seekp(0);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            error = "cannot write '" + temporary + "'";
            return false;
        }
    }
    // Opened before it is renamed: the file read later is this one, whatever
    // replaces it under its name.
    const int fd = references ? ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    fs::rename(temporary, target, ec);
    if (ec) {
        if (fd >= 0) ::close(fd);
        error = "cannot rename '" + temporary + "' to '" + path + "': " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    if (references && fd >= 0) {
        auto written = std::make_shared<SavedReferences>(fd);
        written->places = std::move(places);
        *references = std::move(written);
    }
    return true;
}

SavedReferences::~SavedReferences() {
    if (fd >= 0) ::close(fd);
}

std::vector<std::uint8_t> SavedReferences::read(std::size_t label) const {
    std::vector<std::uint8_t> bytes;
    if (label >= places.size() || fd < 0) return bytes;
    const Place& p = places[label];
    bytes.resize(static_cast<std::size_t>(p.size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(p.offset + done));
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            bytes.clear();
            return bytes;
        }
        done += static_cast<std::size_t>(got);
    }
    if (hashBytes(bytes.data(), bytes.size()) != p.hash) bytes.clear();
    return bytes;
}

}  // namespace vision
