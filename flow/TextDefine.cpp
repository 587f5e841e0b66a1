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
    // A text shows as written; a number, true, false or null (a missing level or member) in its
    // compact JSON form.
    if (value.is_string()) return value.get<std::string>();
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
