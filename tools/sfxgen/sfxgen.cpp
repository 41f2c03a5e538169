// sfxgen: synthesises one WAV file (16-bit PCM, mono) from a JSON recipe.
//
//   sfxgen RECIPE.json OUT.wav
//
// A recipe is a list of layers (tones and noises with envelopes, sweeps and filters) and, for
// music, tracks of notes played by instruments. Looping sounds wrap their tails into their start
// so they loop without a seam. The output depends on nothing but the recipe.
//
// Recipe keys:
//   rate (22050), length (seconds; music: the length of its longest track), peak (0.7: the
//   loudest sample after normalising), seed, loop (false), fade (0.004 s at the end, 0.001 s at the
//   start, unless loop), layers [layer...], music {tempo, tracks [track...]}, echo {delay,
//   feedback, mix}
// Layer keys:
//   wave: sine triangle square saw noise pink brown; at, length (seconds); freq: Hz or [from, to];
//   sweep: exp | lin; harmonics [gain of partial 1, 2, ...]; duty (square); vibrato {rate, depth};
//   tremolo {rate, depth}; attack, decay, sustain, release (seconds and level); gain;
//   lowpass, highpass, bandpass: Hz or [from, to], q; repeat {count, every, pitch, gain};
//   scatter {count, freq [lo, hi], gain [lo, hi]}: copies at random times over the layer's
//   length (the whole sound when it has none).
// Track keys:
//   instrument (a layer without at and length; freq overrides the notes, for drums), notes
//   ("C4 E4:0.5 G4+B4:2 - x", beats after ':', '-' a rest, 'x' a hit, '|' ignored), gate (0.9:
//   the part of a note held before its release), gain, transpose (semitones), beat (1: default
//   length of a note).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using Json = nlohmann::json;

namespace {

constexpr double kPi = std::numbers::pi;

// Carries the JSON path of the wrong value, such as "/layers/0/wave"; main catches it as a
// std::exception and puts the recipe's file name in front.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a value at a JSON path, with the path in the message when it is wrong.
class Reader {
public:
    Reader(const Json& p_json, std::string p_path) : _json(p_json), _path(std::move(p_path)) {}
    // False for anything but an object, so the typed readers below fall back to their defaults
    // instead of throwing.
    bool Has(const char* p_key) const { return _json.is_object() && _json.contains(p_key); }
    // The child's path grows with it, so a failure deep in a recipe names its place. A missing key
    // throws the JSON library's own exception, which main also catches.
    Reader At(const char* p_key) const { return {_json.at(p_key), _path + "/" + p_key}; }
    Reader At(size_t p_index) const {
        return {_json.at(p_index), _path + "/" + std::to_string(p_index)};
    }
    const Json& json() const { return _json; }
    const std::string& path() const { return _path; }
    [[noreturn]] void Fail(const std::string& p_what) const {
        throw RecipeError(_path + ": " + p_what);
    }

    double Number(const char* p_key, double p_default) const {
        if (!Has(p_key))
            return p_default;
        const Json& v = _json.at(p_key);
        if (!v.is_number())
            At(p_key).Fail("expected a number");
        return v.get<double>();
    }
    // A number or a [from, to] pair.
    std::pair<double, double> Range(const char* p_key, std::pair<double, double> p_default) const {
        if (!Has(p_key))
            return p_default;
        const Json& v = _json.at(p_key);
        // A plain number becomes two equal ends: 440 gives {440, 440}, and a sweep between them
        // stays at 440.
        if (v.is_number())
            return {v.get<double>(), v.get<double>()};
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            return {v[0].get<double>(), v[1].get<double>()};
        At(p_key).Fail("expected a number or [from, to]");
    }
    std::string Text(const char* p_key, const std::string& p_default) const {
        if (!Has(p_key))
            return p_default;
        if (!_json.at(p_key).is_string())
            At(p_key).Fail("expected a string");
        return _json.at(p_key).get<std::string>();
    }
    bool Flag(const char* p_key, bool p_default) const {
        if (!Has(p_key))
            return p_default;
        if (!_json.at(p_key).is_boolean())
            At(p_key).Fail("expected true or false");
        return _json.at(p_key).get<bool>();
    }
    // Rejects keys outside the list, so a misspelt one stops the run instead of quietly leaving a
    // default in force. A new recipe key must be added to the matching list as well as read.
    void Only(std::initializer_list<const char*> p_keys) const {
        if (!_json.is_object())
            Fail("expected an object");
        for (const auto& [key, value] : _json.items()) {
            bool known = false;
            for (const char* k : p_keys)
                known |= key == k;
            if (!known)
                Fail("unknown key \"" + key + "\"");
        }
    }

private:
    // A reference, not a copy: the parsed document must outlive the readers made from it. In main
    // the recipe lives until after Generate has returned.
    const Json& _json;
    std::string _path;
};

// A xorshift generator, written out here so that a seed gives the same sequence with any standard
// library. A state of zero would stay zero for good, which is why the constructor replaces a zero
// seed.
class Random {
public:
    explicit Random(std::uint64_t p_seed) : _state(p_seed ? p_seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return _state;
    }
    // Keeps the top 53 bits, as many as a double holds exactly; the largest result is (2^53 - 1) /
    // 2^53, just below 1.
    double Unit() { return double(Next() >> 11) / double(1ull << 53); } // [0, 1)
    double Range(double a, double b) { return a + (b - a) * Unit(); }

private:
    std::uint64_t _state;
};

// Topology-preserving state-variable filter: stable at any cutoff, swept per sample.
class Filter {
public:
    enum class Mode { Low, High, Band };
    // The damping is the inverse of q. The floor of 0.1 on q limits it to 10 and avoids a division
    // by zero.
    Filter(Mode p_mode, double p_q) : _mode(p_mode), _k(1.0 / std::max(0.1, p_q)) {}
    double Process(double p_in, double p_cutoff, double p_rate) {
        // tan grows without bound as the cutoff nears half the rate, so the cutoff stops at 0.49
        // of it: 10804.5 Hz at a rate of 22050.
        const double fc = std::clamp(p_cutoff, 10.0, p_rate * 0.49);
        const double g = std::tan(kPi * fc / p_rate);
        const double a1 = 1.0 / (1.0 + g * (g + _k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = p_in - _ic2;
        const double v1 = a1 * _ic1 + a2 * v3;
        const double v2 = _ic2 + a2 * _ic1 + a3 * v3;
        // Both states move on once per sample, after v1 and v2 have been worked out from the old
        // values.
        _ic1 = 2 * v1 - _ic1;
        _ic2 = 2 * v2 - _ic2;
        // The three outputs are parts of one whole: low, band and high add up to the input sample.
        switch (_mode) {
        case Mode::Low:
            return v2;
        case Mode::Band:
            return v1 * _k; // unity gain at the centre
        case Mode::High:
            return p_in - _k * v1 - v2;
        }
        return v2;
    }

private:
    Mode _mode;
    double _k;
    // Memory of the previous samples, silent at first. A note therefore needs its own Filter, or
    // it would start with the tail of another.
    double _ic1 = 0, _ic2 = 0;
};

// Correction that rounds off a jump in a waveform, to cut aliasing. t is the phase in [0, 1) and
// dt the phase step per sample; the result is nonzero just within one step of the wrap. It is -1
// at t = 0, nears 1 just before t = 1, and is 0 at a distance of dt. A saw subtracts it, so its
// ends of -1 and 1 both meet at 0.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One sound recipe after checking, used both for a free-standing layer and for a track's
// instrument. ReadLayer fills it, and rendering takes it as const, so one Layer can serve many
// notes.
struct Layer {
    std::string wave = "sine";
    double at = 0, length = 0.2;
    // Start and end in Hz. An instrument without a freq gets {0, 0}, which tells Generate to use
    // the pitch of the notes.
    std::pair<double, double> freq{440, 440};
    bool expSweep = true;
    std::vector<double> harmonics{1.0};
    double duty = 0.5;
    double vibratoRate = 0, vibratoDepth = 0;
    double tremoloRate = 0, tremoloDepth = 0;
    double attack = 0.005, decay = 0.1, sustain = 0.0, release = 0.05;
    bool hasSustainStage = false; // sustain given: hold until length, then release
    // Tells a written length from one worked out from the envelope; RenderLayer scatters over the
    // layer's own span just when it was written.
    bool lengthGiven = false;
    double gain = 1.0;
    // A first value of 0 leaves that filter out.
    std::pair<double, double> lowpass{0, 0}, highpass{0, 0}, bandpass{0, 0};
    double q = 0.707;
    int repeatCount = 1;
    double repeatEvery = 0.1, repeatPitch = 1.0, repeatGain = 1.0;
    // 0 means no scattering: RenderLayer then plays the layer at its own time.
    int scatterCount = 0;
    std::pair<double, double> scatterFreq{0, 0}, scatterGain{1, 1};
};

// Checks and converts one JSON object; a wrong value throws with its path. p_instrument forbids at
// and length and changes the default pitch, since a track's notes supply both timing and pitch.
Layer ReadLayer(const Reader& r, bool p_instrument) {
    r.Only({"wave",    "at",       "length",   "freq",  "sweep",   "harmonics", "duty",
            "vibrato", "tremolo",  "attack",   "decay", "sustain", "release",   "gain",
            "lowpass", "highpass", "bandpass", "q",     "repeat",  "scatter"});
    Layer l;
    l.wave = r.Text("wave", "sine");
    static const char* kWaves[] = {"sine", "triangle", "square", "saw", "noise", "pink", "brown"};
    if (std::find_if(std::begin(kWaves), std::end(kWaves),
                     [&](const char* w) { return l.wave == w; }) == std::end(kWaves))
        r.At("wave").Fail("unknown wave \"" + l.wave + "\"");
    if (p_instrument && (r.Has("at") || r.Has("length")))
        r.Fail("an instrument takes its timing from the notes");
    l.at = r.Number("at", 0);
    l.length = r.Number("length", 0);
    // Zero serves as "not given" for an instrument, because Generate tests whether the first value
    // is above 0.
    l.freq = r.Range("freq", p_instrument ? std::pair{0.0, 0.0} : std::pair{440.0, 440.0});
    const std::string sweep = r.Text("sweep", "exp");
    if (sweep != "exp" && sweep != "lin")
        r.At("sweep").Fail("expected exp or lin");
    l.expSweep = sweep == "exp";
    if (r.Has("harmonics")) {
        const Reader h = r.At("harmonics");
        if (!h.json().is_array() || h.json().empty())
            h.Fail("expected a list of gains");
        // The recipe's list replaces the default single partial; without this its gains would come
        // after a fundamental of gain 1.
        l.harmonics.clear();
        for (size_t i = 0; i < h.json().size(); ++i) {
            if (!h.json()[i].is_number())
                h.At(i).Fail("expected a number");
            l.harmonics.push_back(h.json()[i].get<double>());
        }
    }
    // Keeps some of the cycle on both sides of the square wave; at 0 or 1 it would be a constant
    // level with no tone.
    l.duty = std::clamp(r.Number("duty", 0.5), 0.05, 0.95);
    if (r.Has("vibrato")) {
        const Reader v = r.At("vibrato");
        v.Only({"rate", "depth"});
        l.vibratoRate = v.Number("rate", 5);
        l.vibratoDepth = v.Number("depth", 0.01);
    }
    if (r.Has("tremolo")) {
        const Reader v = r.At("tremolo");
        v.Only({"rate", "depth"});
        l.tremoloRate = v.Number("rate", 6);
        l.tremoloDepth = std::clamp(v.Number("depth", 0.5), 0.0, 1.0);
    }
    l.attack = std::max(0.0, r.Number("attack", 0.005));
    l.decay = std::max(0.0, r.Number("decay", 0.1));
    // The presence of the key counts, not its value: "sustain": 0 still selects the held envelope
    // instead of the percussive one.
    l.hasSustainStage = r.Has("sustain");
    l.sustain = std::clamp(r.Number("sustain", 0.0), 0.0, 1.0);
    l.release = std::max(0.0, r.Number("release", 0.05));
    // A struck sound rings out its decay unless told to stop sooner; a held one needs a length.
    l.lengthGiven = r.Has("length");
    // With the defaults a struck sound lasts 0.005 + 0.1 = 0.105 s. An instrument gets a value
    // here too, but its notes pass their own hold time to RenderNote.
    if (!r.Has("length"))
        l.length = l.hasSustainStage ? 0.2 : l.attack + l.decay;
    // Also refuses a struck sound whose attack and decay are both 0 when no length is given,
    // because its worked-out length is 0.
    if (l.at < 0 || l.length <= 0)
        r.Fail("at must be >= 0 and length > 0");
    l.gain = r.Number("gain", 1.0);
    l.lowpass = r.Range("lowpass", {0, 0});
    l.highpass = r.Range("highpass", {0, 0});
    l.bandpass = r.Range("bandpass", {0, 0});
    l.q = r.Number("q", 0.707);
    if (r.Has("repeat")) {
        const Reader v = r.At("repeat");
        v.Only({"count", "every", "pitch", "gain"});
        // At least 1, so the layer itself still sounds when the recipe asks for 0 or fewer. The
        // count includes the first sounding.
        l.repeatCount = std::max(1, int(v.Number("count", 2)));
        l.repeatEvery = v.Number("every", 0.1);
        l.repeatPitch = v.Number("pitch", 1.0);
        l.repeatGain = v.Number("gain", 1.0);
    }
    if (r.Has("scatter")) {
        const Reader v = r.At("scatter");
        v.Only({"count", "freq", "gain"});
        l.scatterCount = std::max(0, int(v.Number("count", 10)));
        l.scatterFreq = v.Range("freq", {0, 0});
        l.scatterGain = v.Range("gain", {1, 1});
    }
    return l;
}

// Envelope level at t seconds into a note that is held for p_hold seconds.
double Envelope(const Layer& l, double t, double p_hold) {
    // Two shapes share this function. With a sustain stage the level rises, falls to sustain and
    // waits for the release; without one it rises and dies away by itself.
    double level;
    if (l.hasSustainStage) {
        if (t < l.attack)
            level = t / std::max(l.attack, 1e-6);
        else if (t < l.attack + l.decay)
            level = 1.0 - (1.0 - l.sustain) * (t - l.attack) / std::max(l.decay, 1e-6);
        else
            level = l.sustain;
        // The release fades from the level the note had reached, so letting go early makes no
        // jump. With attack 0.1 and hold 0.05 that level is 0.5, and the fall starts there instead
        // of at sustain.
        if (t > p_hold) {
            // Asks for the level just before the note is let go. The longer hold of p_hold + 1
            // keeps this inner call out of the release branch, so the recursion goes one level
            // deep.
            const double held = Envelope(l, p_hold - 1e-9, p_hold + 1.0);
            const double r = (t - p_hold) / std::max(l.release, 1e-6);
            return r >= 1.0 ? 0.0 : held * (1.0 - r);
        }
        return level;
    }
    // Percussive: rise, then an exponential fall that reaches about -60 dB after attack + decay,
    // cut smoothly by the release once the note is let go.
    if (t < l.attack)
        return t / std::max(l.attack, 1e-6);
    // At the end of the decay this is exp(-6.9), about 0.001. The floor on the divisor keeps a
    // decay of 0 from giving 0 / 0 at t = attack.
    level = std::exp(-6.9 * (t - l.attack) / std::max(l.decay, 1e-6));
    if (t > p_hold) {
        const double r = (t - p_hold) / std::max(l.release, 1e-6);
        level *= r >= 1.0 ? 0.0 : 1.0 - r;
    }
    return level;
}

// An exponential sweep covers equal pitch intervals in equal times: from 200 to 800 it is at 400
// halfway, where the linear one is at 500. It needs both ends above zero, so other ranges fall
// back to the linear form.
double Lerp(std::pair<double, double> p_range, double t, bool p_exp) {
    if (p_exp && p_range.first > 0 && p_range.second > 0)
        return p_range.first * std::pow(p_range.second / p_range.first, t);
    return p_range.first + (p_range.second - p_range.first) * t;
}

// Renders one note of a layer into p_out starting at p_start (seconds); samples past the end
// wrap to the start when p_wrap holds, else they grow the buffer.
void RenderNote(const Layer& l, double p_start, double p_hold, std::pair<double, double> p_freq,
                double p_gain, double p_rate, Random& p_random, std::vector<double>& p_out,
                bool p_wrap) {
    // A struck sound ends with its decay even if the note is held longer. With the defaults and a
    // hold of 0.2 that is 0.105 s plus 0.05 s of release, or 3418 frames at a rate of 22050.
    const double sounding = l.hasSustainStage ? p_hold : std::min(p_hold, l.attack + l.decay);
    const int frames = int(std::ceil((sounding + l.release) * p_rate));
    const long first = std::lround(p_start * p_rate);
    Filter low(Filter::Mode::Low, l.q), high(Filter::Mode::High, l.q),
        band(Filter::Mode::Band, l.q);
    // One phase per partial, kept as a running sum, so a sweep or vibrato changes the speed of the
    // wave without breaking its curve.
    std::vector<double> phases(l.harmonics.size(), 0.0);
    double pink[7] = {0, 0, 0, 0, 0, 0, 0};
    double brown = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = i / p_rate;
        // Progress of the sweeps, from 0 to 1 over the held time. It stays at 1 during the
        // release, so pitch and cutoffs rest at their end values.
        const double u = std::clamp(t / std::max(p_hold, 1e-6), 0.0, 1.0);
        const double env = Envelope(l, t, p_hold);
        // The level alone cannot end the loop: with an attack it is 0 at the first sample too, and
        // the note would stop before it began.
        if (env <= 0 && t > p_hold)
            break;
        double f = Lerp(p_freq, u, l.expSweep);
        if (l.vibratoDepth > 0)
            f *= 1.0 + l.vibratoDepth * std::sin(2 * kPi * l.vibratoRate * t);
        double v = 0;
        if (l.wave == "noise" || l.wave == "pink" || l.wave == "brown") {
            // One draw per sample from the generator shared by the whole sound. Changing the
            // length of one noise note therefore changes the random values that later notes get.
            const double white = p_random.Unit() * 2 - 1;
            if (l.wave == "noise")
                v = white;
            else if (l.wave == "pink") {
                // Approximates pink noise as a sum of smoothed copies of the white noise, from
                // very slow (0.99886) to fast, so the low frequencies carry more of the power.
                pink[0] = 0.99886 * pink[0] + white * 0.0555179;
                pink[1] = 0.99332 * pink[1] + white * 0.0750759;
                pink[2] = 0.96900 * pink[2] + white * 0.1538520;
                pink[3] = 0.86650 * pink[3] + white * 0.3104856;
                pink[4] = 0.55000 * pink[4] + white * 0.5329522;
                pink[5] = -0.7616 * pink[5] - white * 0.0168980;
                v = (pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] +
                     white * 0.5362) *
                    0.11;
                // Stored after the sum on purpose: pink[6] adds the previous sample's white value,
                // not this one's.
                pink[6] = white * 0.115926;
            } else {
                // A leaky running sum. Dividing by 1.02 keeps it within -1 to 1: from 1 with white
                // at 1 it gives 1.02 / 1.02 = 1 again.
                brown = (brown + 0.02 * white) / 1.02;
                v = brown * 3.5;
            }
        } else {
            for (size_t h = 0; h < l.harmonics.size(); ++h) {
                const double fh = f * double(h + 1);
                // Partials close to half the rate would fold back as false tones, so they are left
                // out from 0.45 of it: 9922.5 Hz at 22050. A partial swept above that keeps its
                // phase until it comes back.
                if (fh >= p_rate * 0.45 || l.harmonics[h] == 0)
                    continue;
                const double dt = fh / p_rate;
                double& ph = phases[h];
                double s;
                // The phase counts in cycles, not radians. The triangle, for instance, is -1 at
                // phase 0 and 1 at phase 0.5.
                if (l.wave == "sine")
                    s = std::sin(2 * kPi * ph);
                else if (l.wave == "triangle")
                    s = 1.0 - 4.0 * std::abs(ph - 0.5);
                else if (l.wave == "saw")
                    s = (2.0 * ph - 1.0) - PolyBlep(ph, dt);
                else {
                    // A square has two jumps, up at phase 0 and down at duty. The fmod shifts the
                    // phase so that duty lands on 0, and the same correction, subtracted, smooths
                    // the downward jump.
                    s = (ph < l.duty ? 1.0 : -1.0) + PolyBlep(ph, dt) -
                        PolyBlep(std::fmod(ph + 1.0 - l.duty, 1.0), dt);
                }
                v += s * l.harmonics[h];
                ph += dt;
                // Brings the phase back into [0, 1), the range PolyBlep and the wave formulas
                // expect.
                ph -= std::floor(ph);
            }
        }
        // The filters run in series in this order, so several can be combined. Their cutoffs use
        // the exponential sweep whatever the layer's sweep key says, as that key governs the
        // pitch.
        if (l.lowpass.first > 0)
            v = low.Process(v, Lerp(l.lowpass, u, true), p_rate);
        if (l.highpass.first > 0)
            v = high.Process(v, Lerp(l.highpass, u, true), p_rate);
        if (l.bandpass.first > 0)
            v = band.Process(v, Lerp(l.bandpass, u, true), p_rate);
        // The factor moves between 1 and 1 - depth and starts at 1, where the cosine is 1. A depth
        // of 0.5 dips to half the level.
        if (l.tremoloDepth > 0)
            v *= 1.0 - l.tremoloDepth * 0.5 * (1 - std::cos(2 * kPi * l.tremoloRate * t));
        v *= env * p_gain;
        long at = first + i;
        // A loop keeps its buffer size, and a tail past the end is added to the start, where the
        // next round will play it.
        if (p_wrap && !p_out.empty()) {
            at %= long(p_out.size());
        } else if (at >= long(p_out.size())) {
            p_out.resize(size_t(at) + 1, 0.0);
        }
        p_out[size_t(at)] += v;
    }
}

// Places a layer in the sound: once at its own time, or as scattered copies. In both cases each
// sounding goes through once, so repeats apply to scattered copies as well.
void RenderLayer(const Layer& l, double p_rate, double p_length, Random& p_random,
                 std::vector<double>& p_out, bool p_wrap) {
    auto once = [&](double p_at, std::pair<double, double> p_freq, double p_gain) {
        for (int k = 0; k < l.repeatCount; ++k) {
            // Pitch and gain factors build up with each repeat: from 440 Hz with pitch 1.5 and
            // gain 0.5, three soundings have 440, 660 and 990 Hz at 1, 0.5 and 0.25 of the gain.
            const double scale = std::pow(l.repeatPitch, k);
            RenderNote(l, p_at + k * l.repeatEvery, l.length,
                       {p_freq.first * scale, p_freq.second * scale},
                       p_gain * std::pow(l.repeatGain, k), p_rate, p_random, p_out, p_wrap);
        }
    };
    if (l.scatterCount == 0) {
        once(l.at, l.freq, l.gain);
        return;
    }
    for (int n = 0; n < l.scatterCount; ++n) {
        // Copies land anywhere in the layer's own span, or in the whole sound without one.
        const double end = l.lengthGiven ? l.at + l.length : p_length;
        // The inner max keeps the range from running backwards when the layer starts after the end
        // of the sound.
        const double at = p_random.Range(l.at, std::max(l.at, end));
        std::pair<double, double> freq = l.freq;
        if (l.scatterFreq.first > 0) {
            const double f = p_random.Range(l.scatterFreq.first, l.scatterFreq.second);
            // Keeps the sweep's ratio around the drawn pitch: a layer of [400, 800] drawn at 300
            // sweeps from 300 to 600.
            freq = {f, f * (l.freq.second / std::max(l.freq.first, 1e-6))};
        }
        once(at, freq, l.gain * p_random.Range(l.scatterGain.first, l.scatterGain.second));
    }
}

// "C4", "F#3", "Bb5" to Hz (A4 = 440).
double NoteHz(const std::string& p_name, int p_transpose, const Reader& r) {
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (p_name.size() < 2 || p_name[0] < 'A' || p_name[0] > 'G')
        r.Fail("bad note \"" + p_name + "\"");
    int semis = kSteps[p_name[0] - 'A'];
    size_t i = 1;
    if (p_name[i] == '#')
        semis += 1, ++i;
    else if (p_name[i] == 'b')
        semis -= 1, ++i;
    int octave = 0;
    // stoi throws on an empty rest, as in "C#", and the check of used refuses trailing characters,
    // as in "C4x". Both end in the same message.
    try {
        size_t used = 0;
        octave = std::stoi(p_name.substr(i), &used);
        if (used != p_name.size() - i)
            throw std::invalid_argument(p_name);
    } catch (const std::exception&) {
        r.Fail("bad note \"" + p_name + "\"");
    }
    // Counts semitones with C4 at 60: (4 + 1) * 12 + 0. A4 gives 60 + 9 = 69 and so 440 Hz.
    // Accidentals may cross the octave: Cb4 is 59, the same as B3.
    const int midi = (octave + 1) * 12 + semis + p_transpose;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Note {
    double beat = 0, beats = 1;
    std::vector<double> hz; // empty for a rest; 0 for a hit
};

// Reads a track's text into notes with running start times. "C4 E4:0.5 -" with a beat of 1 starts
// them at 0, 1 and 1.5 and gives a total of 2.5.
std::vector<Note> ParseNotes(const std::string& p_text, double p_beat, int p_transpose,
                             const Reader& r, double& p_totalBeats) {
    std::vector<Note> notes;
    std::istringstream in(p_text);
    std::string token;
    double beat = 0;
    while (in >> token) {
        if (token == "|")
            continue;
        Note n;
        n.beat = beat;
        n.beats = p_beat;
        // The length follows the whole chord, so "G4+B4:2" holds both tones for 2 beats. It is cut
        // off before the names are read.
        if (const auto colon = token.find(':'); colon != std::string::npos) {
            try {
                n.beats = std::stod(token.substr(colon + 1));
            } catch (const std::exception&) {
                r.Fail("bad length in \"" + token + "\"");
            }
            if (n.beats <= 0)
                r.Fail("bad length in \"" + token + "\"");
            token = token.substr(0, colon);
        }
        if (token != "-") {
            std::istringstream chord(token);
            std::string part;
            while (std::getline(chord, part, '+'))
                n.hz.push_back(part == "x" ? 0.0 : NoteHz(part, p_transpose, r));
        }
        beat += n.beats;
        // Rests are stored as well: Generate works out the track's length from the last entry, so
        // a closing rest must count.
        notes.push_back(n);
    }
    p_totalBeats = beat;
    return notes;
}

void ApplyEcho(std::vector<double>& p_out, double p_rate, const Reader& r, bool p_wrap) {
    r.Only({"delay", "feedback", "mix"});
    // Whole frames, cut down: 0.25 s at 22050 is 5512. At least one, because an echo reads from an
    // earlier sample.
    const int delay = std::max(1, int(r.Number("delay", 0.25) * p_rate));
    const double feedback = std::clamp(r.Number("feedback", 0.3), 0.0, 0.9);
    const double mix = std::clamp(r.Number("mix", 0.3), 0.0, 1.0);
    // Makes room for six echoes after a one-time sound. At a feedback of 0.3 the sixth has 0.3^5,
    // about 0.0024, of the first one's level.
    if (!p_wrap)
        p_out.resize(p_out.size() + size_t(delay) * 6, 0.0);
    const size_t n = p_out.size();
    // The echoes gather apart from the dry sound. Mixing them into p_out during the loop would
    // feed them back a second time and at the wrong strength.
    std::vector<double> wet(n, 0.0);
    // A loop's echo comes round again: a few passes settle the circular feedback.
    for (int pass = 0; pass < (p_wrap ? 4 : 1); ++pass) {
        // In a loop's first pass the end of wet is still zero when the start reads it, so the
        // later passes carry those echoes round.
        for (size_t i = 0; i < n; ++i) {
            double prev = 0;
            if (i >= size_t(delay))
                prev = p_out[i - size_t(delay)] + feedback * wet[i - size_t(delay)];
            else if (p_wrap)
                prev = p_out[i + n - size_t(delay)] + feedback * wet[i + n - size_t(delay)];
            wet[i] = prev;
        }
    }
    for (size_t i = 0; i < n; ++i)
        p_out[i] += mix * wet[i];
}

void WriteWav(const std::string& p_path, const std::vector<std::int16_t>& p_samples, int p_rate) {
    std::ofstream out(p_path, std::ios::binary);
    if (!out)
        throw std::runtime_error(p_path + ": cannot write");
    // Bytes go out one by one, lowest first, as WAV wants, so the byte order of the machine does
    // not matter.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(char(v & 0xFF));
        out.put(char(v >> 8));
    };
    const std::uint32_t bytes = std::uint32_t(p_samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk's size, followed by PCM, one channel, the rate, bytes per second, bytes per
    // frame and bits per sample. A change to stereo or another sample size must alter these
    // together.
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(p_rate));
    u32(std::uint32_t(p_rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t s : p_samples)
        u16(std::uint16_t(s));
    if (!out)
        throw std::runtime_error(p_path + ": write failed");
}

// Turns the recipe's name into a seed. Unlike std::hash, whose values may differ between
// libraries, it gives the same number everywhere. Changing a constant would change the noise of
// recipes that have no seed.
std::uint64_t Hash(const std::string& p_text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : p_text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Reads and checks the whole recipe first, then renders layers and tracks into one buffer, adds
// the echo, scales to the peak and writes. A wrong recipe therefore fails before the output file
// is opened.
void Generate(const Json& p_recipe, const std::string& p_name, const std::string& p_out) {
    const Reader r(p_recipe, "");
    r.Only(
        {"rate", "length", "peak", "seed", "loop", "fade", "layers", "music", "echo", "comment"});
    const double rate = r.Number("rate", 22050);
    if (rate < 8000 || rate > 96000)
        r.At("rate").Fail("expected 8000 to 96000");
    const bool loop = r.Flag("loop", false);
    // Without a seed the recipe's file name decides, so renaming a recipe changes its noise and
    // scattering.
    Random random(r.Has("seed") ? std::uint64_t(r.Number("seed", 1)) : Hash(p_name));

    // 0 stands for "not given"; the music's longest track or the layers' ends then supply it
    // below.
    double length = r.Number("length", 0);
    struct Part {
        Layer instrument;
        std::vector<Note> notes;
        double gate, gain;
    };
    std::vector<Part> parts;
    double spb = 0.5;
    if (r.Has("music")) {
        const Reader m = r.At("music");
        m.Only({"tempo", "tracks"});
        // Seconds per beat: a tempo of 120 gives 0.5.
        spb = 60.0 / std::clamp(m.Number("tempo", 120), 20.0, 400.0);
        const Reader tracks = m.At("tracks");
        if (!tracks.json().is_array())
            tracks.Fail("expected a list of tracks");
        double longest = 0;
        for (size_t i = 0; i < tracks.json().size(); ++i) {
            const Reader t = tracks.At(i);
            t.Only({"instrument", "notes", "gate", "gain", "transpose", "beat"});
            Part p;
            p.instrument = ReadLayer(t.At("instrument"), true);
            double beats = 0;
            p.notes = ParseNotes(t.Text("notes", ""), t.Number("beat", 1),
                                 int(t.Number("transpose", 0)), t.At("notes"), beats);
            // Above 1 a note is held past its own length and overlaps the next.
            p.gate = std::clamp(t.Number("gate", 0.9), 0.05, 4.0);
            p.gain = t.Number("gain", 1.0);
            longest = std::max(longest, beats);
            parts.push_back(std::move(p));
        }
        if (length <= 0)
            length = longest * spb;
    }
    std::vector<Layer> layers;
    if (r.Has("layers")) {
        const Reader ls = r.At("layers");
        if (!ls.json().is_array())
            ls.Fail("expected a list of layers");
        for (size_t i = 0; i < ls.json().size(); ++i) {
            layers.push_back(ReadLayer(ls.At(i), false));
            // Layers set the length just when neither the recipe nor music does, so that effects
            // laid over music cannot stretch it.
            if (!r.Has("length") && !r.Has("music")) {
                const Layer& l = layers.back();
                const double sounding =
                    l.hasSustainStage ? l.length : std::min(l.length, l.attack + l.decay);
                // The end of the last repeat's release. Three soundings 0.1 s apart with the
                // default envelope end at 0.2 + 0.105 + 0.05 = 0.355 s.
                const double end =
                    l.at + (l.repeatCount - 1) * l.repeatEvery + sounding + l.release;
                length = std::max(length, end);
            }
        }
    }
    if (layers.empty() && parts.empty())
        r.Fail("a recipe needs layers or music");
    if (length <= 0)
        r.Fail("the sound has no length");

    // For a loop this size is final and is the length of one round; a one-time sound may still
    // grow when a tail runs past it.
    std::vector<double> out(size_t(std::ceil(length * rate)), 0.0);
    // Layers come before tracks and share one random generator, so this order is part of the
    // result: swapping them would change the noise.
    for (const Layer& l : layers)
        RenderLayer(l, rate, length, random, out, loop);
    for (const Part& p : parts) {
        if (p.notes.empty())
            continue;
        // Shorter tracks repeat to fill the song.
        const double trackBeats = p.notes.back().beat + p.notes.back().beats;
        // The small margin keeps a rounding error from starting one more round right at the end of
        // the song.
        for (double offset = 0; offset * spb < length - 1e-9; offset += trackBeats) {
            for (const Note& n : p.notes) {
                const double start = (offset + n.beat) * spb;
                // Notes are in order of time, so the first one past the end also rules out the
                // rest of this round.
                if (start >= length - 1e-9)
                    break;
                // The tones of a chord are rendered one by one and add up; a rest has none, so
                // nothing is drawn. A hit's 0 suits the noise waves, which ignore pitch.
                for (double hz : n.hz) {
                    const std::pair<double, double> f =
                        p.instrument.freq.first > 0 ? p.instrument.freq : std::pair{hz, hz};
                    // The hold is the note's length times the gate: one beat at tempo 120 with
                    // gate 0.9 is held for 0.45 s before its release.
                    RenderNote(p.instrument, start, n.beats * spb * p.gate, f,
                               p.instrument.gain * p.gain, rate, random, out, loop);
                }
            }
        }
    }
    if (r.Has("echo"))
        ApplyEcho(out, rate, r.At("echo"), loop);

    // Normalise to the asked peak and soften the ends of one-time sounds.
    double peak = 0;
    // Measured after the echo, so the asked peak holds for the finished mix.
    for (double v : out)
        peak = std::max(peak, std::abs(v));
    const double target = std::clamp(r.Number("peak", 0.7), 0.01, 1.0);
    // A silent buffer gets a scale of 0 instead of a division by zero.
    const double scale = peak > 1e-9 ? target / peak : 0.0;
    // A short fade in keeps the attack of clicks; the fade out hides any cut tail.
    const double fade = loop ? 0.0 : std::max(0.0, r.Number("fade", 0.004));
    // At most half the sound, so that the two fades do not overlap. At 22050 the default 0.004 s
    // is 88 frames and the fade in is 22.
    const size_t fadeFrames = std::min(out.size() / 2, size_t(fade * rate));
    const size_t fadeInFrames = std::min(fadeFrames, size_t(0.001 * rate));
    std::vector<std::int16_t> pcm(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        double v = out[i] * scale;
        if (fadeFrames > 0) {
            if (i < fadeInFrames)
                v *= double(i) / double(fadeInFrames);
            // The distance to the last frame sets the factor, so the sound ends on exactly 0.
            if (out.size() - 1 - i < fadeFrames)
                v *= double(out.size() - 1 - i) / double(fadeFrames);
        }
        // Clamping before the conversion keeps the result within -32767 to 32767, so it fits 16
        // bits. A peak of 0.7 becomes 22937.
        pcm[i] = std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    WriteWav(p_out, pcm, int(rate));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sfxgen RECIPE.json OUT.wav\n";
        return 2;
    }
    const std::string recipePath = argv[1];
    // The sound is written beside its target and renamed when finished, so a failed run leaves an
    // earlier OUT.wav as it was. Being in the same folder keeps the rename within one file system.
    const std::string temp = std::string(argv[2]) + ".part";
    try {
        std::ifstream in(recipePath);
        if (!in)
            throw std::runtime_error("cannot open the recipe");
        Json recipe;
        try {
            recipe = Json::parse(in);
        } catch (const Json::parse_error& e) {
            throw std::runtime_error(std::string("not valid JSON: ") + e.what());
        }
        // Turns "sounds/jump.json" into "jump" for the seed. Without a slash find_last_of gives
        // npos, and adding 1 wraps it to 0, the whole text.
        std::string name = recipePath.substr(recipePath.find_last_of("/\\") + 1);
        name = name.substr(0, name.rfind('.'));
        Generate(recipe, name, temp);
        if (std::rename(temp.c_str(), argv[2]) != 0)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        // Clears away a half-written file. If the failure came before it was made, remove just
        // fails, and its result is ignored.
        std::remove(temp.c_str());
        std::cerr << recipePath << ": " << e.what() << "\n";
        return 2;
    }
    return 0;
}
