// Writes the game's sound clips as 16-bit mono WAV files, synthesised from code, so that no
// recorded sound has to be kept in the repository. Run by the build:
//
//   starcut_soundgen OUTPUT_FOLDER
//
// Every clip is made for its event: a swishing slash with a ring, a thrown blade's whoosh, a
// clang, thuds, a scream, a fanfare, clicks. The same program always writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Pi = std::numbers::pi;

using Samples = std::vector<double>;

// A small deterministic noise source (xorshift), so the files never change between builds.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state;
};

// Chamberlin state-variable filter; band-pass and low-pass outputs.
class Filter {
public:
    void Set(double frequency, double q) {
        f = 2.0 * std::sin(Pi * std::min(frequency, Rate / 6.0) / Rate);
        damping = 1.0 / q;
    }
    double BandPass(double in) {
        Step(in);
        return band;
    }
    double LowPass(double in) {
        Step(in);
        return low;
    }

private:
    void Step(double in) {
        low += f * band;
        const double high = in - low - damping * band;
        band += f * high;
    }
    double f = 0.1, damping = 1.0, low = 0.0, band = 0.0;
};

Samples Silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * Rate), 0.0); }
double T(std::size_t i) { return static_cast<double>(i) / Rate; }

// Decaying partials at the given frequencies (Hz), amplitudes and decay times (s).
void AddRing(Samples& s, double start, const std::vector<double>& freqs, const std::vector<double>& amps,
             const std::vector<double>& decays) {
    for (std::size_t i = static_cast<std::size_t>(start * Rate); i < s.size(); ++i) {
        const double t = T(i) - start;
        for (std::size_t k = 0; k < freqs.size(); ++k)
            s[i] += amps[k] * std::exp(-t / decays[k]) * std::sin(2.0 * Pi * freqs[k] * t);
    }
}

// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
void AddThud(Samples& s, double start, double f0, double f1, double glide, double decay, double amp) {
    double phase = 0.0;
    for (std::size_t i = static_cast<std::size_t>(start * Rate); i < s.size(); ++i) {
        const double t = T(i) - start;
        const double f = f1 + (f0 - f1) * std::exp(-t / glide);
        phase += 2.0 * Pi * f / Rate;
        s[i] += amp * std::exp(-t / decay) * std::sin(phase);
    }
}

// Noise through a band-pass whose centre follows `centre(t)`, shaped by `envelope(t)`.
void AddNoise(Samples& s, std::uint32_t seed, double q, const std::function<double(double)>& centre,
              const std::function<double(double)>& envelope, bool lowPass = false) {
    Noise noise(seed);
    Filter filter;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        filter.Set(centre(t), q);
        const double n = noise.Next();
        s[i] += envelope(t) * (lowPass ? filter.LowPass(n) : filter.BandPass(n));
    }
}

double Attack(double t, double rise, double decay) {
    return t < rise ? t / rise : std::exp(-(t - rise) / decay);
}

Samples Slash() {  // 刀で斬る2: a fast downward swish that ends in a thin blade ring
    Samples s = Silence(0.45);
    AddNoise(s, 11, 2.5, [](double t) { return 7000.0 * std::exp(-t * 9.0) + 1200.0; },
             [](double t) { return 1.6 * Attack(t, 0.03, 0.06); });
    AddRing(s, 0.05, {2637.0, 4120.0, 6230.0}, {0.25, 0.15, 0.08}, {0.12, 0.08, 0.05});
    return s;
}

Samples Throw() {  // ナイフを投げる: air whoosh that swells and fades
    Samples s = Silence(0.4);
    AddNoise(s, 23, 3.0, [](double t) { return 350.0 + 1300.0 * std::sin(Pi * t / 0.4); },
             [](double t) { return 1.4 * std::pow(std::sin(Pi * std::min(t / 0.4, 1.0)), 2.0); });
    return s;
}

Samples Clang() {  // 刀で打ち合う3: steel on steel, inharmonic and long
    Samples s = Silence(0.9);
    AddNoise(s, 37, 1.0, [](double) { return 5000.0; }, [](double t) { return 0.8 * std::exp(-t / 0.008); });
    AddRing(s, 0.0, {1180.0, 2710.0, 3920.0, 5480.0, 7250.0}, {0.35, 0.25, 0.18, 0.12, 0.08},
            {0.35, 0.25, 0.18, 0.12, 0.08});
    return s;
}

Samples Impale() {  // 弓矢が刺さる: a sharp tick, then a short woody thunk
    Samples s = Silence(0.3);
    AddNoise(s, 41, 1.5, [](double) { return 3500.0; }, [](double t) { return 1.0 * std::exp(-t / 0.004); });
    AddThud(s, 0.002, 260.0, 140.0, 0.03, 0.06, 0.7);
    AddRing(s, 0.002, {410.0, 770.0}, {0.25, 0.12}, {0.05, 0.03});
    return s;
}

Samples Scream() {  // 男性の悲鳴: a man's "aah" rising and falling, with vibrato and breath
    Samples s = Silence(1.1);
    const double formants[] = {750.0, 1150.0, 2600.0};
    const double gains[] = {1.0, 0.6, 0.25};
    Filter filters[3];
    for (int k = 0; k < 3; ++k) filters[k].Set(formants[k], 8.0);
    Noise breath(53);
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        const double contour = 190.0 + 130.0 * std::sin(Pi * std::min(t / 0.9, 1.0)) * std::exp(-t * 0.6);
        const double f0 = contour * (1.0 + 0.03 * std::sin(2.0 * Pi * 6.0 * t));
        phase += f0 / Rate;
        phase -= std::floor(phase);
        const double source = 2.0 * phase - 1.0 + 0.3 * breath.Next();  // sawtooth glottal pulse
        double voice = 0.0;
        for (int k = 0; k < 3; ++k) voice += gains[k] * filters[k].BandPass(source);
        const double envelope = std::min(t / 0.05, 1.0) * (t > 0.8 ? std::exp(-(t - 0.8) / 0.1) : 1.0);
        s[i] = 0.9 * envelope * voice;
    }
    return s;
}

Samples Fanfare() {  // シャキーン1: a bright "shing" and a rising major arpeggio
    Samples s = Silence(1.3);
    AddRing(s, 0.0, {3520.0, 5274.0}, {0.15, 0.1}, {0.4, 0.3});
    const double notes[] = {523.25, 659.26, 783.99, 1046.5};
    for (int n = 0; n < 4; ++n) {
        const double start = 0.09 * n;
        const double hold = n == 3 ? 0.5 : 0.12;
        for (std::size_t i = static_cast<std::size_t>(start * Rate); i < s.size(); ++i) {
            const double t = T(i) - start;
            const double env = std::min(t / 0.01, 1.0) * (t < hold ? 1.0 : std::exp(-(t - hold) / 0.12));
            double tone = 0.0;
            for (int h = 1; h <= 5; h += 2) tone += std::sin(2.0 * Pi * notes[n] * h * t) / h;  // square-ish
            s[i] += 0.22 * env * tone;
        }
    }
    return s;
}

Samples Blips(const std::vector<double>& freqs, double each, double gap, double amp) {
    Samples s = Silence(freqs.size() * (each + gap) + 0.02);
    for (std::size_t n = 0; n < freqs.size(); ++n) {
        const double start = n * (each + gap);
        for (std::size_t i = static_cast<std::size_t>(start * Rate); i < s.size(); ++i) {
            const double t = T(i) - start;
            if (t > each) break;
            const double env = std::min(t / 0.002, 1.0) * std::exp(-t / (each * 0.35));
            s[i] += amp * env * std::sin(2.0 * Pi * freqs[n] * t);
        }
    }
    return s;
}

Samples PunchMetal() {  // ロボットを殴る1: a dull blow on a hollow metal body
    Samples s = Silence(0.6);
    AddThud(s, 0.0, 180.0, 85.0, 0.02, 0.09, 0.8);
    AddNoise(s, 61, 1.2, [](double) { return 1500.0; }, [](double t) { return 0.6 * std::exp(-t / 0.01); });
    AddRing(s, 0.0, {620.0, 1370.0, 2190.0}, {0.2, 0.14, 0.08}, {0.2, 0.14, 0.1});
    return s;
}

Samples WallBang() {  // 壁をドンと叩く: a heavy, low "don"
    Samples s = Silence(0.45);
    AddThud(s, 0.0, 120.0, 55.0, 0.04, 0.12, 0.9);
    AddNoise(s, 71, 0.8, [](double) { return 400.0; }, [](double t) { return 1.2 * std::exp(-t / 0.02); }, true);
    return s;
}

Samples LightKick() {  // 軽いキック1: a soft, short thump
    Samples s = Silence(0.22);
    AddThud(s, 0.0, 200.0, 110.0, 0.015, 0.05, 0.7);
    AddNoise(s, 83, 1.0, [](double) { return 900.0; }, [](double t) { return 0.4 * std::exp(-t / 0.006); });
    return s;
}

Samples FireMagic() {  // 火炎魔法1: a roaring burst with crackles
    Samples s = Silence(0.9);
    AddNoise(s, 97, 0.7, [](double t) { return 500.0 + 1500.0 * std::exp(-t * 4.0); },
             [](double t) { return 1.5 * Attack(t, 0.08, 0.3); }, true);
    Noise crackle(101);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (crackle.Next() > 0.9985) {
            for (std::size_t j = i; j < std::min(s.size(), i + 120); ++j)
                s[j] += 0.5 * std::exp(-static_cast<double>(j - i) / 25.0) * crackle.Next() * Attack(T(i), 0.05, 0.4);
        }
    return s;
}

struct Clip {
    const char* name;
    Samples (*make)();
};

const Clip clips[] = {
    {"刀で斬る2", &Slash},
    {"ナイフを投げる", &Throw},
    {"刀で打ち合う3", &Clang},
    {"弓矢が刺さる", &Impale},
    {"男性の悲鳴", &Scream},
    {"シャキーン1", &Fanfare},
    {"決定ボタンを押す9", [] { return Blips({1320.0, 1760.0}, 0.045, 0.0, 0.6); }},
    {"キャンセル4", [] { return Blips({660.0, 440.0}, 0.06, 0.015, 0.6); }},
    {"ロボットを殴る1", &PunchMetal},
    {"壁をドンと叩く", &WallBang},
    {"軽いキック1", &LightKick},
    {"火炎魔法1", &FireMagic},
};

// Scales the clip to a common peak, fades its last 5 ms out and writes a PCM WAV file.
bool WriteWav(const std::filesystem::path& file, Samples s) {
    double peak = 0.0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0.0 ? 0.8 / peak : 0.0;
    const std::size_t fade = std::min<std::size_t>(s.size(), Rate / 200);
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;

    std::vector<std::int16_t> pcm(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(s[i] * scale, -1.0, 1.0) * 32767.0));

    const auto u32 = [](std::ofstream& o, std::uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        o.write(b, 4);
    };
    const auto u16 = [](std::ofstream& o, std::uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        o.write(b, 2);
    };
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, Rate);
    u32(out, Rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    for (std::int16_t v : pcm) u16(out, static_cast<std::uint16_t>(v));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: starcut_soundgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "starcut_soundgen: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    std::ofstream stamp(folder / "clips.stamp", std::ios::trunc);
    for (const Clip& clip : clips) {
        const auto file = folder / (std::string(clip.name) + ".wav");
        if (!WriteWav(file, clip.make())) {
            std::fprintf(stderr, "starcut_soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        stamp << clip.name << "\n";
    }
    return stamp ? 0 : 1;
}
