#pragma once
// What the creatures take from the game's rules: their draws, the shuffle, the screen
// rectangle and the preview codes. Only PrevRules.cpp reads the rules headers: rules/Util.h
// and rules/Define.h declare value types of their own (Vec2, Color, Rect) under the same
// names as the engine's, so they cannot share a source file with the scene code.
#include <vector>

#include "platform/Random.h"

namespace coral {

// All draws come from the game's shared source, so a seeded session sends the same
// creatures along the same paths. Whole numbers a to b with both ends included, as the
// wave tables are written; floats over [a, b].
inline int PrevInt(int a, int b) { return RandomSource::Global().Range(a, b + 1); }
inline float PrevFloat(float a, float b) { return RandomSource::Global().Range(a, b); }

// Util::Shuffle on the shared source.
std::vector<int> PrevShuffle(std::vector<int>& data);

// The edges of the play field (Define::SCREEN).
struct PrevScreen {
    float xMin = 0.0F;
    float xMax = 0.0F;
    float yMin = 0.0F;
    float yMax = 0.0F;
};
PrevScreen PrevScreenRect();

// The preview codes (Define::PREV_*), checked against the rules where they are defined.
struct PrevCode {
    static constexpr int JELLYFISH = 0;
    static constexpr int TURTLE = 1;
    static constexpr int SHARK = 2;
    static constexpr int WHALE = 3;
    static constexpr int GOLD_WHALE = 4;
    static constexpr int GAORI = 5;
    static constexpr int NIGHT = 6;
};

}  // namespace coral
