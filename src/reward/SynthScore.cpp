/*
 * Turns the text of a tune into timed notes or chords. The text is cut at blanks into tokens,
 * while a running beat count gives each token its start, and a callback parses the token and
 * returns the length that moves the count on. Notes and chords share this walk and the letter
 * parser, and differ only in what they do with a token. Nothing is skipped or repaired: the first
 * token that does not read throws, so no partial tune is returned.
 */
#include "reward/SynthScore.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace coral {

namespace {

[[noreturn]] void Fail(std::string_view why, std::string_view token) {
    throw std::invalid_argument(std::string(why) + ": \"" + std::string(token) + "\"");
}

// Semitones above C of a letter with its accidentals, not folded into the octave ("Cb" is
// -1); `used` is how many characters it took.
int Letter(std::string_view s, std::size_t& used) {
    // Indexed from 'A', so the table starts at 9 and drops to 0 at C, where the octave begins.
    static constexpr int LETTERS[] = {9, 11, 0, 2, 4, 5, 7};  // A .. G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') Fail("not a note name", s);
    int semis = LETTERS[s[0] - 'A'];
    used = 1;
    while (used < s.size() && (s[used] == '#' || s[used] == 'b')) {
        semis += s[used] == '#' ? 1 : -1;
        ++used;
    }
    return semis;
}

// The whole of `s` must be read as a number above zero, so "F5:" and "F5:1x" both fail; `token`
// serves only the message.
float Beats(std::string_view s, std::string_view token) {
    float v = 0.0F;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !(v > 0.0F)) Fail("not a length in beats", token);
    return v;
}

// Splits on blanks; each token handed over with whether it is a bar line.
template <class Each>
void Tokens(std::string_view text, int beatsPerBar, Each&& each) {
    float beat = 0.0F;
    int bars = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t') ++end;
        if (end == at) break;
        const std::string_view token = text.substr(at, end - at);
        at = end;
        // The count runs from the start of the text, not from the last bar line: at 4 beats a bar,
        // the third "|" expects beat 12. The small tolerance absorbs rounding from lengths such as
        // thirds.
        if (token == "|") {
            ++bars;
            if (std::fabs(beat - static_cast<float>(bars * beatsPerBar)) > 1e-3F)
                Fail("bar " + std::to_string(bars) + " does not add up to " + std::to_string(beatsPerBar) + " beats at",
                     token);
            continue;
        }
        // The callback gets the start of its own token, before its length is added.
        beat += each(token, beat);
    }
}

}  // namespace

int SynthScore::Pitch(std::string_view name) {
    std::size_t used = 0;
    const int semis = Letter(name, used);
    int octave = 0;
    const auto [end, ec] = std::from_chars(name.data() + used, name.data() + name.size(), octave);
    if (ec != std::errc{} || end != name.data() + name.size() || used == name.size()) Fail("not a pitch", name);
    // The accidental belongs to the written octave: "Cb4" is B3, "B#3" is C4.
    return (octave + 1) * 12 + semis;
}

// "F5:1.5 E5:0.5 D5 r" gives notes at beats 0, 1.5 and 2; D5 and the rest both keep 0.5, so the
// count ends at 3.
std::vector<SynthScore::Note> SynthScore::Notes(std::string_view text, int beatsPerBar) {
    std::vector<Note> out;
    float length = 1.0F;
    Tokens(text, beatsPerBar, [&](std::string_view token, float beat) {
        std::string_view body = token;
        float velocity = 1.0F;
        // The mark is taken off first, so it must come last, after any length: "F5:1.5!". Unlike
        // the length, it holds for this token alone.
        if (body.ends_with('!')) {
            velocity = 1.25F;
            body.remove_suffix(1);
        } else if (body.ends_with('?')) {
            velocity = 0.6F;
            body.remove_suffix(1);
        }
        const std::size_t colon = body.find(':');
        if (colon != std::string_view::npos) {
            length = Beats(body.substr(colon + 1), token);
            body = body.substr(0, colon);
        }
        if (body.empty()) Fail("no pitch", token);
        // A rest stores no note, but its length is still returned and moves the beat on.
        if (body != "r") {
            Note note{beat, length, {}, velocity};
            for (bool more = true; more;) {
                const std::size_t plus = body.find('+');
                // With no "+" left, plus + 1 wraps to 0, which cannot equal the size because the
                // body is not empty here.
                if (plus == 0 || plus + 1 == body.size()) Fail("a chord with a pitch missing", token);
                note.listPitch.push_back(Pitch(body.substr(0, plus)));
                more = plus != std::string_view::npos;
                if (more) body = body.substr(plus + 1);
            }
            out.push_back(std::move(note));
        }
        return length;
    });
    return out;
}

std::vector<SynthScore::Chord> SynthScore::Chords(std::string_view text, int beatsPerBar) {
    // Constant data, never destroyed: the sound bank is made on a thread of its own, which
    // may still be reading this table while a short run's exit destroys the statics.
    struct Quality {
        std::string_view name;
        std::array<int, 4> tones;
        // Three-note chords leave the fourth tone at 0; without the count it would be read as a
        // second root.
        std::size_t count;
    };
    static constexpr Quality QUALITIES[] = {
        {"", {0, 4, 7}, 3},        {"m", {0, 3, 7}, 3},        {"7", {0, 4, 7, 10}, 4},    {"maj7", {0, 4, 7, 11}, 4},
        {"m7", {0, 3, 7, 10}, 4},  {"sus4", {0, 5, 7}, 3},     {"sus2", {0, 2, 7}, 3},     {"add9", {0, 4, 7, 14}, 4},
        {"madd9", {0, 3, 7, 14}, 4}, {"6", {0, 4, 7, 9}, 4},   {"m6", {0, 3, 7, 9}, 4},    {"7sus4", {0, 5, 7, 10}, 4}};
    std::vector<Chord> out;
    float length = 1.0F;
    Tokens(text, beatsPerBar, [&](std::string_view token, float beat) {
        std::string_view body = token;
        const std::size_t colon = body.find(':');
        if (colon != std::string_view::npos) {
            length = Beats(body.substr(colon + 1), token);
            body = body.substr(0, colon);
        }
        std::size_t used = 0;
        // Folded into one octave, unlike a pitch: "Cb" is -1 and becomes 11.
        const int root = (Letter(body, used) + 12) % 12;
        // What follows the root must match a name exactly; nothing at all matches the empty name,
        // the major triad.
        const std::string_view quality = body.substr(used);
        for (const Quality& q : QUALITIES)
            if (q.name == quality) {
                out.push_back({beat, length, root, std::vector<int>(q.tones.begin(), q.tones.begin() + static_cast<std::ptrdiff_t>(q.count))});
                return length;
            }
        Fail("not a chord", token);
    });
    return out;
}

}  // namespace coral
