#pragma once
// The operator's access codes: the five-press key sequence (of two letter keys) that shows or
// hides the log panel, and the three letters of the hidden table commands typed into the sound
// panel's field. They are the operator's to change, so they live in settings.json in the data
// folder; a missing file is written with our defaults, a damaged one is kept aside (never
// written over) and the defaults are used for this run.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Input.h"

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
        friend bool operator==(const Codes&, const Codes&) = default;
    };
    static Codes Defaults();

    // Reads the file's text; a member left out keeps its default. Throws AccessCodesError
    // saying what is wrong.
    static Codes Parse(std::string_view text);
    static std::string ToJson(const Codes& codes);
    // settings.json of the folder, created when missing, kept aside when damaged.
    static Codes Load(DataFolder& folder);

    AccessCodes() : Component(Pass::None) {}
    explicit AccessCodes(Codes codes) : Component(Pass::None), m_Codes(std::move(codes)), m_bLoaded(true) {}

    const Codes& Get() const { return m_Codes; }
    // The key of the i-th press of the log sequence (0 .. 4).
    Key LogKey(std::size_t i) const;
    char CurrentTableLetter() const { return m_Codes.strTableLetters[0]; }
    char NextTableLetter() const { return m_Codes.strTableLetters[1]; }
    char ShowTablesLetter() const { return m_Codes.strTableLetters[2]; }

    static Key LetterKey(char letter);

protected:
    // Read as the scene comes alive, before any start step asks for them.
    void Awake() override;

private:
    Codes m_Codes = Defaults();
    bool m_bLoaded = false;  // given by the scene (tests) rather than read from the file
};

}  // namespace coral
