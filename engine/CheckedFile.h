// Reading files that come from outside the program: scenes and the files
// they name, scripts, label folders, stored settings. Each is opened without
// blocking and checked on the open descriptor: it must be an ordinary file
// (links followed) no larger than a stated limit. A folder, a FIFO, a device
// such as /dev/zero or an endless file gives an error naming what it is,
// never a hang or an exhausted memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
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

}  // namespace engine
