#pragma once
// The operator's access codes and settings: the five-press key sequence (of two letter keys)
// that shows or hides the log panel, the three letters of the hidden table commands typed into
// the sound panel's field, the code the menu asks for before it opens (none by default), and
// the cabinet's language. They are the operator's to change, so they live in settings.json in
// the data folder; a missing file is written with our defaults, a damaged one is kept aside
// (never written over) and the defaults are used for this run.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Input.h"
#include "rules/Texts.h"

namespace coral {

class DataFolder;

class AccessCodesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AccessCodes : public Component {
public:
    static constexpr const char* SETTINGS_FILE = "settings.json";
    static constexpr std::size_t SEQUENCE_LENGTH = 5;

    // The codes a new settings file holds.
    struct Codes {
        std::string strLogKeys;       // five lower-case letters, two distinct ones
        std::string strTableLetters;  // current table, next table, show tables: three distinct lower-case letters
        // Empty: the menu opens at a press, as it always has. Kept as "sha256:SALT:HASH" (the hash
        // of the salt and the code); a code the operator wrote in plain text is hashed so at the
        // next start and written back, so the file never keeps it readable for long.
        std::string strMenuCode;
        Lang eLang = Lang::KO;
        friend bool operator==(const Codes&, const Codes&) = default;
    };
    static Codes Defaults();

    // Reads the file's text; a member left out keeps its default. Throws AccessCodesError
    // saying what is wrong. A menu code or a language we cannot use leaves that one setting at
    // its default (an open menu, Korean) rather than the whole file: `note` says which.
    static Codes Parse(std::string_view text, std::string* note = nullptr);
    static std::string ToJson(const Codes& codes);
    // settings.json of the folder, created when missing, kept aside when damaged.
    // `blocked` is set when a damaged file had to be left where it is.
    static Codes Load(DataFolder& folder, bool* blocked = nullptr);
    // Only the language, for the loading scene that comes before the menu: nothing is written,
    // and any trouble reads as Korean (the game scene reports it).
    static Lang ReadLanguage(DataFolder& folder);
    static constexpr std::size_t MENU_CODE_MAX = 12;  // what the field takes
    // The stored form of a code, with the salt given (hex) or a fresh one.
    static std::string HashedCode(std::string_view code, std::string salt = {});
    static bool IsHashedCode(std::string_view stored);

    AccessCodes() : Component(Pass::None) {}
    explicit AccessCodes(Codes codes) : Component(Pass::None), m_Codes(std::move(codes)), m_bLoaded(true) {}

    const Codes& Get() const { return m_Codes; }
    // The key of the i-th press of the log sequence (0 .. 4).
    Key LogKey(std::size_t i) const;
    char CurrentTableLetter() const { return m_Codes.strTableLetters[0]; }
    char NextTableLetter() const { return m_Codes.strTableLetters[1]; }
    char ShowTablesLetter() const { return m_Codes.strTableLetters[2]; }
    bool HasMenuCode() const { return !m_Codes.strMenuCode.empty(); }
    // The typed text, blanks around it allowed, is the menu code.
    bool IsMenuCode(std::string_view typed) const;
    // Switches the cabinet's language and keeps the choice in settings.json.
    void SetLanguage(Lang lang);

    static Key LetterKey(char letter);

protected:
    // Read as the scene comes alive, before any start step asks for them.
    void Awake() override;

private:
    Codes m_Codes = Defaults();
    bool m_bLoaded = false;  // given by the scene (tests) rather than read from the file
    // A damaged settings.json that could not be moved aside is never written over.
    bool m_bSaveBlocked = false;
};

}  // namespace coral
