// An output file whose every write is checked: a stream over a descriptor
// that keeps the first failure (a full disk, /dev/full, a file size limit)
// with its reason, writes nothing more after it, and lets the caller name
// it once and fail the run. Used for the live app's --log file.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace engine {

class CheckedOutputFile : public std::ostream {
public:
    CheckedOutputFile();
    ~CheckedOutputFile() override;
    CheckedOutputFile(const CheckedOutputFile&) = delete;
    CheckedOutputFile& operator=(const CheckedOutputFile&) = delete;

    // Creates or truncates `path`; an empty text, else why not (the
    // system's reason: "No such file or directory").
    std::string open(const std::string& path);
    // Flushes and closes; the failure of that last write counts too.
    void close();
    bool isOpen() const;
    // Empty while every write went through, else "cannot write PATH (reason)".
    const std::string& failure() const;

private:
    class Buffer : public std::streambuf {
    public:
        int fd = -1;
        std::string path;
        std::string failure;
        bool flushAll();

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        char data_[1 << 14];
        friend class CheckedOutputFile;
    };
    Buffer buffer_;
};

}  // namespace engine
