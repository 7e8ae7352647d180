#include "shell/AccessCodes.h"

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/DamagedFile.h"
#include "shell/Main.h"

namespace coral {

namespace {

constexpr const char* LOG_KEYS = "log_keys";
constexpr const char* TABLE_LETTERS = "table_letters";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The member as lower-case letters, checked for length and letters only.
std::string Letters(const nlohmann::json& value, const char* member, std::size_t length) {
    if (!value.is_string()) throw AccessCodesError(std::string(member) + " is not a string");
    std::string s = value.get<std::string>();
    if (s.size() != length)
        throw AccessCodesError(std::string(member) + " must hold " + std::to_string(length) + " letters");
    for (char& c : s) {
        if (!IsLetter(c)) throw AccessCodesError(std::string(member) + " must hold letters a to z only");
        c = Lower(c);
    }
    return s;
}

std::size_t DistinctLetters(const std::string& s) {
    bool seen[26] = {};
    std::size_t n = 0;
    for (char c : s) {
        bool& mark = seen[static_cast<unsigned char>(c - 'a')];
        if (!mark) ++n;
        mark = true;
    }
    return n;
}

}  // namespace

AccessCodes::Codes AccessCodes::Defaults() { return {"qppqp", "kmv"}; }

AccessCodes::Codes AccessCodes::Parse(std::string_view text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // A number too large for any type is refused as out of range, not as syntax.
        throw AccessCodesError(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw AccessCodesError("not a JSON object");
    Codes codes = Defaults();
    if (auto it = doc.find(LOG_KEYS); it != doc.end()) {
        codes.strLogKeys = Letters(*it, LOG_KEYS, SEQUENCE_LENGTH);
        if (DistinctLetters(codes.strLogKeys) != 2)
            throw AccessCodesError(std::string(LOG_KEYS) + " must use exactly two different letters");
    }
    if (auto it = doc.find(TABLE_LETTERS); it != doc.end()) {
        codes.strTableLetters = Letters(*it, TABLE_LETTERS, 3);
        if (DistinctLetters(codes.strTableLetters) != 3)
            throw AccessCodesError(std::string(TABLE_LETTERS) + " must be three different letters");
    }
    return codes;
}

std::string AccessCodes::ToJson(const Codes& codes) {
    // The operator edits this one by hand: members in a fixed order, one per line.
    nlohmann::ordered_json doc;
    doc[LOG_KEYS] = codes.strLogKeys;
    doc[TABLE_LETTERS] = codes.strTableLetters;
    return doc.dump(2) + "\n";
}

AccessCodes::Codes AccessCodes::Load(DataFolder& folder) {
    auto write = [&] {
        try {
            folder.WriteText(SETTINGS_FILE, ToJson(Defaults()));
        } catch (const FileError& e) {
            Main::Log(std::string(SETTINGS_FILE) + " : " + e.what());
        }
    };
    if (!DataFileExists(folder, SETTINGS_FILE)) {
        write();
        return Defaults();
    }
    std::string why;
    if (auto text = ReadDataFile(folder, SETTINGS_FILE)) {
        try {
            return Parse(*text);
        } catch (const AccessCodesError& e) {
            why = e.what();
        }
    } else {
        why = "it cannot be read";
    }
    if (auto kept = KeepDamagedFile(folder, SETTINGS_FILE)) {
        Main::Log(std::string(SETTINGS_FILE) + " is damaged (" + why + "): kept as " + *kept +
                  ", the default access codes are used");
        write();
    } else {
        Main::Log(std::string(SETTINGS_FILE) + " is damaged (" + why +
                  ") and could not be moved aside: left as it is, the default access codes are used");
    }
    return Defaults();
}

Key AccessCodes::LogKey(std::size_t i) const { return LetterKey(m_Codes.strLogKeys[i]); }

Key AccessCodes::LetterKey(char letter) {
    const char c = Lower(letter);
    if (c < 'a' || c > 'z') return Key::Unknown;
    return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
}

void AccessCodes::Awake() {
    if (!m_bLoaded) m_Codes = Load(DataFolder::Global());
    m_bLoaded = true;
}

}  // namespace coral
