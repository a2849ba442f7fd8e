/*
 * Builds each named effect from a few notes and mixes them into samples. synthesiseEffect() picks
 * the notes for a name and render() adds them into one buffer, each from its own start time, so
 * notes may overlap. No sound state is kept between calls, and the noise starts from a fixed seed,
 * so the same name and rate give the same samples.
 */
#include "platform/sdl/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vm::sdl {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Noise };

struct Note {
  double startS, lengthS;
  double freqFrom, freqTo;  // a glide from one pitch to the other
  Wave wave;
  double gain;
};

// Attack-decay envelope: a quick rise, then an exponential fall over the note.
double envelope(double t, double len) {
  // At most 5 ms, or a fifth of the length for a note shorter than 25 ms.
  double attack = std::min(0.005, len * 0.2);
  if (t < attack) return t / attack;
  double rest = (t - attack) / std::max(1e-6, len - attack);
  // Falls from 1 to about 0.027 at the end of the note (exp(-3.5) * 0.9), so it stops almost
  // silent.
  return std::exp(-3.5 * rest) * (1.0 - rest * 0.1);
}

std::vector<float> render(const std::vector<Note>& notes, int rate) {
  double total = 0;
  for (auto& n : notes) total = std::max(total, n.startS + n.lengthS);
  std::vector<float> out(size_t(total * rate) + 1, 0.0f);
  uint32_t noise = 0x12345678u;
  for (auto& n : notes) {
    double phase = 0;
    size_t s0 = size_t(n.startS * rate), len = size_t(n.lengthS * rate);
    for (size_t i = 0; i < len && s0 + i < out.size(); ++i) {
      double t = double(i) / rate;
      double f = n.freqFrom + (n.freqTo - n.freqFrom) * (t / n.lengthS);
      // Phase is summed step by step because the pitch may glide; computing it from the current
      // pitch and time would make the glide go too far. It is kept in [0, 1), as the wave shapes
      // below expect.
      phase += f / rate;
      phase -= std::floor(phase);
      double v;
      switch (n.wave) {
        case Wave::Sine: v = std::sin(2 * kPi * phase); break;
        case Wave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
        // Goes from -1 at phase 0 to 1 at 0.5 and back.
        case Wave::Triangle: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case Wave::Noise:
        default:
          noise = noise * 1664525u + 1013904223u;
          v = (double(noise >> 8) / double(1u << 24)) * 2 - 1;
          break;
      }
      out[s0 + i] += float(v * n.gain * envelope(t, n.lengthS));
    }
  }
  // Overlapping notes add up and could pass 1, so the sum is cut to the range.
  for (float& s : out) s = std::max(-1.0f, std::min(1.0f, s));
  return out;
}

}  // namespace

// Each name here needs its branch in synthesiseEffect(), or it yields no samples.
const std::vector<std::string>& effectNames() {
  static const std::vector<std::string> names = {"ClickSE", "loveSE", "dameSE", "tyaSE",
                                                 "buSE",    "shotSE", "henSE",  "setSE"};
  return names;
}

std::vector<float> synthesiseEffect(const std::string& name, int rate) {
  if (rate <= 0) return {};
  std::vector<Note> n;
  if (name == "ClickSE") {
    // A short soft tick.
    n = {{0, 0.05, 1400, 1100, Wave::Sine, 0.5}};
  } else if (name == "loveSE") {
    // A bright rising arpeggio.
    n = {{0.00, 0.16, 523, 523, Wave::Triangle, 0.45}, {0.08, 0.16, 659, 659, Wave::Triangle, 0.45},
         {0.16, 0.16, 784, 784, Wave::Triangle, 0.45}, {0.24, 0.30, 1047, 1047, Wave::Triangle, 0.5}};
  } else if (name == "dameSE") {
    // Two falling low square notes.
    n = {{0.00, 0.16, 330, 300, Wave::Square, 0.3}, {0.15, 0.25, 247, 200, Wave::Square, 0.3}};
  } else if (name == "tyaSE") {
    // A coin: two quick high pings.
    n = {{0.00, 0.08, 1976, 1976, Wave::Sine, 0.4}, {0.06, 0.22, 2637, 2637, Wave::Sine, 0.4}};
  } else if (name == "buSE") {
    // A low buzzer.
    n = {{0, 0.28, 140, 130, Wave::Square, 0.35}, {0, 0.28, 147, 137, Wave::Square, 0.2}};
  } else if (name == "shotSE") {
    // A camera-like burst of noise with a click.
    n = {{0, 0.12, 0, 0, Wave::Noise, 0.5}, {0, 0.03, 3000, 2000, Wave::Sine, 0.4}};
  } else if (name == "henSE") {
    // A rising whoosh.
    n = {{0, 0.5, 200, 1600, Wave::Sine, 0.35}, {0, 0.5, 0, 0, Wave::Noise, 0.08}};
  } else if (name == "setSE") {
    // A two-tone chime.
    n = {{0.00, 0.10, 880, 880, Wave::Sine, 0.4}, {0.07, 0.14, 1319, 1319, Wave::Sine, 0.4}};
  } else {
    return {};
  }
  return render(n, rate);
}

}  // namespace vm::sdl
