#pragma once
// Opens a web address in the desktop's browser.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    /// Accepts only http:// and https:// addresses (anything else is refused with an error line)
    /// and runs `xdg-open URL` with the address as one argument, never through a shell. Returns
    /// once the opener has started, without waiting for it; false (logged) if it could not start.
    /// An opener that starts but fails (no browser, say) is logged, with the address, when it
    /// ends.
    static bool Open(const std::string& url);
    /// Replaces starting the program: the launcher gets the argv and says whether it started.
    /// An empty function restores the real one.
    static void SetLauncherForTesting(Launcher launcher);
};

}  // namespace engine
