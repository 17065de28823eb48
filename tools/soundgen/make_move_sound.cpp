// Writes the desktop program's move sound: a short wooden "tock" of 90 ms,
// two partials at 660 Hz and 1710 Hz under a fast decay with a soft attack,
// as a 16-bit mono PCM WAV file at 22050 samples a second. The build runs
// it; the sound is ours and nothing else is shipped.
//
//   make_move_sound <file.wav>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;  // samples per second
constexpr double LENGTH_SECONDS = 0.09;

std::vector<std::int16_t> tock() {
    const int n = static_cast<int>(RATE * LENGTH_SECONDS);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double attack = std::min(1.0, t / 0.002);
        const double body = std::sin(2 * std::numbers::pi * 660 * t) * std::exp(-t / 0.025);
        const double knock = 0.45 * std::sin(2 * std::numbers::pi * 1710 * t) * std::exp(-t / 0.008);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(22000 * attack * (body + knock) / 1.45));
    }
    return samples;
}

void put(std::string &out, std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) out += static_cast<char>((value >> (8 * b)) & 0xff);
}

std::string wav(const std::vector<std::int16_t> &samples) {
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    put(out, 36 + data_bytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);        // format chunk size
    put(out, 1, 2);         // PCM
    put(out, 1, 2);         // mono
    put(out, RATE, 4);
    put(out, RATE * 2, 4);  // bytes a second
    put(out, 2, 2);         // bytes a frame
    put(out, 16, 2);        // bits a sample
    out += "data";
    put(out, data_bytes, 4);
    for (std::int16_t s : samples) put(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_move_sound <file.wav>\n");
        return 2;
    }
    const std::string bytes = wav(tock());
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "make_move_sound: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
