/*
 * Keeps the cabinet's words in two constant tables and looks them up by the number of the TXT,
 * which is also the row. Get picks the table by language and is the way in for the other lookups:
 * Format fills placeholders in what it returns, SymbolName turns a symbol code into a TXT first,
 * and HandName joins a symbol and a line through Format. The current language and its version are
 * static, so one call of SetLanguage changes what later lookups return throughout the program.
 * Strings built earlier stay as they were.
 */
#include "rules/Texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "rules/Define.h"

namespace coral {

namespace {

using Entry = std::pair<TXT, std::string_view>;
// COUNT stands last in the enum, so a new TXT before it makes both tables one row longer. A table
// without the new row gets a zero-filled one with empty text, which InOrder rejects.
constexpr std::size_t N = static_cast<std::size_t>(TXT::COUNT);

// The Korean cabinet, as it has always read.
constexpr std::array<Entry, N> KO = {{
    {TXT::MENU_TITLE, "메뉴"},
    {TXT::MENU_HISTORY, "기록"},
    {TXT::MENU_PAYOUT, "지급"},
    {TXT::MENU_BET, "베팅 {0}"},
    {TXT::MENU_BACKGROUND, "배경으로"},
    {TXT::MENU_SOUND, "소리"},
    {TXT::CLOSE, "닫기"},
    {TXT::CANCEL, "취소"},
    {TXT::CONFIRM, "확인"},
    {TXT::HISTORY_TITLE, "기록"},
    {TXT::HISTORY_CREDIT_IN, "넣은 크레딧"},
    {TXT::HISTORY_WINNINGS, "당첨 점수"},
    {TXT::HISTORY_CREDIT_OUT, "지급한 크레딧"},
    {TXT::HISTORY_GIFT_OUT, "지급한 선물"},
    {TXT::HISTORY_CLEAR, "지우기"},
    {TXT::RECENT_TITLE, "최근 게임"},
    {TXT::TO_RECENT, "최근 게임"},
    {TXT::TO_TOTALS, "합계"},
    {TXT::PAGE_PREV, "이전"},
    {TXT::PAGE_NEXT, "다음"},
    {TXT::PAID_AT_START, "시작 때 지급"},
    {TXT::RECENT_NONE, "아직 게임이 없습니다"},
    {TXT::COL_TIME, "시각"},
    {TXT::COL_BET, "베팅"},
    {TXT::COL_HAND, "당첨"},
    {TXT::COL_POINT, "점수"},
    {TXT::COL_GIFT, "선물"},
    {TXT::SOUND_TITLE, "소리"},
    {TXT::ROTATE_TITLE, "화면 회전"},
    {TXT::ROTATE_0, "회전 0"},
    {TXT::ROTATE_1, "회전 1"},
    {TXT::ROTATE_2, "회전 2"},
    {TXT::ROTATE_3, "회전 3"},
    {TXT::LANGUAGE_TITLE, "언어"},
    {TXT::LANGUAGE_KO, "한국어"},
    {TXT::LANGUAGE_EN, "English"},
    {TXT::PAYOUT_TITLE, "지급"},
    {TXT::PAYOUT_ASK, "아래 금액을 모두 지급할까요?"},
    {TXT::PAYOUT_CREDIT, "크레딧"},
    {TXT::PAYOUT_GIFT, "선물"},
    {TXT::PAYOUT_YES, "지급하기"},
    {TXT::PAYOUT_DONE, "지급 완료: 크레딧 {0}, 선물 {1}"},
    {TXT::PAYOUT_REFUSED, "지금은 지급할 수 없습니다. 로그를 보세요"},
    {TXT::CODE_TITLE, "운영자 코드"},
    {TXT::CODE_ASK, "코드를 입력하고 확인을 누르세요"},
    {TXT::CODE_OPEN, "확인"},
    {TXT::CODE_WRONG, "코드가 틀렸습니다"},
    {TXT::HINT_INSERT, "크레딧을 넣어 주세요"},
    {TXT::HINT_MENU_WAIT, "릴이 멈추면 메뉴가 열립니다"},
    {TXT::HINT_BUTTON_WAIT, "릴이 멈추면 실행됩니다"},
    {TXT::HINT_BET, "크레딧과 선물이 0일 때만 베팅을 바꿀 수 있습니다"},
    {TXT::HINT_CLEAR, "지우기 {0}/3 · 세 번 누르면 지워집니다"},
    {TXT::HINT_CLEARED, "기록을 지웠습니다"},
    {TXT::STOP_RECORDS, "저장된 기록을 읽을 수 없어 게임을 멈췄습니다"},
    {TXT::STOP_SAVING, "저장이 되지 않아 게임을 멈췄습니다 · 다시 시도하는 중"},
    {TXT::STOP_TABLES, "확률표를 읽을 수 없어 게임을 할 수 없습니다"},
    {TXT::STRIP_CREDIT, "크레딧"},
    {TXT::STRIP_GIFT, "선물"},
    {TXT::STRIP_BET, "베팅"},
    {TXT::SYM_JOKER, "조커"},
    {TXT::SYM_BAR, "삼바"},
    {TXT::SYM_SEVEN, "세븐"},
    {TXT::SYM_STAR, "스타"},
    {TXT::SYM_TARGET, "타깃"},
    {TXT::SYM_SHELLFISH, "조개"},
    {TXT::SYM_MONG, "멍게"},
    {TXT::SYM_HEAMA, "해마"},
    {TXT::SYM_FISH1, "하늘색"},
    {TXT::SYM_FISH2, "문어"},
    {TXT::SYM_FISH3, "복어"},
    {TXT::LINE_MIDDLE, "중앙"},
    {TXT::LINE_TOP_BOTTOM, "상하"},
    {TXT::HAND, "{0}-{1}"},
    {TXT::HELP_BUTTON, "?"},
    {TXT::HELP_TITLE, "배당표"},
    {TXT::HELP_HOW_TITLE, "게임 방법"},
    {TXT::HELP_TO_HOW, "게임 방법"},
    {TXT::HELP_TO_PAYS, "배당표"},
    {TXT::HELP_TAP_TO_CLOSE, "다른 곳을 누르면 닫힙니다"},
    {TXT::HELP_COL_SYMBOL, "그림"},
    {TXT::HELP_COL_FOUR, "네 개"},
    {TXT::HELP_COL_THREE, "세 개"},
    {TXT::HELP_LINES, "가운데 줄은 전부, 위·아래 줄은 절반을 받습니다. 세 개는 왼쪽이나 오른쪽 세 릴에 나란히."},
    {TXT::HELP_MONG_PAIR, "멍게 둘 (1·2번 또는 3·4번 릴)"},
    {TXT::HELP_MONG_ONE, "멍게 하나 (맨 왼쪽 또는 맨 오른쪽 릴)"},
    {TXT::HELP_JOKER, "조커는 어떤 그림이든 대신합니다(멍게도). 조커 셋만으로는 세 개가 되지 않습니다."},
    {TXT::HELP_CREDIT, "크레딧: 넣고 아직 쓰지 않은 몫입니다. 한 번 넣으면 지금 베팅으로 100판을 돌립니다."},
    {TXT::HELP_GIFT, "선물: 지금까지 딴 점수입니다. 당첨은 한 걸음씩 선물로 세어 들어가고, 지급은 운영자가 합니다."},
    {TXT::HELP_BET, "베팅: 한 판에 거는 점수(50, 100, 200, 300)입니다. 한 판마다 크레딧에서 베팅÷100이 빠집니다. 베팅 50에서는 5000점 이상의 당첨이 절반으로 지급됩니다."},
    {TXT::HELP_NIGHT, "밤: 바다가 어두워지면 큰 당첨이 가까울 수 있습니다."},
    {TXT::HELP_CREATURES, "바다 생물: 해파리, 거북이, 상어, 고래, 황금 고래, 가오리가 지나가면 당첨을 알리는 것일 수 있습니다. 늘 그렇지는 않습니다."},
    {TXT::HELP_THUNDER, "번개: 번개가 릴 하나를 치면 그 릴만 다시 돌아 새 그림에 멈춥니다."},
    {TXT::HELP_SUBMARINE, "잠수함: 잠수함의 미사일이 릴 하나에 떨어지면 그 릴만 다시 돕니다."},
    {TXT::LOADING, "바다로 들어가는 중"},
}};

// The English cabinet, written for a player who reads English.
constexpr std::array<Entry, N> EN = {{
    {TXT::MENU_TITLE, "Menu"},
    {TXT::MENU_HISTORY, "History"},
    {TXT::MENU_PAYOUT, "Pay out"},
    {TXT::MENU_BET, "Bet {0}"},
    {TXT::MENU_BACKGROUND, "Minimise"},
    {TXT::MENU_SOUND, "Settings"},
    {TXT::CLOSE, "Close"},
    {TXT::CANCEL, "Cancel"},
    {TXT::CONFIRM, "OK"},
    {TXT::HISTORY_TITLE, "History"},
    {TXT::HISTORY_CREDIT_IN, "Credit inserted"},
    {TXT::HISTORY_WINNINGS, "Winnings"},
    {TXT::HISTORY_CREDIT_OUT, "Credit paid out"},
    {TXT::HISTORY_GIFT_OUT, "Gift paid out"},
    {TXT::HISTORY_CLEAR, "Clear"},
    {TXT::RECENT_TITLE, "Recent games"},
    {TXT::TO_RECENT, "Recent"},
    {TXT::TO_TOTALS, "Totals"},
    {TXT::PAGE_PREV, "Newer"},
    {TXT::PAGE_NEXT, "Older"},
    {TXT::PAID_AT_START, "Paid at start"},
    {TXT::RECENT_NONE, "No games yet"},
    {TXT::COL_TIME, "Time"},
    {TXT::COL_BET, "Bet"},
    {TXT::COL_HAND, "Win"},
    {TXT::COL_POINT, "Points"},
    {TXT::COL_GIFT, "Gift"},
    {TXT::SOUND_TITLE, "Settings"},
    {TXT::ROTATE_TITLE, "Screen rotation"},
    {TXT::ROTATE_0, "Portrait"},
    {TXT::ROTATE_1, "Landscape L"},
    {TXT::ROTATE_2, "Upside down"},
    {TXT::ROTATE_3, "Landscape R"},
    {TXT::LANGUAGE_TITLE, "Language"},
    {TXT::LANGUAGE_KO, "한국어"},
    {TXT::LANGUAGE_EN, "English"},
    {TXT::PAYOUT_TITLE, "Pay out"},
    {TXT::PAYOUT_ASK, "Pay all of this out?"},
    {TXT::PAYOUT_CREDIT, "Credit"},
    {TXT::PAYOUT_GIFT, "Gift"},
    {TXT::PAYOUT_YES, "Pay out"},
    {TXT::PAYOUT_DONE, "Paid out: credit {0}, gift {1}"},
    {TXT::PAYOUT_REFUSED, "Cannot pay out now; see the log"},
    {TXT::CODE_TITLE, "Operator code"},
    {TXT::CODE_ASK, "Type the code, then press OK"},
    {TXT::CODE_OPEN, "OK"},
    {TXT::CODE_WRONG, "Wrong code"},
    {TXT::HINT_INSERT, "Insert credit"},
    {TXT::HINT_MENU_WAIT, "The menu opens when the reels stop"},
    {TXT::HINT_BUTTON_WAIT, "Done when the reels stop"},
    {TXT::HINT_BET, "The bet changes only with no credit and no gift"},
    {TXT::HINT_CLEAR, "Clear {0} of 3: press three times to clear"},
    {TXT::HINT_CLEARED, "History cleared"},
    {TXT::STOP_RECORDS, "The saved records cannot be read: the game is stopped"},
    {TXT::STOP_SAVING, "Saving fails: the game waits and tries again"},
    {TXT::STOP_TABLES, "The game's tables cannot be read: no play"},
    {TXT::STRIP_CREDIT, "CREDIT"},
    {TXT::STRIP_GIFT, "GIFT"},
    {TXT::STRIP_BET, "BET"},
    {TXT::SYM_JOKER, "Joker"},
    {TXT::SYM_BAR, "Bar"},
    {TXT::SYM_SEVEN, "Seven"},
    {TXT::SYM_STAR, "Star"},
    {TXT::SYM_TARGET, "Target"},
    {TXT::SYM_SHELLFISH, "Clam"},
    {TXT::SYM_MONG, "Sea squirt"},
    {TXT::SYM_HEAMA, "Seahorse"},
    {TXT::SYM_FISH1, "Blue fish"},
    {TXT::SYM_FISH2, "Octopus"},
    {TXT::SYM_FISH3, "Pufferfish"},
    {TXT::LINE_MIDDLE, "middle"},
    {TXT::LINE_TOP_BOTTOM, "top/bottom"},
    {TXT::HAND, "{0}, {1}"},
    {TXT::HELP_BUTTON, "?"},
    {TXT::HELP_TITLE, "Paytable"},
    {TXT::HELP_HOW_TITLE, "How to play"},
    {TXT::HELP_TO_HOW, "How to play"},
    {TXT::HELP_TO_PAYS, "Paytable"},
    {TXT::HELP_TAP_TO_CLOSE, "Tap anywhere else to close"},
    {TXT::HELP_COL_SYMBOL, "Symbol"},
    {TXT::HELP_COL_FOUR, "Four of a kind"},
    {TXT::HELP_COL_THREE, "Three of a kind"},
    {TXT::HELP_LINES, "The middle line pays in full, the top and bottom lines half. A three lines up on the left or the right three reels."},
    {TXT::HELP_MONG_PAIR, "Two sea squirts, reels 1-2 or 3-4"},
    {TXT::HELP_MONG_ONE, "One sea squirt on an outer reel"},
    {TXT::HELP_JOKER, "The joker stands in for any symbol, sea squirts too. Three jokers alone do not make a three."},
    {TXT::HELP_CREDIT, "Credit: what you have put in and not played yet. One insert buys 100 spins at the current bet."},
    {TXT::HELP_GIFT, "Gift: everything you have won so far. Each win is counted into it step by step; the operator pays it out."},
    {TXT::HELP_BET, "Bet: the points each spin plays (50, 100, 200 or 300). Every spin takes bet ÷ 100 from the credit. At the 50 bet a win of 5000 or more pays half."},
    {TXT::HELP_NIGHT, "Night: when the sea goes dark, a big win may be near."},
    {TXT::HELP_CREATURES, "Sea creatures: jellyfish, turtles, a shark, a whale, a gold whale or a stingray swimming by may announce a win. Not always."},
    {TXT::HELP_THUNDER, "Thunder: lightning strikes one reel, and that reel alone spins again to a new symbol."},
    {TXT::HELP_SUBMARINE, "Submarine: its missiles hit one reel, and that reel alone spins again."},
    {TXT::LOADING, "Diving into the sea"},
}};

// Get indexes by position and does not look at the TXT stored in the row, so this check is what
// ties the two together. With MENU_HISTORY and MENU_PAYOUT swapped, row 1 would hold number 2 and
// the build would stop.
constexpr bool InOrder(const std::array<Entry, N>& table) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].first) != i || table[i].second.empty()) return false;
    return true;
}
static_assert(InOrder(KO), "the Korean texts must list every TXT once, in order");
// Only order and non-empty text are checked. Placeholders are not compared between the languages,
// so keep {0} and {1} in step by hand.
static_assert(InOrder(EN), "the English texts must list every TXT once, in order");

// Indexed by symbol code, joker at 0 to pufferfish at 10, so the order here is a rule of its own.
// If REEL_SYMBOL_COUNT grew without a new name, the added place would be zero, which is
// MENU_TITLE.
constexpr std::array<TXT, Define::REEL_SYMBOL_COUNT> SYMBOLS = {
    TXT::SYM_JOKER, TXT::SYM_BAR,  TXT::SYM_SEVEN, TXT::SYM_STAR,  TXT::SYM_TARGET, TXT::SYM_SHELLFISH,
    TXT::SYM_MONG,  TXT::SYM_HEAMA, TXT::SYM_FISH1, TXT::SYM_FISH2, TXT::SYM_FISH3};

}  // namespace

// The language is read at the moment of the call; a view kept from before a switch still points at
// the old language's text.
std::string_view Texts::Get(TXT id) { return Get(id, s_eLang); }

// The view points into constant tables of string literals, so it stays valid for the whole run and
// the caller owns nothing.
std::string_view Texts::Get(TXT id, Lang lang) {
    // A negative id turns into a huge unsigned number, so the one comparison below catches both
    // ends of the range.
    const auto i = static_cast<std::size_t>(id);
    if (i >= N) return {};
    // Korean is the fallback for any value other than EN.
    return (lang == Lang::EN ? EN : KO)[i].second;
}

// Goes through the text once and never looks again at what it inserted, so an argument that itself
// holds "{1}" appears as written. MENU_BET with "100" gives "Bet 100" in English.
std::string Texts::Format(TXT id, std::initializer_list<std::string_view> args) {
    const std::string_view text = Get(id);
    std::string out;
    // The 16 bytes are only spare room for the arguments; a longer result still fits, at the cost
    // of another allocation.
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test must come before text[i + 2] is read. In "Bet {0}", 7 bytes long, the
        // brace is at 4 and 4 + 2 = 6 is still inside. Only one digit is understood, so "{10}" is
        // copied as plain text.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '0');
            // A placeholder without an argument disappears: PAYOUT_DONE given only "5" ends in
            // "credit 5, gift " in English.
            if (n < args.size()) out += *(args.begin() + n);
            // Two steps here and one from the loop pass over the three characters of the
            // placeholder.
            i += 2;
            continue;
        }
        // Copying byte by byte keeps Korean whole, because in UTF-8 the bytes of a longer
        // character never equal '{' or a digit.
        out += text[i];
    }
    return out;
}

void Texts::SetLanguage(Lang lang) {
    // Choosing the language already in use must not raise the version, or labels would be rebuilt
    // for nothing.
    if (lang == s_eLang) return;
    s_eLang = lang;
    ++s_nVersion;
}

// The match is exact: "EN" or " ko" gives nullopt, and the caller decides what to fall back on.
std::optional<Lang> Texts::FromCode(std::string_view code) {
    if (code == "ko") return Lang::KO;
    if (code == "en") return Lang::EN;
    return std::nullopt;
}

// Works on the decimal digits without their sign, so a minus never counts as a place when the
// commas are set.
std::string Texts::Grouped(std::int64_t value) {
    // Negation is done in unsigned arithmetic because the smallest 64-bit value has no positive
    // counterpart and negating it as signed would overflow. For -1234, 0 minus the wrapped value
    // comes back to 1234.
    const auto magnitude = static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(value < 0 ? 0U - magnitude : magnitude);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to come are a multiple of three: in 1234567 that
        // is before the 2 (six left) and before the 5 (three left). The test on i keeps 123456
        // from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string_view Texts::SymbolName(int symbol) {
    // Codes outside the range give an empty name, so the index below is always within SYMBOLS.
    if (symbol < 0 || symbol >= Define::REEL_SYMBOL_COUNT) return {};
    return Get(SYMBOLS[static_cast<std::size_t>(symbol)]);
}

// Types come in pairs, the same symbol on the middle line first and on the top and bottom lines
// next. Halving the offset finds the symbol and the remainder finds the line.
std::string Texts::HandName(int type) {
    // Big types pair joker .. target with the two lines; low types bar .. pufferfish.
    int symbol = -1;
    int line = 0;
    if (type >= 1 && type <= 10) {
        symbol = (type - 1) / 2;
        line = (type - 1) % 2;
    } else if (type >= 100 && type <= 119) {
        // The added 1 skips the joker, which has no low type. Type 100 is the bar in the middle;
        // type 119 gives 19 / 2 + 1 = 10, the pufferfish on top or bottom.
        symbol = (type - 100) / 2 + 1;
        line = (type - 100) % 2;
    } else {
        // Types 0, 11 to 99 and anything beyond 119 name no hand.
        return {};
    }
    // The joining itself is a table text, so each language sets its own: type 5 reads "Seven,
    // middle" in English and "세븐-중앙" in Korean.
    return Format(TXT::HAND, {SymbolName(symbol), Get(line == 0 ? TXT::LINE_MIDDLE : TXT::LINE_TOP_BOTTOM)});
}

}  // namespace coral
