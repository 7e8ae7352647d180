#pragma once
// Everything fixed about the machine: symbols, reel strips, point tables, hand names,
// geometry and preview kinds.
#include <array>
#include <string_view>

namespace coral {

class ProbManage;
class ReelManage;
class Menu;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Define {
public:
    // Symbols; a lower code ranks higher. 0 to 4 are the big symbols.
    static constexpr int REEL_JOKER = 0;
    static constexpr int REEL_BAR = 1;
    static constexpr int REEL_SEVEN = 2;
    static constexpr int REEL_STAR = 3;
    static constexpr int REEL_TARGET = 4;
    static constexpr int REEL_SHELLFISH = 5;
    static constexpr int REEL_MONG = 6;
    static constexpr int REEL_HEAMA = 7;
    static constexpr int REEL_FISH1 = 8;
    static constexpr int REEL_FISH2 = 9;
    static constexpr int REEL_FISH3 = 10;
    static constexpr int REEL_SYMBOL_COUNT = 11;

    static constexpr int REWARD_DOLPHIN = 0;

    static constexpr int REEL_COUNT = 4;
    static constexpr int REEL_LINE_COUNT = 18;
    static constexpr int LINE_COUNT = 3;

    static constexpr std::array<int, REEL_SYMBOL_COUNT> REEL_POINT4 = {
        20000, 20000, 20000, 20000, 10000, 7500, 5000, 5000, 2500, 1500, 1000};
    static constexpr std::array<int, REEL_SYMBOL_COUNT> REEL_POINT3 = {
        0, 3000, 2500, 2000, 1500, 1500, 1000, 1000, 500, 400, 300};
    static constexpr std::array<int, 2> REEL_POINT_MONG = {200, 500};

    using Strip = std::array<int, REEL_LINE_COUNT>;
    static constexpr Strip REEL_LINE1 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3, 9, 8, 10, 9, 10, 7};
    static constexpr Strip REEL_LINE2 = {0, 5, 1, 6, 10, 4, 3, 9, 8, 4, 5, 10, 8, 2, 7, 9, 2, 6};
    static constexpr Strip REEL_LINE3 = {0, 8, 10, 1, 7, 2, 9, 6, 3, 8, 7, 10, 9, 6, 4, 9, 5, 4};
    static constexpr Strip REEL_LINE4 = {0, 10, 6, 9, 1, 5, 7, 10, 2, 10, 6, 8, 3, 5, 7, 8, 4, 9};

    static constexpr std::array<std::string_view, 10> JOKBO = {
        "조커-중앙", "조커-상하", "삼바-중앙", "삼바-상하", "세븐-중앙",
        "세븐-상하", "스타-중앙", "스타-상하", "타겟-중앙", "타겟-상하"};
    static constexpr std::array<std::string_view, 20> LOW_JOKBO = {
        "삼바-중앙", "삼바-상하", "세븐-중앙", "세븐-상하", "스타-중앙", "스타-상하", "타깃-중앙",
        "타깃-상하", "조개-중앙", "조개-상하", "멍게-중앙", "멍게-상하", "해마-중앙", "해마-상하",
        "하늘색-중앙", "하늘색-상하", "문어-중앙", "문어-상하", "복어-중앙", "복어-상하"};

    static constexpr int REEL_X = -225;
    static constexpr int REEL_WIDTH = 150;
    static constexpr int REEL_Y = 15;
    static constexpr int REEL_HEIGHT = 110;

    static constexpr int VERSION = 20;
    // Developer keys and bulk credit: the build option CORAL_TEST, off in the product.
#ifndef CORAL_TEST
#define CORAL_TEST 0
#endif
    static constexpr bool TEST = CORAL_TEST != 0;
    static constexpr Rect SCREEN = {-384.0F, -680.0F, 768.0F, 1280.0F};

    static constexpr int PREV_JELLYFISH = 0;
    static constexpr int PREV_TURTLE = 1;
    static constexpr int PREV_SHARK = 2;
    static constexpr int PREV_WHALE = 3;
    static constexpr int PREV_GOLD_WHALE = 4;
    static constexpr int PREV_GAORI = 5;
    static constexpr int PREV_NIGHT = 6;

    // The probability engine; the spin controller sets it once when it is created.
    static inline ProbManage* m_Prob = nullptr;
    // The spin controller (scene tag "GameManage") and the operator menu (tag "Menu") of the
    // running game scene; nullptr outside one.
    static ReelManage* GetGame();
    static Menu* GetMenu();

    static constexpr const Strip& Line(int line) {
        switch (line) {
            case 0: return REEL_LINE1;
            case 1: return REEL_LINE2;
            case 2: return REEL_LINE3;
            default: return REEL_LINE4;
        }
    }

    // A strip position taken modulo the strip length, into 0 .. 17.
    static constexpr int Wrap18(int p) {
        const int w = p % REEL_LINE_COUNT;
        return w < 0 ? w + REEL_LINE_COUNT : w;
    }

    // Symbol at `index` (taken modulo the strip length) of reel `line`'s strip.
    static constexpr int GetReel(int line, int index) { return Line(line)[static_cast<std::size_t>(Wrap18(index))]; }

    // Hand name of an outcome type: big types 1 .. 10, low types 100 .. 119; empty otherwise.
    static constexpr std::string_view HandName(int type) {
        if (type >= 1 && type <= 10) return JOKBO[static_cast<std::size_t>(type - 1)];
        if (type >= 100 && type <= 119) return LOW_JOKBO[static_cast<std::size_t>(type - 100)];
        return {};
    }
};

}  // namespace coral
