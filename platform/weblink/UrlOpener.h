// The world's web-link service: opens a web address. Only absolute http://
// and https:// addresses of printable ASCII with a host are accepted. Two
// backends: the desktop's browser (the default launcher hands the address to
// `xdg-open` as one argument, never through a shell, and does not wait), and
// UrlLaunchRecord, which records instead. Called by components with web links.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace weblink {

class UrlOpener {
public:
    // Starts argv[0] with the given arguments; false and an error text if it cannot.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    UrlOpener();  // starts programs with spawnDetached
    explicit UrlOpener(Launcher launcher);

    // False with an error text when the address is refused or cannot be opened.
    bool open(std::string_view url, std::string& error) const;

    // Opens a local folder (an absolute path) in the machine's file manager:
    // the launcher is handed its file:// address, percent-encoded, as one
    // argument. False with an error text when it cannot.
    bool openFolder(const std::string& absolutePath, std::string& error) const;
    // "file:///a%20b/c" for "/a b/c"; "" for a relative path.
    static std::string folderAddress(const std::string& absolutePath);

    // Why the address is refused, or empty when it is acceptable.
    static std::string refusal(std::string_view url);

    // posix_spawnp without a shell; the child is reaped by a detached thread
    // so that no zombie remains and the caller never blocks.
    static bool spawnDetached(const std::vector<std::string>& argv, std::string& error);

private:
    Launcher launcher_;
};

}  // namespace weblink
