#pragma once
// A library loaded while the game runs rather than linked to it: for what many sessions never
// use, or need only once the first frame is shown.
#include <string>

namespace engine {

class SharedLibrary {
public:
    /// Loads `file` (a library's soname); it stays loaded for the rest of the process. When it
    /// cannot be loaded, ok() is false and error() says why.
    explicit SharedLibrary(const char* file);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool ok() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    /// Points `fn` at the library's function `name` (null if it has none, noted in missing()).
    template <class Fn>
    void Bind(Fn*& fn, const char* name) {
        fn = reinterpret_cast<Fn*>(Find(name));
        if (!fn) missing_ += (missing_.empty() ? "" : ", ") + std::string(name);
    }
    /// The names Bind did not find, separated by commas; empty when it found them all.
    const std::string& missing() const { return missing_; }

private:
    void* Find(const char* name) const;
    void* handle_ = nullptr;
    std::string error_;
    std::string missing_;
};

}  // namespace engine
