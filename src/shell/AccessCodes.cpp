/*
 * Reads settings.json when the component awakes, checks it, and answers questions about keys,
 * letters and the menu code from the copy in m_Codes. Load passes the file's text to Parse, where
 * a bad key sequence or table letter rejects the file as a whole, while a bad menu code or
 * language only costs that setting and adds to a note. The file is written when it is missing,
 * replaced after damage, holds a plain menu code, or when the language changes. m_bSaveBlocked
 * carries Load's finding to SetLanguage, which then leaves the file alone.
 */
#include "shell/AccessCodes.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include <exception>

#include "platform/Files.h"
#include "platform/DamagedFile.h"
#include "platform/Sha256.h"
#include "shell/Main.h"

namespace coral {

namespace {

// Parse and ToJson share these member names. After a rename, existing files would count as lacking
// the member and quietly get its default.
constexpr const char* LOG_KEYS = "log_keys";
constexpr const char* TABLE_LETTERS = "table_letters";
constexpr const char* MENU_CODE = "menu_code";
constexpr const char* LANGUAGE = "language";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The member as lower-case letters, checked for length and letters only.
std::string Letters(const nlohmann::json& value, const char* member, std::size_t length) {
    // Tested first because get would throw the JSON library's own exception, which Load does not
    // catch.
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

// Needs lower-case a to z, as Letters returns them; any other character would index outside the 26
// marks.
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

// These must satisfy Parse's own rules, since Load writes them to a new file that the next start
// reads back.
AccessCodes::Codes AccessCodes::Defaults() { return {"qppqp", "kmv", "", Lang::KO}; }

namespace {

// Returns a view into the caller's text, which must outlive it. Only the ends are trimmed; blanks
// inside remain.
std::string_view Trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A code the field can take: printable ASCII, not longer than the field. Anything else would
// lock the operator out of the menu, so it reads as no code.
bool UsableCode(std::string_view code) {
    // An empty code passes both tests and means that no code is set.
    if (code.size() > AccessCodes::MENU_CODE_MAX) return false;
    for (char c : code)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

}  // namespace

AccessCodes::Codes AccessCodes::Parse(std::string_view text, std::string* note) {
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
        // Five equal letters count as one and are refused, as are three different ones.
        if (DistinctLetters(codes.strLogKeys) != 2)
            throw AccessCodesError(std::string(LOG_KEYS) + " must use exactly two different letters");
    }
    if (auto it = doc.find(TABLE_LETTERS); it != doc.end()) {
        codes.strTableLetters = Letters(*it, TABLE_LETTERS, 3);
        if (DistinctLetters(codes.strTableLetters) != 3)
            throw AccessCodesError(std::string(TABLE_LETTERS) + " must be three different letters");
    }
    // Several complaints are joined with "; " in one note. Without a note to fill, as in
    // ReadLanguage, they are dropped.
    auto say = [note](const std::string& what) {
        if (note != nullptr) *note += (note->empty() ? "" : "; ") + what;
    };
    if (auto it = doc.find(MENU_CODE); it != doc.end()) {
        // The view looks into doc, so the accepted code is copied into codes before doc goes away.
        const std::string_view code = it->is_string() ? Trimmed(it->get_ref<const std::string&>()) : std::string_view{};
        // The hashed form is tried first because its 88 characters (7 + 16 + 1 + 64) would fail
        // UsableCode's limit of 12.
        if (it->is_string() && IsHashedCode(code)) {
            codes.strMenuCode = std::string(code);
        } else if (it->is_string() && UsableCode(code)) {
            codes.strMenuCode = std::string(code);
        } else {
            say(std::string(MENU_CODE) + " must be a string of up to " + std::to_string(MENU_CODE_MAX) +
                " letters, digits or signs: the menu opens without a code");
        }
    }
    if (auto it = doc.find(LANGUAGE); it != doc.end()) {
        const auto lang = it->is_string() ? Texts::FromCode(it->get_ref<const std::string&>()) : std::nullopt;
        if (lang) {
            codes.eLang = *lang;
        } else {
            say(std::string(LANGUAGE) + " must be \"ko\" or \"en\": the cabinet speaks Korean");
        }
    }
    return codes;
}

std::string AccessCodes::ToJson(const Codes& codes) {
    // The operator edits this one by hand: members in a fixed order, one per line.
    nlohmann::ordered_json doc;
    doc[LOG_KEYS] = codes.strLogKeys;
    doc[TABLE_LETTERS] = codes.strTableLetters;
    doc[MENU_CODE] = codes.strMenuCode;
    doc[LANGUAGE] = std::string(Texts::Code(codes.eLang));
    return doc.dump(2) + "\n";
}

AccessCodes::Codes AccessCodes::Load(DataFolder& folder, bool* blocked) {
    // A failed write is only logged: the run goes on with the defaults, and the next start finds
    // the file missing and tries again.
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
            std::string note;
            Codes codes = Parse(*text, &note);
            if (!note.empty()) Main::Log(std::string(SETTINGS_FILE) + " : " + note);
            // Codes already hashed are skipped, or each start would hash the hash and the
            // operator's code would stop matching.
            if (!codes.strMenuCode.empty() && !IsHashedCode(codes.strMenuCode)) {
                // The code as the operator wrote it: from now on only its salted hash is kept.
                codes.strMenuCode = HashedCode(codes.strMenuCode);
                // If this write fails, the hash is still used for this run; the file keeps the
                // plain code and the next start tries again.
                try {
                    folder.WriteText(SETTINGS_FILE, ToJson(codes));
                    Main::Log(std::string(SETTINGS_FILE) + " : the menu code is kept as a salted hash from now on");
                } catch (const FileError& e) {
                    Main::Log(std::string(SETTINGS_FILE) + " : " + e.what());
                }
            }
            return codes;
        } catch (const AccessCodesError& e) {
            why = e.what();
        }
    } else {
        why = "it cannot be read";
    }
    // An unreadable file and a rejected one both end here. Defaults are written only once the old
    // file has been moved aside, so the operator's text is not lost.
    if (auto kept = KeepDamagedFile(folder, SETTINGS_FILE)) {
        Main::Log(std::string(SETTINGS_FILE) + " is damaged (" + why + "): kept as " + *kept +
                  ", the default access codes are used");
        write();
    } else {
        Main::Log(std::string(SETTINGS_FILE) + " is damaged (" + why +
                  ") and could not be moved aside: left as it is, the default access codes are used");
        // Awake passes m_bSaveBlocked here, which keeps a later SetLanguage from overwriting the
        // damaged file.
        if (blocked != nullptr) *blocked = true;
    }
    return Defaults();
}

// Parse judges the whole file, so "en" beside a faulty log_keys still reads as Korean here, the
// same language Load would settle on.
Lang AccessCodes::ReadLanguage(DataFolder& folder) {
    try {
        if (!DataFileExists(folder, SETTINGS_FILE)) return Defaults().eLang;
        if (auto text = ReadDataFile(folder, SETTINGS_FILE)) return Parse(*text).eLang;
    } catch (const std::exception&) {
        // The game scene reads the file again, and says what is wrong with it.
    }
    return Defaults().eLang;
}

std::string AccessCodes::HashedCode(std::string_view code, std::string salt) {
    if (salt.empty()) {
        std::random_device device;
        // Sixteen hex digits, eight from each draw, and the closing zero.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%08x%08x", device(), device());
        salt = hex;
    }
    // The salt goes in front of the code before hashing; IsMenuCode must repeat exactly this order
    // to get the same digest.
    return "sha256:" + salt + ":" + Sha256Hex(salt + std::string(code));
}

bool AccessCodes::IsHashedCode(std::string_view stored) {
    auto hex = [](std::string_view s, std::size_t n) {
        return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    };
    if (!stored.starts_with("sha256:")) return false;
    stored.remove_prefix(7);
    // The first colon ends the salt. A further one would fall into the hash part, where only
    // digits and lower-case a to f pass.
    const std::size_t colon = stored.find(':');
    return colon != std::string_view::npos && hex(stored.substr(0, colon), 16) && hex(stored.substr(colon + 1), 64);
}

bool AccessCodes::IsMenuCode(std::string_view typed) const {
    const std::string_view t = Trimmed(typed);
    const std::string& stored = m_Codes.strMenuCode;
    // With no code stored nothing matches, not even empty input; an open menu is recognised by
    // HasMenuCode.
    if (stored.empty()) return false;
    // A hashed code is compared by hashing what was typed with its salt; a plain one (a file we
    // could not write back) as it is.
    std::string code = stored;
    std::string tried(t);
    // Load hashes a plain code even when it cannot save it, so a plain one here comes from codes
    // handed to the constructor.
    if (IsHashedCode(stored)) {
        // "sha256:" takes 7 characters and the salt the next 16; IsHashedCode has just confirmed
        // that layout.
        const std::string salt = stored.substr(7, 16);
        tried = HashedCode(t, salt);
    }
    // Every character is looked at, so how long the check takes tells nothing of the code.
    unsigned diff = tried.size() == code.size() ? 0U : 1U;
    // Differences are gathered with OR, so one mismatch, or the unequal length noted above, cannot
    // be cancelled by later characters.
    for (std::size_t i = 0; i < code.size(); ++i)
        diff |= static_cast<unsigned>(static_cast<unsigned char>(code[i]) ^
                                      static_cast<unsigned char>(i < tried.size() ? tried[i] : '\0'));
    return diff == 0U;
}

// Call it after the codes are loaded: the whole of m_Codes is written, and before Awake that would
// put the defaults over the operator's file. The switch comes before the save, so a failed write
// still changes the language for this run.
void AccessCodes::SetLanguage(Lang lang) {
    m_Codes.eLang = lang;
    Texts::SetLanguage(lang);
    if (m_bSaveBlocked) return;
    try {
        DataFolder::Global().WriteText(SETTINGS_FILE, ToJson(m_Codes));
    } catch (const FileError& e) {
        Main::Log(std::string(SETTINGS_FILE) + " : " + e.what());
    }
}

// The index is not checked; i must stay below SEQUENCE_LENGTH.
Key AccessCodes::LogKey(std::size_t i) const { return LetterKey(m_Codes.strLogKeys[i]); }

Key AccessCodes::LetterKey(char letter) {
    const char c = Lower(letter);
    if (c < 'a' || c > 'z') return Key::Unknown;
    // Relies on the letter keys following Key::A without gaps: 'c' is Key::A plus 2.
    return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
}

void AccessCodes::Awake() {
    // Codes given to the constructor are kept, and a second Awake does not read the file again.
    if (!m_bLoaded) m_Codes = Load(DataFolder::Global(), &m_bSaveBlocked);
    m_bLoaded = true;
    // Runs in either case, so codes given by the scene set the language too.
    Texts::SetLanguage(m_Codes.eLang);
}

}  // namespace coral
