// Build-time tool: writes a seamless loop of soft rain as a 32-bit float stereo WAV file.
//
//   velmora_rain OUT.wav SAMPLES [RATE]
//
// The rain is made of a band-limited noise bed (the hiss of a fine, steady rain), a low
// wash (rain on the ground far off), thousands of tiny droplets and a few heavier drips
// from the cart's awning. Everything repeats after exactly SAMPLES frames: the bed's tail
// is crossfaded into its head, and each drop that runs over the end carries on at the
// start. A fixed seed makes every build write the same file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift64*: small, fast and the same on every machine.
struct Random {
  uint64_t s;
  explicit Random(uint64_t seed) : s(seed ? seed : 1) {}
  uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ull;
  }
  double uniform() { return double(next() >> 11) / double(1ull << 53); }  // [0, 1)
  double between(double a, double b) { return a + (b - a) * uniform(); }
  double noise() { return 2.0 * uniform() - 1.0; }
};

// RBJ biquad, direct form I.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad make(const std::string& kind, double freq, double q, double rate) {
    double w = 2 * kPi * freq / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
    double a0 = 1 + al;
    Biquad f;
    if (kind == "low") {
      f.b0 = (1 - c) / 2 / a0;
      f.b1 = (1 - c) / a0;
      f.b2 = (1 - c) / 2 / a0;
    } else if (kind == "high") {
      f.b0 = (1 + c) / 2 / a0;
      f.b1 = -(1 + c) / a0;
      f.b2 = (1 + c) / 2 / a0;
    } else {  // band pass, 0 dB at the centre
      f.b0 = al / a0;
      f.b1 = 0;
      f.b2 = -al / a0;
    }
    f.a1 = -2 * c / a0;
    f.a2 = (1 - al) / a0;
    return f;
  }
  double operator()(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A slow swell that repeats a whole number of times in the loop, so the loop stays seamless.
double swell(size_t i, size_t n, int cycles, double phase) {
  return std::sin(2 * kPi * (double(cycles) * double(i) / double(n)) + phase);
}

struct Stereo {
  std::vector<double> l, r;
  explicit Stereo(size_t n) : l(n, 0.0), r(n, 0.0) {}
};

// The bed: one noise source per side (wide, not phasey), shaped by filters, rendered past
// the loop's end and folded back with an equal-power crossfade.
void addBed(Stereo& out, size_t n, double rate, Random& rnd) {
  const size_t fade = size_t(rate * 1.5), warm = size_t(rate * 0.5);
  for (int side = 0; side < 2; ++side) {
    Biquad hp1 = Biquad::make("high", 500, 0.7, rate), hp2 = Biquad::make("high", 500, 0.7, rate);
    Biquad lp1 = Biquad::make("low", 8500, 0.7, rate), lp2 = Biquad::make("low", 6500, 0.6, rate);
    Biquad body = Biquad::make("band", 2600, 0.5, rate);
    Biquad wash = Biquad::make("low", 260, 0.7, rate), washHp = Biquad::make("high", 60, 0.7, rate);
    std::vector<double> bed(n + fade);
    for (size_t i = 0; i < warm + n + fade; ++i) {
      double w = rnd.noise();
      double hiss = lp2(lp1(hp2(hp1(w))));
      double v = 0.55 * hiss + 0.35 * body(w) + 0.9 * washHp(wash(rnd.noise()));
      if (i >= warm) bed[i - warm] = v;
    }
    std::vector<double>& ch = side == 0 ? out.l : out.r;
    for (size_t i = 0; i < n; ++i) {
      double v = bed[i];
      if (i < fade) {
        // The loop's end runs on into bed[n + i]; fade from that into the head.
        double t = double(i) / double(fade);
        v = std::sin(0.5 * kPi * t) * bed[i] + std::cos(0.5 * kPi * t) * bed[n + i];
      }
      // The rain thickens and thins a little, on each side slightly differently.
      double g = 1.0 + 0.10 * swell(i, n, 3, side * 1.3) + 0.06 * swell(i, n, 7, 0.4 + side);
      ch[i] += 0.16 * g * v;
    }
  }
}

// One drop: a short decaying tone that falls in pitch a little, with a click of noise at
// its start (the hit), placed with wrap-around at `start`.
void addDrop(Stereo& out, size_t n, double rate, Random& rnd, size_t start, double freq,
             double decayS, double gain, double pan) {
  size_t len = size_t(decayS * rate * 6);
  double gl = gain * std::cos(0.5 * kPi * pan), gr = gain * std::sin(0.5 * kPi * pan);
  double phase = rnd.uniform();
  Biquad click = Biquad::make("band", freq * 1.8, 1.2, rate);
  for (size_t k = 0; k < len; ++k) {
    double t = double(k) / rate;
    double env = std::exp(-t / decayS) * std::min(1.0, t * rate / 12.0);
    double f = freq * (1.0 - 0.25 * std::min(1.0, t / (decayS * 3)));
    phase += f / rate;
    double tone = std::sin(2 * kPi * phase);
    double hit = click(rnd.noise()) * std::exp(-t / 0.0015);
    double v = (0.7 * tone + 1.6 * hit) * env;
    size_t i = (start + k) % n;
    out.l[i] += gl * v;
    out.r[i] += gr * v;
  }
}

void addDrops(Stereo& out, size_t n, double rate, Random& rnd) {
  double seconds = double(n) / rate;
  // Fine drops on leaves and stones all around: many, soft and high.
  size_t fine = size_t(seconds * 260);
  for (size_t d = 0; d < fine; ++d) {
    size_t at = size_t(rnd.uniform() * double(n));
    double level = std::pow(rnd.uniform(), 3.0);  // mostly very soft, now and then clearer
    addDrop(out, n, rate, rnd, at, rnd.between(2200, 6500), rnd.between(0.002, 0.006),
            0.010 + 0.05 * level, rnd.between(0.05, 0.95));
  }
  // Heavier drips from the awning, near and a little to the left and right: a few a second,
  // in little clusters.
  double t = 0;
  while (t < seconds) {
    t += rnd.between(0.15, 1.1);
    if (t >= seconds) break;
    int cluster = 1 + int(rnd.uniform() * 2.2);
    double side = rnd.uniform() < 0.5 ? rnd.between(0.15, 0.35) : rnd.between(0.65, 0.85);
    for (int c = 0; c < cluster; ++c) {
      double at = t + c * rnd.between(0.05, 0.18);
      addDrop(out, n, rate, rnd, size_t(at * rate) % n, rnd.between(700, 1500),
              rnd.between(0.010, 0.022), rnd.between(0.05, 0.12), side + rnd.between(-0.05, 0.05));
    }
  }
}

void put32(FILE* f, uint32_t v) {
  unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void put16(FILE* f, uint16_t v) {
  unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

bool writeWav(const char* path, const Stereo& s, uint32_t rate) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  uint32_t frames = uint32_t(s.l.size()), bytes = frames * 8;
  std::fwrite("RIFF", 1, 4, f);
  put32(f, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 3);  // IEEE float
  put16(f, 2);
  put32(f, rate);
  put32(f, rate * 8);
  put16(f, 8);
  put16(f, 32);
  std::fwrite("data", 1, 4, f);
  put32(f, bytes);
  for (uint32_t i = 0; i < frames; ++i) {
    float v[2] = {float(s.l[i]), float(s.r[i])};
    std::fwrite(v, sizeof(float), 2, f);  // little-endian hosts only, as the build machines are
  }
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.wav SAMPLES [RATE]\n", argv[0]);
    return 2;
  }
  long long frames = std::atoll(argv[2]);
  long long rate = argc > 3 ? std::atoll(argv[3]) : 44100;
  if (frames < rate || rate < 8000 || rate > 192000) {
    std::fprintf(stderr, "velmora_rain: need at least one second at 8000..192000 Hz\n");
    return 2;
  }
  size_t n = size_t(frames);
  Stereo out(n);
  Random rnd(0x5eed0fa11u);
  addBed(out, n, double(rate), rnd);
  addDrops(out, n, double(rate), rnd);
  if (!writeWav(argv[1], out, uint32_t(rate))) {
    std::fprintf(stderr, "velmora_rain: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
