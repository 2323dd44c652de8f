#include "demo/assetgen/soundtrack.h"

#include "demo/assetgen/noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 60.0 / 64.0; // seconds per beat at 64 beats a minute
constexpr double kBar = 4 * kBeat;

// Where the music changes, in seconds of the flight.
constexpr double kBassEntry = 29.0;   // the moon appears with a shake
constexpr double kMelodyEntry = 54.0;
constexpr double kHatEntry = 108.0;
constexpr double kKickEntry = 152.0;
constexpr double kFadeIn = 3.0;
constexpr double kFadeOut = 10.0;

double frequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

struct Chord {
  int bass;
  std::array<int, 4> pad;
};

// Eight bars in A minor, repeated.
const std::array<Chord, 8> kProgression = {{
    {45, {57, 60, 64, 67}}, // Am7
    {41, {53, 57, 60, 64}}, // Fmaj7
    {48, {52, 55, 60, 67}}, // C
    {43, {55, 59, 62, 67}}, // G
    {45, {57, 60, 64, 67}}, // Am7
    {38, {50, 53, 57, 62}}, // Dm
    {41, {53, 57, 60, 64}}, // Fmaj7
    {40, {52, 56, 59, 64}}, // E
}};

// One cycle of a soft, band-limited tone, read with a 32-bit phase
// accumulator: the whole range of the phase is one cycle.
class Wavetable {
public:
  explicit Wavetable(const std::vector<double>& harmonics) {
    for (size_t i = 0; i < kSize; ++i) {
      double v = 0;
      for (size_t h = 0; h < harmonics.size(); ++h) {
        v += harmonics[h] * std::sin(2 * kPi * double(h + 1) * double(i) / kSize);
      }
      mTable[i] = float(v);
    }
  }
  // The phase step of one sample at `hertz`.
  static uint32_t step(double hertz, double sampleRate) { return uint32_t(hertz / sampleRate * 4294967296.0); }
  float at(uint32_t phase) const {
    const uint32_t i = phase >> kFractionBits;
    const float f = float(phase & kFractionMask) * (1.0f / float(kFractionMask + 1));
    return mTable[i] + (mTable[(i + 1) & (kSize - 1)] - mTable[i]) * f;
  }

private:
  static constexpr uint32_t kIndexBits = 12;
  static constexpr uint32_t kSize = 1u << kIndexBits;
  static constexpr uint32_t kFractionBits = 32 - kIndexBits;
  static constexpr uint32_t kFractionMask = (1u << kFractionBits) - 1;
  std::array<float, kSize> mTable{};
};

class Mixer {
public:
  explicit Mixer(StereoSound& sound) : mSound(sound) {}
  size_t length() const { return mSound.left.size(); }
  double rate() const { return mSound.sampleRate; }
  size_t index(double seconds) const { return size_t(std::max(0.0, seconds * rate())); }
  void add(size_t i, float left, float right) {
    if (i < length()) {
      mSound.left[i] += left;
      mSound.right[i] += right;
    }
  }

private:
  StereoSound& mSound;
};

// Attack, hold and release around a note of `duration` seconds.
float envelope(double t, double attack, double duration, double release) {
  if (t < attack) {
    return float(t / attack);
  }
  if (t < duration) {
    return 1.0f;
  }
  return float(std::max(0.0, 1.0 - (t - duration) / release));
}

// Pads: each chord's notes as two detuned oscillators panned apart, fading
// into the next chord. Brighter and louder as the flight goes on.
void addPads(Mixer& mix, double seconds) {
  const Wavetable tone({1.0, 0.45, 0.25, 0.12, 0.08, 0.05, 0.03, 0.02});
  for (int bar = 0; bar * kBar < seconds; ++bar) {
    const Chord& chord = kProgression[size_t(bar) % kProgression.size()];
    const double start = bar * kBar;
    const double level = start < kBassEntry ? 0.045 : (start < kKickEntry ? 0.055 : 0.065);
    for (int note : chord.pad) {
      const double f = frequency(note);
      for (int side = 0; side < 2; ++side) {
        const double detuned = f * (side == 0 ? 0.9977 : 1.0023);
        const size_t first = mix.index(start), last = mix.index(start + kBar + 1.5);
        const uint32_t step = Wavetable::step(detuned, mix.rate());
        uint32_t phase = side == 0 ? 0 : 0x40000000u;
        for (size_t i = first; i < last; ++i) {
          const double t = double(i - first) / mix.rate();
          const float v = tone.at(phase) * envelope(t, 1.2, kBar, 1.5) * float(level);
          phase += step;
          mix.add(i, side == 0 ? v : v * 0.35f, side == 0 ? v * 0.35f : v);
        }
      }
    }
  }
}

// Bass: the chord's root on beat one, again off the beat, then the fifth.
void addBass(Mixer& mix, double seconds) {
  const Wavetable tone({1.0, 0.35, 0.1});
  struct Hit {
    double beat;
    int interval;
    double length;
  };
  const std::array<Hit, 3> pattern = {{{0.0, 0, 1.4}, {1.5, 0, 0.5}, {2.0, 7, 1.8}}};
  const int firstBar = int(std::ceil(kBassEntry / kBar));
  for (int bar = firstBar; bar * kBar < seconds; ++bar) {
    const Chord& chord = kProgression[size_t(bar) % kProgression.size()];
    for (const Hit& hit : pattern) {
      const double f = frequency(chord.bass - 12 + hit.interval);
      const size_t first = mix.index(bar * kBar + hit.beat * kBeat);
      const size_t last = first + size_t((hit.length + 0.3) * mix.rate());
      const uint32_t step = Wavetable::step(f, mix.rate());
      uint32_t phase = 0;
      for (size_t i = first; i < last; ++i) {
        const double t = double(i - first) / mix.rate();
        const float decay = float(std::exp(-t * 2.2));
        const float v = tone.at(phase) * envelope(t, 0.008, hit.length, 0.3) * decay * 0.22f;
        phase += step;
        mix.add(i, v, v);
      }
    }
  }
}

// The moon's arrival: a falling low boom with a breath of noise.
void addImpact(Mixer& mix) {
  const size_t first = mix.index(kBassEntry);
  const size_t last = first + size_t(3.0 * mix.rate());
  Random random(7);
  double phase = 0;
  float noise = 0;
  for (size_t i = first; i < last; ++i) {
    const double t = double(i - first) / mix.rate();
    phase += (35.0 + 50.0 * std::exp(-t * 3.0)) / mix.rate();
    noise += 0.02f * (random.uniform(-1.0f, 1.0f) - noise);
    const float v = float((std::sin(2 * kPi * phase) * 0.5 + noise * 2.5) * std::exp(-t * 1.6));
    mix.add(i, v, v);
  }
}

// A slow melody over the chords: two bars played, two bars rest; notes from
// the A minor pentatonic, a chord note on each bar's first beat; echoed from
// side to side.
void addMelody(Mixer& mix, double seconds) {
  const std::array<int, 10> scale = {69, 72, 74, 76, 79, 81, 84, 86, 88, 91};
  const Wavetable tone({1.0, 0.18, 0.08, 0.03});
  std::vector<float> dry(mix.length(), 0.0f);
  Random random(97);
  size_t position = 4;
  const int firstBar = int(std::ceil(kMelodyEntry / kBar));
  for (int bar = firstBar; bar * kBar < seconds - kFadeOut; ++bar) {
    if ((bar - firstBar) % 4 >= 2) {
      continue;
    }
    const Chord& chord = kProgression[size_t(bar) % kProgression.size()];
    double beat = 0;
    while (beat < 4) {
      const double length = (beat == 0 || random.uniform() < 0.5) ? 2.0 : 1.0;
      if (beat == 0) {
        // The scale note nearest to the position that is a chord tone.
        const auto distance = [&](size_t k) { return k > position ? k - position : position - k; };
        size_t best = scale.size();
        for (size_t k = 0; k < scale.size(); ++k) {
          const bool chordTone = std::any_of(chord.pad.begin(), chord.pad.end(),
                                             [&](int n) { return (n - scale[k]) % 12 == 0; });
          if (chordTone && (best == scale.size() || distance(k) < distance(best))) {
            best = k;
          }
        }
        position = best < scale.size() ? best : position;
      } else {
        const int step = int(random.next() % 5) - 2;
        position = size_t(std::clamp(int(position) + step, 0, int(scale.size()) - 1));
      }
      const double f = frequency(scale[position]);
      const size_t first = mix.index(bar * kBar + beat * kBeat);
      const double duration = length * kBeat;
      const size_t last = std::min(dry.size(), first + size_t((duration + 0.8) * mix.rate()));
      uint32_t phase = 0;
      for (size_t i = first; i < last; ++i) {
        const double t = double(i - first) / mix.rate();
        const double vibrato = 1.0 + 0.003 * std::min(1.0, t * 2.0) * std::sin(2 * kPi * 5.0 * t);
        phase += Wavetable::step(f * vibrato, mix.rate());
        dry[i] += tone.at(phase) * envelope(t, 0.08, duration, 0.8) * 0.11f;
      }
      beat += length;
    }
  }
  // Ping-pong echo, three quarters of a beat apart.
  const size_t delay = size_t(0.75 * kBeat * mix.rate());
  std::vector<float> echoLeft(delay, 0.0f), echoRight(delay, 0.0f); // the last `delay` samples
  for (size_t i = 0; i < dry.size(); ++i) {
    const size_t slot = i % delay;
    const float delayedDry = i >= delay ? dry[i - delay] : 0.0f;
    const float left = 0.45f * (delayedDry + echoRight[slot]);
    const float right = 0.45f * echoLeft[slot];
    echoLeft[slot] = left;
    echoRight[slot] = right;
    mix.add(i, dry[i] + 0.6f * left, dry[i] + 0.6f * right);
  }
}

// Soft hi-hats on the off-beats, and from later on a muffled kick.
void addPercussion(Mixer& mix, double seconds) {
  Random random(131);
  for (double beat = std::ceil(kHatEntry / kBeat); beat * kBeat < seconds - kFadeOut; beat += 0.5) {
    const size_t first = mix.index(beat * kBeat);
    const size_t last = first + size_t(0.08 * mix.rate());
    const float accent = std::fmod(beat, 1.0) != 0 ? 0.035f : 0.015f;
    float previous = 0;
    for (size_t i = first; i < last; ++i) {
      const double t = double(i - first) / mix.rate();
      const float white = random.uniform(-1.0f, 1.0f);
      const float high = white - previous; // first difference: high-pass
      previous = white;
      const float v = high * accent * float(std::exp(-t * 60.0));
      mix.add(i, v * 0.8f, v);
    }
  }
  for (double beat = std::ceil(kKickEntry / kBeat / 2) * 2; beat * kBeat < seconds - kFadeOut; beat += 2) {
    const size_t first = mix.index(beat * kBeat);
    const size_t last = first + size_t(0.4 * mix.rate());
    double phase = 0;
    for (size_t i = first; i < last; ++i) {
      const double t = double(i - first) / mix.rate();
      phase += (42.0 + 60.0 * std::exp(-t * 30.0)) / mix.rate();
      const float v = float(std::sin(2 * kPi * phase) * std::exp(-t * 9.0) * 0.3);
      mix.add(i, v, v);
    }
  }
}

// A small room: parallel feedback combs per side, mixed in lightly.
void addReverb(StereoSound& sound) {
  const std::array<double, 4> combs = {0.0297, 0.0371, 0.0411, 0.0437};
  std::vector<float>* channels[2] = {&sound.left, &sound.right};
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& channel = *channels[side];
    std::array<std::vector<float>, combs.size()> lines; // each holds its comb's last `delay` outputs
    std::array<size_t, combs.size()> delays{};
    for (size_t c = 0; c < combs.size(); ++c) {
      delays[c] = size_t((combs[c] + 0.0023 * side) * sound.sampleRate);
      lines[c].assign(delays[c], 0.0f);
    }
    std::array<std::vector<float>, combs.size()> inputs; // and its last `delay` inputs
    for (size_t c = 0; c < combs.size(); ++c) {
      inputs[c].assign(delays[c], 0.0f);
    }
    for (size_t i = 0; i < channel.size(); ++i) {
      const float dry = channel[i];
      float wet = 0;
      for (size_t c = 0; c < combs.size(); ++c) {
        const size_t slot = i % delays[c];
        const float out = inputs[c][slot] + 0.82f * lines[c][slot];
        inputs[c][slot] = dry;
        lines[c][slot] = out;
        wet += out;
      }
      channel[i] = dry + 0.05f * wet;
    }
  }
}

// Fades the ends and scales the loudest peak to 0.9.
void master(StereoSound& sound, double seconds) {
  float peak = 0;
  for (size_t i = 0; i < sound.left.size(); ++i) {
    const double t = double(i) / sound.sampleRate;
    const float gain = float(std::min({1.0, t / kFadeIn, std::max(0.0, (seconds - t) / kFadeOut)}));
    sound.left[i] *= gain;
    sound.right[i] *= gain;
    peak = std::max({peak, std::fabs(sound.left[i]), std::fabs(sound.right[i])});
  }
  if (peak > 0) {
    const float scale = 0.9f / peak;
    for (size_t i = 0; i < sound.left.size(); ++i) {
      sound.left[i] *= scale;
      sound.right[i] *= scale;
    }
  }
}

} // namespace

StereoSound synthesiseSoundtrack(double seconds, int sampleRate) {
  StereoSound sound;
  sound.sampleRate = sampleRate;
  const size_t length = size_t(std::max(0.0, seconds) * sampleRate);
  sound.left.assign(length, 0.0f);
  sound.right.assign(length, 0.0f);
  Mixer mix(sound);
  addPads(mix, seconds);
  addBass(mix, seconds);
  addImpact(mix);
  addMelody(mix, seconds);
  addPercussion(mix, seconds);
  addReverb(sound);
  master(sound, seconds);
  return sound;
}

} // namespace assetgen
