#include "app/live/ErrorDialog.h"

#include <SDL.h>
#include <unistd.h>

#include <streambuf>
#include <string>

namespace app::live {
namespace {

// Passes every character on to another stream buffer and keeps a copy.
class CopyingBuffer : public std::streambuf {
public:
    explicit CopyingBuffer(std::streambuf* target) : target_(target) {}
    const std::string& copy() const { return copy_; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        copy_ += traits_type::to_char_type(c);
        return target_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        copy_.append(text, static_cast<std::size_t>(n));
        return target_->sputn(text, n);
    }
    int sync() override { return target_->pubsync(); }

private:
    std::streambuf* target_;
    std::string copy_;
};

}  // namespace

int withErrorDialog(bool window, std::ostream& err, const std::function<int(std::ostream&)>& run) {
    if (!window || ::isatty(STDERR_FILENO)) return run(err);
    CopyingBuffer buffer(err.rdbuf());
    std::ostream copying(&buffer);
    const int code = run(copying);
    copying.flush();
    if (code != 0 && !buffer.copy().empty()) {
        // Without a display there is no dialog either; standard error has it all.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quelvaro AR", buffer.copy().c_str(), nullptr);
    }
    return code;
}

}  // namespace app::live
