#pragma once
// A throwaway content dir for tests that need real sprite or sound files.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/render/Sprite.h"

namespace engine::testing {

class TempContent {
public:
    TempContent() {
        root_ = std::filesystem::temp_directory_path() /
                ("inkguard-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(root_);
        previous_ = Resources::contentDir();
        Resources::setContentDir(root_);
        Sprites::ClearCache();
    }
    ~TempContent() {
        Resources::setContentDir(previous_);
        Sprites::ClearCache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    /// Writes a file below the dir and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    /// A rectangle of an SVG, in its pixels from the top left, and its colour ("#rrggbb").
    struct Fill {
        int x, y, width, height;
        std::string colour;
    };
    /// A w x h SVG of filled rectangles, painted in order.
    std::filesystem::path WriteSvg(const std::string& name, int w, int h,
                                   const std::vector<Fill>& fills) {
        auto n = [](int v) { return std::to_string(v); };
        std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(w) +
                          "\" height=\"" + n(h) + "\" viewBox=\"0 0 " + n(w) + " " + n(h) + "\">";
        for (const Fill& f : fills)
            svg += "<rect x=\"" + n(f.x) + "\" y=\"" + n(f.y) + "\" width=\"" + n(f.width) +
                   "\" height=\"" + n(f.height) + "\" fill=\"" + f.colour + "\"/>";
        return Write(name, svg + "</svg>");
    }
    /// A w x h SVG filled with one colour ("#rrggbb").
    std::filesystem::path WriteSvg(const std::string& name, int w, int h, const std::string& fill) {
        return WriteSvg(name, w, h, {{0, 0, w, h, fill}});
    }
    const std::filesystem::path& root() const { return root_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

}  // namespace engine::testing
