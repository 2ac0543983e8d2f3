#include "platform/weblink/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace weblink {

namespace {

// Only `text` is folded to lower case, so `prefix` must already be in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may be shown in an error line: non-printable bytes as \xNN.
std::string printable(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : url.substr(0, 200)) {
        // Where char is signed, bytes from 0x80 up are negative; the cast keeps the comparison and
        // the kHex index right. A line feed, 0x0A, comes out as \x0A.
        auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F) {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

UrlOpener::UrlOpener() : launcher_(&UrlOpener::spawnDetached) {}

UrlOpener::UrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

// Returns the reason against opening the address, or an empty string when there is none.
std::string UrlOpener::refusal(std::string_view url) {
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return "it contains whitespace or control characters";
        if (c > 0x7F) return "it contains characters that are not percent-encoded ASCII";
    }
    std::string_view rest;
    if (startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (startsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return "only absolute http:// and https:// addresses are opened";
    }
    // A rest of "u@h:80/a" gives the authority "u@h:80" and, without the user part, "h:80". The
    // branches below split that into the host "h" and the remainder ":80".
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {  // IPv6 literal
        auto close = host.find(']');
        // A closing bracket at index 1 means empty brackets, "[]".
        if (close == std::string_view::npos || close == 1) return "its IPv6 host is malformed";
        std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return "its IPv6 host is malformed";
        host = host.substr(0, close + 1);
        authority = after;
    } else {
        auto colon = host.find(':');
        authority = colon == std::string_view::npos ? std::string_view() : host.substr(colon);
        host = host.substr(0, colon);
    }
    if (host.empty()) return "it has no host";
    // Both branches leave here either nothing or text that begins with a colon. A colon with no
    // digits after it is refused.
    if (!authority.empty()) {  // ":port"
        std::string_view port = authority.substr(1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
            return "its port is not a number";
        }
    }
    return {};
}

bool UrlOpener::open(std::string_view url, std::string& error) const {
    if (std::string why = refusal(url); !why.empty()) {
        error = "cannot open web address \"" + printable(url) + "\": " + why;
        return false;
    }
    std::string launchError;
    // An empty launcher is not called and leaves launchError empty, which selects the "no
    // launcher" text below.
    if (!launcher_ || !launcher_({"xdg-open", std::string(url)}, launchError)) {
        error = "cannot open web address \"" + printable(url) + "\": " +
                (launchError.empty() ? std::string("no launcher") : launchError);
        return false;
    }
    return true;
}

std::string UrlOpener::folderAddress(const std::string& path) {
    if (path.empty() || path.front() != '/') return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url.push_back(ch);
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 0xF]);
        }
    }
    return url;
}

bool UrlOpener::openFolder(const std::string& absolutePath, std::string& error) const {
    const std::string url = folderAddress(absolutePath);
    if (url.empty()) {
        error = "cannot open folder \"" + printable(absolutePath) + "\": not an absolute path";
        return false;
    }
    std::string launchError;
    if (!launcher_ || !launcher_({"xdg-open", url}, launchError)) {
        error = "cannot open folder \"" + printable(absolutePath) + "\": " +
                (launchError.empty() ? std::string("no launcher") : launchError);
        return false;
    }
    return true;
}

bool UrlOpener::spawnDetached(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty() || argv[0].empty()) {
        error = "no program to start";
        return false;
    }
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which must outlive the spawn call; the closing
    // null marks the end of the list.
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child starts with default signal handling and no blocked signals,
    // whatever the engine has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Signals that a process ignores stay ignored in a program it starts, so these are reset by
    // name.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags the mask and the default set above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The call returns its error number instead of setting errno, so rc goes to strerror()
    // directly.
    int rc = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    try {
        // The thread waits for the child to end and collects it, so the caller need not wait. The
        // exit status is dropped: true means that the program was started, not that it succeeded.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread for reaping: wait here rather than leave a zombie.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return true;
}

}  // namespace weblink
