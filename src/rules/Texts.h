#pragma once
// Every text the cabinet shows a person, in Korean and in English: one table per language,
// both in the order of TXT, checked when compiled. The log panel's lines are the developer's
// and stay out of here.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace coral {

enum class Lang : std::uint8_t { KO = 0, EN = 1 };

enum class TXT : int {
    // The operator menu.
    MENU_TITLE, MENU_HISTORY, MENU_PAYOUT, MENU_BET, MENU_BACKGROUND, MENU_SOUND, CLOSE, CANCEL, CONFIRM,
    // Accounting and the recent games.
    HISTORY_TITLE, HISTORY_CREDIT_IN, HISTORY_WINNINGS, HISTORY_CREDIT_OUT, HISTORY_GIFT_OUT, HISTORY_CLEAR,
    RECENT_TITLE, TO_RECENT, TO_TOTALS, PAGE_PREV, PAGE_NEXT, PAID_AT_START, RECENT_NONE,
    COL_TIME, COL_BET, COL_HAND, COL_POINT, COL_GIFT,
    // Sound, rotation, language.
    SOUND_TITLE, ROTATE_TITLE, ROTATE_0, ROTATE_1, ROTATE_2, ROTATE_3, LANGUAGE_TITLE, LANGUAGE_KO, LANGUAGE_EN,
    // The pay-out's confirmation.
    PAYOUT_TITLE, PAYOUT_ASK, PAYOUT_CREDIT, PAYOUT_GIFT, PAYOUT_YES, PAYOUT_DONE, PAYOUT_REFUSED,
    // The operator code.
    CODE_TITLE, CODE_ASK, CODE_OPEN, CODE_WRONG,
    // What a refused press says on the cabinet.
    HINT_INSERT, HINT_MENU_WAIT, HINT_BUTTON_WAIT, HINT_BET, HINT_CLEAR, HINT_CLEARED,
    // Why the machine does not play, on its plate.
    STOP_RECORDS, STOP_SAVING, STOP_TABLES,
    // The money strip.
    STRIP_CREDIT, STRIP_GIFT, STRIP_BET,
    // Symbols and lines, for hands.
    SYM_JOKER, SYM_BAR, SYM_SEVEN, SYM_STAR, SYM_TARGET, SYM_SHELLFISH, SYM_MONG, SYM_HEAMA, SYM_FISH1, SYM_FISH2, SYM_FISH3,
    LINE_MIDDLE, LINE_TOP_BOTTOM, HAND,
    // The paytable and help page.
    HELP_BUTTON, HELP_TITLE, HELP_HOW_TITLE, HELP_TO_HOW, HELP_TO_PAYS, HELP_TAP_TO_CLOSE,
    HELP_COL_SYMBOL, HELP_COL_FOUR, HELP_COL_THREE, HELP_LINES, HELP_MONG_PAIR, HELP_MONG_ONE, HELP_JOKER,
    HELP_CREDIT, HELP_GIFT, HELP_BET, HELP_NIGHT, HELP_CREATURES, HELP_THUNDER, HELP_SUBMARINE,
    // The loading scene.
    LOADING,
    COUNT
};

class Texts {
public:
    static std::string_view Get(TXT id);
    static std::string_view Get(TXT id, Lang lang);
    // The text with "{0}", "{1}" ... replaced by the arguments.
    static std::string Format(TXT id, std::initializer_list<std::string_view> args);

    static Lang Language() { return s_eLang; }
    static void SetLanguage(Lang lang);
    // Grows with every change of language, so labels can tell that they are out of date.
    static int Version() { return s_nVersion; }

    // "ko" and "en", as settings.json writes them.
    static std::string_view Code(Lang lang) { return lang == Lang::EN ? "en" : "ko"; }
    static std::optional<Lang> FromCode(std::string_view code);

    // A hand of the schedule (big types 1 .. 10, low types 100 .. 119) in words; empty otherwise.
    static std::string HandName(int type);
    // An amount with its thousands set apart: 1,234,567.
    static std::string Grouped(std::int64_t value);
    // A symbol's name (codes 0 .. 10).
    static std::string_view SymbolName(int symbol);

private:
    static inline Lang s_eLang = Lang::KO;
    static inline int s_nVersion = 0;
};

}  // namespace coral
