// Reading files that come from outside the program: scenes and the files
// they name, scripts, label folders, stored settings. Each is opened without
// blocking and checked on the open descriptor: it must be an ordinary file
// (links followed) no larger than a stated limit. A folder, a FIFO, a device
// such as /dev/zero or an endless file gives an error naming what it is,
// never a hang or an exhausted memory. Defined here, in the header, so that
// the label recogniser (which links no engine) reads through it too.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

inline constexpr std::uintmax_t kMegabyte = std::uintmax_t{1} << 20;

// An open, checked file; the descriptor closes with it.
class CheckedFile {
public:
    CheckedFile() = default;
    ~CheckedFile();
    CheckedFile(CheckedFile&& other) noexcept;
    CheckedFile& operator=(CheckedFile&& other) noexcept;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Opens `path` for reading when it is an ordinary file of at most
    // `maxBytes`; otherwise error() says why ("is a folder, not a file", ...).
    static CheckedFile open(const std::filesystem::path& path, std::uintmax_t maxBytes);

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    int fd() const { return fd_; }
    std::uintmax_t size() const { return size_; }
    // Hands the descriptor to a caller that closes it (a library's own reader).
    int release();

    // Reads the rest of the file, at most the limit it was opened with; an
    // empty text on success, else why not (a file that grew past the limit
    // while being read is refused too).
    std::string readAll(std::string& bytes);

private:
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::uintmax_t maxBytes_ = 0;
    std::string error_;
};

// The whole of an outside file; an empty text on success, else why not
// (without the path: callers name the file as their messages do).
std::string readCheckedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes);
std::string readCheckedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            std::vector<unsigned char>& bytes);

// Empty text when `path` is an ordinary file of at most `maxBytes`, else why
// not; for files a library opens by name itself.
std::string checkReadableFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// True when `path`, made absolute and with its "." and ".." resolved as
// written, lies in `folder` or below it. Links are not followed: a tree may
// link in folders of its own (an installed data folder, a test's sandbox);
// what a link leads to is still checked as a file when it is read.
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// Definitions.
namespace checked_file_detail {

inline std::string sizeText(std::uintmax_t bytes) {
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

inline std::string kindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "is a pipe, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
    if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
    return "is not an ordinary file";
}

}  // namespace checked_file_detail

inline CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
}

inline CheckedFile::CheckedFile(CheckedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), maxBytes_(other.maxBytes_),
      error_(std::move(other.error_)) {}

inline CheckedFile& CheckedFile::operator=(CheckedFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        maxBytes_ = other.maxBytes_;
        error_ = std::move(other.error_);
    }
    return *this;
}

inline int CheckedFile::release() { return std::exchange(fd_, -1); }

inline CheckedFile CheckedFile::open(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    CheckedFile file;
    file.maxBytes_ = maxBytes;
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.error_ = errno == ENOENT ? "does not exist" : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error_ = checked_file_detail::kindOf(st);
        ::close(fd);
        return file;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        file.error_ = "is larger than " + checked_file_detail::sizeText(maxBytes);
        ::close(fd);
        return file;
    }
    // Reads of an ordinary file never wait; the descriptor goes back to
    // blocking for the libraries handed it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.fd_ = fd;
    file.size_ = static_cast<std::uintmax_t>(st.st_size);
    return file;
}

inline std::string CheckedFile::readAll(std::string& bytes) {
    bytes.clear();
    if (fd_ < 0) return error_;
    bytes.reserve(static_cast<std::size_t>(size_));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::string("cannot be read (") + std::strerror(errno) + ")";
        }
        if (n == 0) return {};
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes_) {
            bytes.clear();
            return "is larger than " + checked_file_detail::sizeText(maxBytes_);
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

inline std::string readCheckedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes) {
    CheckedFile file = CheckedFile::open(path, maxBytes);
    return file.readAll(bytes);
}

inline std::string readCheckedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            std::vector<unsigned char>& bytes) {
    std::string text;
    std::string error = readCheckedFile(path, maxBytes, text);
    bytes.assign(text.begin(), text.end());
    return error;
}

inline std::string checkReadableFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    return CheckedFile::open(path, maxBytes).error();
}

inline bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) return false;
    std::filesystem::path base = std::filesystem::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
    if (ec) return false;
    const std::filesystem::path rel = file.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace engine
