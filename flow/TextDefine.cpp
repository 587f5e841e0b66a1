#include "flow/TextDefine.h"

#include "engine/content/Resources.h"
#include "engine/platform/Log.h"

std::string TextDefine::GetTextQuestion(const std::string& key) { return Get(key, QUESTION); }
std::string TextDefine::GetTextWin(const std::string& key) { return Get(key, WIN); }

void TextDefine::ResetForTesting() { ui_text_Json = nlohmann::json(); }

std::string TextDefine::Get(const std::string& key, const std::string& member) {
    if (key.empty()) return "";
    if (ui_text_Json.is_null()) {
        auto text = engine::Resources::ReadText("ui_text_data");
        try {
            ui_text_Json = text ? nlohmann::json::parse(*text) : nlohmann::json::object();
        } catch (const nlohmann::json::exception& e) {
            engine::Log::Error(std::string("ui_text_data: ") + e.what());
            ui_text_Json = nlohmann::json::object();
        }
        if (!text) engine::Log::Error("ui_text_data: no such content file");
    }
    nlohmann::json value;  // null unless found
    if (ui_text_Json.is_object()) {
        auto level = ui_text_Json.find(key);
        if (level != ui_text_Json.end() && level->is_object()) {
            auto m = level->find(member);
            if (m != level->end()) value = *m;
        }
    }
    // Compact JSON with the quotes removed: escapes stay as their backslash forms.
    std::string out = value.is_string()
                          ? Compact(value.get<std::string>())
                          : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::erase(out, '"');
    return out;
}

std::string TextDefine::Compact(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}
