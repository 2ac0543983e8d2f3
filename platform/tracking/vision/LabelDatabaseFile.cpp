#include "platform/tracking/vision/LabelDatabaseFile.h"

#include "engine/TemporaryFiles.h"
#include "platform/tracking/vision/BinaryStream.h"
#include "platform/tracking/vision/LabelDatabase.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr std::uint32_t kByteOrder = 0x01020304;

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t byteOrder;
    std::uint64_t key;
    std::uint64_t payloadSize;
    std::uint64_t payloadHash;
};

void writeLabel(ByteWriter& out, const ReferenceLabel& l, const cv::Mat& distinct) {
    out.text(l.name);
    out.text(l.path);
    out.value(l.widthMetres);
    out.value(l.diameterMetres);
    out.value(static_cast<std::int32_t>(l.size.width));
    out.value(static_cast<std::int32_t>(l.size.height));
    out.value(l.sourceScale);
    out.value(static_cast<std::uint32_t>(l.pyramid.size()));
    for (const auto& level : l.pyramid) out.matrix(level);
    out.value(static_cast<std::uint64_t>(l.keypoints.size()));
    for (const auto& k : l.keypoints) {
        const float f[5] = {k.pt.x, k.pt.y, k.size, k.angle, k.response};
        const std::int32_t i[2] = {k.octave, k.class_id};
        out.raw(f, sizeof f);
        out.raw(i, sizeof i);
    }
    out.matrix(l.descriptors);
    out.values(l.trackPoints);
    out.matrix(distinct);
}

bool readLabel(ByteReader& in, ReferenceLabel& l, cv::Mat& distinct) {
    std::int32_t w = 0, h = 0;
    std::uint32_t levels = 0;
    if (!in.text(l.name) || !in.text(l.path) || !in.value(l.widthMetres) || !in.value(l.diameterMetres) || !in.value(w) || !in.value(h) ||
        !in.value(l.sourceScale) || !in.value(levels) || levels == 0 || levels > 16 || w <= 0 || h <= 0)
        return false;
    l.size = {w, h};
    l.pyramid.resize(levels);
    for (auto& level : l.pyramid)
        if (!in.matrix(level) || level.type() != CV_8UC1) return false;
    if (l.pyramid.front().size() != l.size) return false;
    std::uint64_t count = 0;
    if (!in.value(count) || count > in.left() / 28) return false;
    l.keypoints.resize(static_cast<std::size_t>(count));
    for (auto& k : l.keypoints) {
        float f[5];
        std::int32_t i[2];
        if (!in.raw(f, sizeof f) || !in.raw(i, sizeof i)) return false;
        k = cv::KeyPoint(f[0], f[1], f[2], f[3], f[4], i[0], i[1]);
    }
    if (!in.matrix(l.descriptors) || !in.values(l.trackPoints) || !in.matrix(distinct)) return false;
    if (static_cast<std::uint64_t>(l.descriptors.rows) != count || (count > 0 && l.descriptors.cols != 32)) return false;
    return l.widthMetres > 0 && l.diameterMetres >= 0 && l.sourceScale > 0;
}

}  // namespace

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
    // Mapped rather than read: the pages come straight from the file cache.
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
    ::close(fd);
    if (mapped == MAP_FAILED) {
        why = "cannot be mapped";
        return false;
    }
    struct Unmap {
        void* p;
        std::size_t n;
        ~Unmap() { ::munmap(p, n); }
    } unmap{mapped, size};
    const auto* data = static_cast<const std::uint8_t*>(mapped);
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
    if (hashBytes(payload, header.payloadSize) != header.payloadHash) {
        why = "damaged (checksum)";
        return false;
    }

    ByteReader r(payload, static_cast<std::size_t>(header.payloadSize));
    LabelDatabase loaded(db.options_);
    std::uint32_t labels = 0, warnings = 0;
    if (!r.value(labels) || labels > r.left() / 64) {  // a label takes far more than 64 bytes
        why = "damaged (label count)";
        return false;
    }
    std::vector<cv::Mat> distinct(labels);
    for (std::uint32_t i = 0; i < labels; ++i) {
        ReferenceLabel label;
        if (!readLabel(r, label, distinct[i])) {
            why = "damaged (label " + std::to_string(i) + ")";
            return false;
        }
        loaded.append(std::move(label));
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
    if ((labels > 0 && !loaded.tree_.load(r, loaded.allDescriptors_, loaded.rowLabel_)) || !loaded.hashTables_.load(r, perLabel)) {
        why = "damaged (index)";
        return false;
    }
    if (r.left() != 0 || !r.ok()) {
        why = "damaged (trailing data)";
        return false;
    }
    for (std::size_t i = 0; i < loaded.labels_.size(); ++i)
        if (distinct[i].type() != CV_32FC1 || distinct[i].size() != loaded.labels_[i].pyramid[static_cast<std::size_t>(loaded.appearanceLevel(i))].size()) {
            why = "damaged (label " + std::to_string(i) + ")";
            return false;
        }
    loaded.distinct_ = std::move(distinct);
    loaded.indexBuilt_ = true;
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

bool LabelDatabaseFile::write(const std::string& path, std::uint64_t key, const LabelDatabase& db,
                              const std::vector<std::string>& imageWarnings, std::string& error) {
    db.prepare();
    std::vector<std::uint8_t> payload;
    ByteWriter w(payload);
    w.value(static_cast<std::uint32_t>(db.size()));
    for (std::size_t i = 0; i < db.size(); ++i) writeLabel(w, db.label(i), db.distinctiveness(i));
    w.value(static_cast<std::uint32_t>(imageWarnings.size()));
    for (const auto& t : imageWarnings) w.text(t);
    if (!db.empty()) db.tree().save(w);
    db.hashTables().save(w);

    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.byteOrder = kByteOrder;
    header.key = key;
    header.payloadSize = payload.size();
    header.payloadHash = hashBytes(payload.data(), payload.size());

    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Named by the writing process: another run's live write is left alone.
    const std::string temporary = path + kTemporaryInfix + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            error = "cannot write '" + temporary + "'";
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        error = "cannot rename '" + temporary + "' to '" + path + "': " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace vision
