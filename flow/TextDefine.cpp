#include "flow/TextDefine.h"

#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/platform/Log.h"

std::string TextDefine::GetTextQuestion(const std::string& key) { return Get(key, QUESTION); }
std::string TextDefine::GetTextWin(const std::string& key) { return Get(key, WIN); }

void TextDefine::ResetForTesting() { ui_text_Json = nlohmann::json(); }

void TextDefine::Load() {
    auto text = engine::Resources::ReadText("ui_text_data");
    if (!text) throw engine::ContentError("ui_text_data.json: no such content file");
    LoadText(*text);
}

void TextDefine::LoadText(std::string_view text) {
    const std::string name = "ui_text_data.json";
    nlohmann::json root = engine::ParseJsonFile(name, text);
    if (!root.is_object())
        throw engine::ContentError(name + ": at /: expected an object of levels, got " +
                                   engine::Preview(root));
    // A text shows as written, a number, true, false or null as its JSON form; nothing else
    // has a form a player could read.
    for (auto& [level, texts] : root.items()) {
        if (!texts.is_object()) continue;
        for (const std::string* member : {&QUESTION, &WIN}) {
            auto m = texts.find(*member);
            if (m != texts.end() && (m->is_array() || m->is_object()))
                throw engine::ContentError(name + ": at /" + level + "/" + *member +
                                           ": expected a text, got " + engine::Preview(*m));
        }
    }
    ui_text_Json = std::move(root);
}

std::string TextDefine::Get(const std::string& key, const std::string& member) {
    if (key.empty()) return "";
    if (ui_text_Json.is_null()) {
        try {
            Load();
        } catch (const engine::ContentError& e) {
            engine::Log::Error(e.what());
            ui_text_Json = nlohmann::json::object();
        }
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
