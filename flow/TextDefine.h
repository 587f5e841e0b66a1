#pragma once
// Each level's question and win texts, from the "ui_text_data" resource (parsed once).
#include <string>

#include <nlohmann/json.hpp>

class TextDefine {
public:
    static inline const std::string QUESTION = "ques_text";
    static inline const std::string WIN = "win_text";

    static std::string GetTextQuestion(const std::string& key);
    static std::string GetTextWin(const std::string& key);
    /// Drops the parsed resource (tests load different content).
    static void ResetForTesting();

private:
    static std::string Get(const std::string& key, const std::string& member);
    static inline nlohmann::json ui_text_Json;
};
