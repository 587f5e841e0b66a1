#pragma once
// Each level's question and win texts, from the "ui_text_data" resource (parsed once).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class TextDefine {
public:
    static inline const std::string QUESTION = "ques_text";
    static inline const std::string WIN = "win_text";

    static std::string GetTextQuestion(const std::string& key);
    static std::string GetTextWin(const std::string& key);
    /// Parses and checks the resource now (a session does at its start). Throws
    /// engine::ContentError naming the file and the fault: missing, not JSON, not an object, or a
    /// level's text that is an array or an object.
    static void Load();
    /// The same for the resource's text.
    static void LoadText(std::string_view text);
    /// Drops the parsed resource (tests load different content).
    static void ResetForTesting();

private:
    static std::string Get(const std::string& key, const std::string& member);
    static inline nlohmann::json ui_text_Json;
};
