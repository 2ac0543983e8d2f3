/*
 * Text gathers in a 16 KiB buffer and reaches the descriptor through flushAll(), which overflow(),
 * sync() and close() share. The first error is kept as text, and later output is dropped until a
 * successful open() clears it.
 */
#include "engine/CheckedOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// The base is constructed before buffer_, so it starts with none and gets it here.
CheckedOutputFile::CheckedOutputFile() : std::ostream(nullptr) { rdbuf(&buffer_); }

CheckedOutputFile::~CheckedOutputFile() { close(); }

std::string CheckedOutputFile::open(const std::string& path) {
    close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    buffer_.fd = fd;
    buffer_.path = path;
    buffer_.failure.clear();
    buffer_.setp(buffer_.data_, buffer_.data_ + sizeof buffer_.data_);
    clear();
    return {};
}

void CheckedOutputFile::close() {
    if (buffer_.fd < 0) return;
    buffer_.flushAll();
    if (::close(buffer_.fd) != 0 && buffer_.failure.empty())
        buffer_.failure = "cannot write " + buffer_.path + " (" + std::strerror(errno) + ")";
    buffer_.fd = -1;
}

bool CheckedOutputFile::isOpen() const { return buffer_.fd >= 0; }

const std::string& CheckedOutputFile::failure() const { return buffer_.failure; }

// Writes out what is buffered; after a failure the rest is dropped, so a
// full disk costs no more time than an empty one.
bool CheckedOutputFile::Buffer::flushAll() {
    const char* at = pbase();
    const char* end = pptr();
    // Emptied before the checks, so overflow() has room for its character even with no file open
    // or after a failure.
    setp(data_, data_ + sizeof data_);
    if (fd < 0 || !failure.empty()) return false;
    while (at < end) {
        const ssize_t n = ::write(fd, at, static_cast<std::size_t>(end - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = "cannot write " + path + " (" + std::strerror(n < 0 ? errno : ENOSPC) + ")";
            return false;
        }
        // A write may be partial: if 60 of 100 bytes go out, the loop retries 40.
        at += n;
    }
    return true;
}

CheckedOutputFile::Buffer::int_type CheckedOutputFile::Buffer::overflow(int_type c) {
    flushAll();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // Success is reported even after a failed write, so errors show in failure(), not in the
    // stream state.
    return traits_type::not_eof(c);
}

int CheckedOutputFile::Buffer::sync() {
    flushAll();
    return 0;
}

}  // namespace engine
