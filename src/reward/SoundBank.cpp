#include "reward/SoundBank.h"

#include <array>
#include <cmath>
#include <string>

#include "reward/SoundManage.h"

namespace coral {

namespace {

using W = Tone::Wave;

constexpr std::array<std::string_view, SoundManage::SFX_DEFAULT_COUNT> NAMES = {
    "sfx/bg1",     "sfx/bg2",      "sfx/bg3",     "sfx/night_thunder", "sfx/ship_bg", "sfx/bingo_line",
    "sfx/boom",    "sfx/calc",     "sfx/change_thunder", "sfx/missile", "sfx/reel_roll", "sfx/reel_stop",
    "sfx/turtle",  "sfx/jellyfish", "sfx/shark",  "sfx/whale",         "sfx/target",  "sfx/star",
    "sfx/seven",   "sfx/bar",      "sfx/joker",   "sfx/gaori"};

Tone Note(float start, float dur, float freq, float vol, W wave = W::Sine, float attack = 0.01F, float release = 0.1F) {
    return Tone{start, dur, freq, freq, vol, attack, release, wave};
}

float Midi(int n) { return 440.0F * std::pow(2.0F, static_cast<float>(n - 69) / 12.0F); }

// A calm tune: a bass line, soft chords and a plucked melody over a few bars.
std::vector<Tone> Tune(int root, float beat, const std::vector<int>& melody) {
    std::vector<Tone> t;
    const std::array<std::array<int, 3>, 4> chords = {{{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}}};
    const float bar = beat * 4.0F;
    const int bars = 10;
    for (int b = 0; b < bars; ++b) {
        const auto& c = chords[static_cast<std::size_t>(b % 4)];
        const float s = static_cast<float>(b) * bar;
        t.push_back(Note(s, bar, Midi(root - 12 + c[0]), 0.18F, W::Sine, 0.05F, 0.4F));
        for (int n : c) t.push_back(Note(s, bar, Midi(root + n), 0.05F, W::Triangle, 0.4F, 0.6F));
    }
    for (std::size_t i = 0; i < melody.size(); ++i) {
        if (melody[i] < 0) continue;
        t.push_back(Note(static_cast<float>(i) * beat, beat * 0.9F, Midi(root + 12 + melody[i]), 0.16F, W::Sine, 0.005F, 0.35F));
    }
    return t;
}

std::vector<Tone> Recipe(int index) {
    switch (index) {
        case SoundManage::SFX_BG1:
            return Tune(57, 0.75F, {0, 4, 7, 4, 9, 7, 4, -1, 2, 5, 9, 5, 7, 4, 0, -1, 0, 4, 7, 12, 11, 7, 4, -1,
                                    2, 4, 5, 7, 4, 2, 0, -1, 7, 9, 7, 4, 5, 4, 2, -1, 0, 2, 4, 7, 4, 2, 0, -1});
        case SoundManage::SFX_BG2:
            return Tune(53, 0.8F, {7, -1, 4, 5, 7, 9, 7, -1, 5, -1, 2, 4, 5, 7, 5, -1, 4, 5, 7, 12, 9, 7, 5, -1,
                                   4, 2, 0, 2, 4, -1, 0, -1});
        case SoundManage::SFX_BG3:
            return Tune(60, 0.7F, {0, 7, 4, 7, 0, 9, 5, 9, 2, 7, 5, 7, 4, 7, 0, -1, 12, 11, 9, 7, 5, 4, 2, 0,
                                   4, 5, 7, 9, 7, 5, 4, -1, 0, 4, 7, 4, 0, -1});
        case SoundManage::SFX_NIGHT_THUNDER:
            return {{0.0F, 3.0F, 90.0F, 40.0F, 0.25F, 0.3F, 1.5F, W::Noise}};
        case SoundManage::SFX_SHIP_BG:
            return {Note(0.0F, 2.0F, 60.0F, 0.25F, W::Triangle, 0.0F, 0.0F), Note(0.0F, 2.0F, 90.0F, 0.1F, W::Sine, 0.0F, 0.0F)};
        case SoundManage::SFX_BINGO_LINE:
            return {Note(0.0F, 0.4F, Midi(84), 0.3F), Note(0.08F, 0.4F, Midi(88), 0.3F), Note(0.16F, 0.6F, Midi(91), 0.3F)};
        case SoundManage::SFX_BOOM:
            return {{0.0F, 0.8F, 200.0F, 40.0F, 0.5F, 0.005F, 0.6F, W::Noise}, {0.0F, 0.6F, 80.0F, 30.0F, 0.4F, 0.005F, 0.5F, W::Sine}};
        case SoundManage::SFX_CALC:
            return {Note(0.0F, 0.05F, 2000.0F, 0.2F, W::Triangle, 0.002F, 0.03F), Note(0.25F, 0.05F, 2400.0F, 0.2F, W::Triangle, 0.002F, 0.03F)};
        case SoundManage::SFX_CHANGE_THUNDER:
            return {{0.0F, 1.2F, 600.0F, 60.0F, 0.55F, 0.002F, 0.9F, W::Noise}};
        case SoundManage::SFX_MISSILE:
            return {{0.0F, 0.6F, 300.0F, 1200.0F, 0.3F, 0.02F, 0.3F, W::Noise}};
        case SoundManage::SFX_REEL_ROLL:
            return {Note(0.0F, 1.0F, 110.0F, 0.12F, W::Triangle, 0.0F, 0.0F), Note(0.0F, 1.0F, 220.0F, 0.05F, W::Square, 0.0F, 0.0F)};
        case SoundManage::SFX_REEL_STOP:
            return {{0.0F, 0.15F, 180.0F, 90.0F, 0.5F, 0.002F, 0.1F, W::Sine}, Note(0.0F, 0.2F, 1200.0F, 0.08F, W::Triangle, 0.002F, 0.15F)};
        case SoundManage::SFX_TURTLE:
            return {Note(0.0F, 0.2F, Midi(72), 0.3F), Note(0.2F, 0.2F, Midi(76), 0.3F), Note(0.4F, 0.3F, Midi(79), 0.3F)};
        case SoundManage::SFX_JELLY_FISH:
            return {Note(0.0F, 1.2F, Midi(88), 0.15F, W::Sine, 0.2F, 0.8F), Note(0.1F, 1.2F, Midi(95), 0.1F, W::Sine, 0.2F, 0.8F)};
        case SoundManage::SFX_SHARK:
            return {Note(0.0F, 0.5F, Midi(40), 0.4F, W::Triangle), Note(0.6F, 0.5F, Midi(41), 0.4F, W::Triangle),
                    Note(1.2F, 0.5F, Midi(40), 0.4F, W::Triangle), Note(1.5F, 0.5F, Midi(41), 0.4F, W::Triangle)};
        case SoundManage::SFX_WHALE:
            return {{0.0F, 3.0F, 200.0F, 420.0F, 0.3F, 0.5F, 1.0F, W::Sine}, {1.5F, 2.0F, 380.0F, 180.0F, 0.2F, 0.5F, 1.0F, W::Sine}};
        case SoundManage::SFX_TARGET:
            return {Note(0.0F, 0.3F, Midi(72), 0.3F), Note(0.15F, 0.3F, Midi(76), 0.3F), Note(0.3F, 0.3F, Midi(79), 0.3F),
                    Note(0.45F, 0.8F, Midi(84), 0.35F)};
        case SoundManage::SFX_STAR:
            return {Note(0.0F, 0.3F, Midi(84), 0.25F), Note(0.1F, 0.3F, Midi(88), 0.25F), Note(0.2F, 0.3F, Midi(91), 0.25F),
                    Note(0.3F, 0.8F, Midi(96), 0.25F)};
        case SoundManage::SFX_SEVEN:
            return {Note(0.0F, 0.4F, Midi(67), 0.3F, W::Triangle), Note(0.3F, 0.4F, Midi(72), 0.3F, W::Triangle),
                    Note(0.6F, 1.2F, Midi(79), 0.3F, W::Triangle)};
        case SoundManage::SFX_BAR:
            return {Note(0.0F, 0.3F, Midi(60), 0.3F, W::Triangle), Note(0.25F, 0.3F, Midi(64), 0.3F, W::Triangle),
                    Note(0.5F, 0.3F, Midi(67), 0.3F, W::Triangle), Note(0.75F, 1.2F, Midi(72), 0.3F, W::Triangle)};
        case SoundManage::SFX_JOKER:
            return {Note(0.0F, 0.4F, Midi(60), 0.3F, W::Triangle), Note(0.4F, 0.4F, Midi(64), 0.3F, W::Triangle),
                    Note(0.8F, 0.4F, Midi(67), 0.3F, W::Triangle), Note(1.2F, 2.0F, Midi(72), 0.35F, W::Triangle),
                    Note(1.2F, 2.0F, Midi(76), 0.2F), Note(1.2F, 2.0F, Midi(79), 0.2F)};
        case SoundManage::SFX_GAORI:
            return {{0.0F, 1.5F, 400.0F, 200.0F, 0.15F, 0.4F, 0.8F, W::Noise}};
        default:
            return {};
    }
}

}  // namespace

std::string_view SoundBank::ClipName(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= NAMES.size()) return {};
    return NAMES[static_cast<std::size_t>(index)];
}

std::vector<std::shared_ptr<const AudioClip>> SoundBank::Make() {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < SoundManage::SFX_DEFAULT_COUNT; ++i) clips.push_back(Synthesise(std::string(ClipName(i)), Recipe(i)));
    return clips;
}

}  // namespace coral
