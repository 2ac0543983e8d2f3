/*
 * Opens a path, checks what was opened and reads it under a byte limit. open() yields either a
 * descriptor or an error text, and readAll() applies the limit again to the bytes that really
 * arrive. Error texts are phrased to follow a file name, and an empty one means success. The free
 * functions wrap these steps, except isInsideFolder(), which compares paths as text and opens
 * nothing.
 */
#include "engine/CheckedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {
namespace {

std::string sizeText(std::uintmax_t bytes) {
    // Only whole megabytes are shortened: 2097152 gives "2 MB", 1500000 gives "1500000 bytes".
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string kindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "is a pipe, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
    if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
    return "is not an ordinary file";
}

}  // namespace

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
}

CheckedFile::CheckedFile(CheckedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), maxBytes_(other.maxBytes_),
      error_(std::move(other.error_)) {}

CheckedFile& CheckedFile::operator=(CheckedFile&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        maxBytes_ = other.maxBytes_;
        error_ = std::move(other.error_);
    }
    return *this;
}

// Afterwards ok() is false and the destructor no longer closes the descriptor; that falls to the
// caller.
int CheckedFile::release() { return std::exchange(fd_, -1); }

CheckedFile CheckedFile::open(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    CheckedFile file;
    file.maxBytes_ = maxBytes;
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.error_ = errno == ENOENT ? "does not exist" : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return file;
    }
    struct stat st {};
    // Type and size come from the open descriptor, not the path, so they describe the very file
    // that will be read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error_ = kindOf(st);
        ::close(fd);
        return file;
    }
    // A file of exactly maxBytes passes.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        file.error_ = "is larger than " + sizeText(maxBytes);
        ::close(fd);
        return file;
    }
    // Reads of an ordinary file never wait; the descriptor goes back to
    // blocking for the libraries handed it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Set only after every check has passed, so ok() stands for all of them.
    file.fd_ = fd;
    file.size_ = static_cast<std::uintmax_t>(st.st_size);
    return file;
}

std::string CheckedFile::readAll(std::string& bytes) {
    bytes.clear();
    // Passing on the error from open() lets readCheckedFile() call this without testing ok()
    // first.
    if (fd_ < 0) return error_;
    bytes.reserve(static_cast<std::size_t>(size_));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the call before any data came, so the read is simply repeated.
            if (errno == EINTR) continue;
            return std::string("cannot be read (") + std::strerror(errno) + ")";
        }
        if (n == 0) return {};
        // Tested before appending, so `bytes` never exceeds the limit. With a limit of 100000, a
        // first chunk of 65536 is kept and a second of 65536 would make 131072, which is refused.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes_) {
            bytes.clear();
            return "is larger than " + sizeText(maxBytes_);
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string readCheckedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes) {
    CheckedFile file = CheckedFile::open(path, maxBytes);
    return file.readAll(bytes);
}

std::string readCheckedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            std::vector<unsigned char>& bytes) {
    std::string text;
    std::string error = readCheckedFile(path, maxBytes, text);
    bytes.assign(text.begin(), text.end());
    return error;
}

std::string checkReadableFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    // The text is copied into the return value before the temporary file object closes and goes.
    return CheckedFile::open(path, maxBytes).error();
}

bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) return false;
    // An empty folder stands for the current directory.
    std::filesystem::path base = std::filesystem::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
    if (ec) return false;
    const std::filesystem::path rel = file.lexically_relative(base);
    // Under /data, the file /data/a/b becomes a/b and counts as inside, as does /data itself,
    // which becomes "."; /other/x becomes ../other/x and does not. The whole first component is
    // compared, so a name such as "..x" is still inside.
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace engine
