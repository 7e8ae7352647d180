// How long the sound bank takes to make (the game makes it while the loading bar moves),
// and, with --wav <folder>, every clip written as a WAV file beside a table of its figures:
//   bench_sound --wav /tmp/sounds [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/SoftMixer.h"
#include "reward/SoundBank.h"
#include "reward/SoundManage.h"
#include "reward/Synth.h"

namespace {

using coral::SoundBank;

// The call before the loop runs outside the timing, so each timed pass pays only the repeat cost.
// DoNotOptimize keeps the returned clips observable, so the call being measured cannot be dropped.
void BM_SoundBankCopies(benchmark::State& state) {
    SoundBank::Make();  // the first call synthesises; this measures what a scene load costs after it
    for (auto _ : state) benchmark::DoNotOptimize(SoundBank::Make());
}
BENCHMARK(BM_SoundBankCopies)->Unit(benchmark::kMillisecond);

// One second of the sound card's output at 44.1 kHz stereo with a busy moment's voices: the
// music, the reel-roll and hum loops and six booms, through the limiter. A sound card asks for
// this much every second, on its own thread.
void BM_MixOneSecondOfABusyMoment(benchmark::State& state) {
    using SM = coral::SoundManage;
    const auto clips = SoundBank::Make();
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        coral::SoftMixer fresh(44100, 2);
        fresh.Play(*clips[SM::SFX_BG1], false, 1.0F);
        fresh.Play(*clips[SM::SFX_REEL_ROLL], true, 1.0F);
        fresh.Play(*clips[SM::SFX_SHIP_BG], true, 1.0F);
        for (int i = 0; i < 6; ++i) fresh.Play(*clips[SM::SFX_BOOM], false, 1.0F);
        state.ResumeTiming();
        for (int block = 0; block < 44100 / 1024 + 1; ++block) fresh.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixOneSecondOfABusyMoment)->Unit(benchmark::kMillisecond);

// Turns a linear amplitude into decibels below full scale: 1.0 gives 0 dB and 0.5 about -6.0 dB.
// Zero has no finite logarithm, so silence is given as -120 dB.
double Db(double v) { return v <= 0.0 ? -120.0 : 20.0 * std::log10(v); }

int WriteAll(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto begin = std::chrono::steady_clock::now();
    // main() handles --wav before it runs any benchmark, so for the first --wav this is the first
    // Make() of the process and the printed time is synthesis.
    const auto clips = SoundBank::Make();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    std::printf("synthesised in %.0f ms\n", took.count());
    std::printf("%-24s %4s %7s %6s %9s %8s %8s %8s %8s %7s\n", "clip", "loop", "seconds", "rate", "bytes", "peak dB",
                "rms dB", "loud dB", "dc", "join");
    std::size_t total = 0;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const coral::AudioClip& c = *clips[i];
        const auto& pcm = c.Samples();
        std::vector<float> f(pcm.size());
        double peak = 0.0, sum = 0.0, sq = 0.0, step = 0.0;
        for (std::size_t k = 0; k < pcm.size(); ++k) {
            // Dividing by 32768 maps 16-bit samples to the range from -1.0 to just under 1.0:
            // -32768 becomes exactly -1.0, and a peak of 16384 prints as about -6.0 dB.
            f[k] = static_cast<float>(pcm[k]) / 32768.0F;
            peak = std::max(peak, std::fabs(static_cast<double>(f[k])));
            sum += f[k];
            sq += static_cast<double>(f[k]) * f[k];
            if (k > 0) step = std::max(step, std::fabs(static_cast<double>(f[k] - f[k - 1])));
        }
        // At least 1, so an empty clip shows a mean and an RMS of 0 instead of dividing by zero.
        const double n = static_cast<double>(std::max<std::size_t>(pcm.size(), 1));
        const bool loop = SoundBank::IsLoop(static_cast<int>(i));
        // A loop plays its first sample straight after its last, so this gap is the jump at the
        // seam. front() and back() need at least one sample, hence the test for an empty clip.
        const double join = pcm.empty() ? 0.0 : std::fabs(static_cast<double>(f.front() - f.back()));
        const auto bytes = pcm.size() * sizeof(std::int16_t);
        total += bytes;
        std::printf("%-24s %4s %7.2f %6d %9zu %8.1f %8.1f %8.1f %8.5f %7.4f\n", c.Name().c_str(), loop ? "yes" : "",
                    static_cast<double>(c.Length()), c.Rate(), bytes, Db(peak), Db(std::sqrt(sq / n)),
                    static_cast<double>(coral::Synth::Loudness(f, c.Rate(), loop)), sum / n, loop ? join : step);
        std::string file = c.Name();
        // A slash in a clip name would point into a subfolder that was not created; a/b is written
        // as a_b.wav in the folder itself.
        std::replace(file.begin(), file.end(), '/', '_');
        const auto wav = SoundBank::ToWav(c);
        std::ofstream out(folder / (file + ".wav"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / (file + ".wav")).c_str());
            return 1;
        }
    }
    std::printf("total %zu bytes (%.2f MiB); join = |last - first| for loops, else the largest step\n", total,
                static_cast<double>(total) / 1048576.0);
    return 0;
}

}  // namespace

// Takes each --wav and its folder out of the arguments and leaves the rest, program name first, to
// the benchmark library. A --wav with nothing after it is passed on unchanged. The benchmarks
// still run after the clips are written, but a failed write ends the program with its code.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            if (const int rc = WriteAll(argv[++i]); rc != 0) return rc;
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
