// SPDX-License-Identifier: MIT
// The song's score: the tune, its harmony, bass lines and drum grooves, section by section, in
// 6/8 time (a beat is a dotted quarter of six rows, a line of the tune four beats).
#include "song_arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "song_samples.h"

namespace assets {

namespace {

constexpr int kBeat = 6;
constexpr int kLine = 4 * kBeat;
constexpr int kHalfVerse = 2 * kLine;

constexpr int kEffectVibrato = 0x04;
constexpr int kEffectVolumeSlide = 0x0A;
constexpr int kFineSlideDownByOne = 0xF1;  // the volume slide's parameter: one step, once a row
constexpr int kEffectBreak = 0x0D;
constexpr int kEffectSpeed = 0x0F;
constexpr int kEffectArpeggio = 0x10;
constexpr int kEffectGlobalVolume = 0x13;
constexpr int kEffectTempo = 0x1F;

// The song starts at full global volume; after the ending turned it down, this row of order 0
// turns it up again, late enough that the demo has stopped the music at the wrap long before, so
// a player that loops the song plays the second time round as the first from this row on.
constexpr int kGlobalVolumeBackRow = 6;
constexpr int kFullGlobalVolume = 64;

// Keys, as semitones above C.
constexpr int kKeyC = 0;
constexpr int kKeyD = 2;
constexpr int kKeyE = 4;

using Row = std::array<GdmCell, kSongChannelCount>;

// The song as one long run of rows; orderRows cuts it into the orders.
struct Score {
    std::vector<Row> rows;
    std::vector<int> orderRows;
};

// Appends a section made of orders of the given lengths (1..64 rows each); returns its first row.
int addSection(Score& s, std::initializer_list<int> orders) {
    int start = int(s.rows.size());
    for (int n : orders) {
        if (n < 1 || n > kGdmRowsPerPattern) std::abort();
        s.orderRows.push_back(n);
        s.rows.resize(s.rows.size() + std::size_t(n));
    }
    return start;
}

bool inScore(const Score& s, int row) { return row >= 0 && row < int(s.rows.size()); }

GdmCell& cellAt(Score& s, int row, int channel) {
    if (!inScore(s, row) || channel < 0 || channel >= kSongChannelCount) std::abort();
    return s.rows[std::size_t(row)][std::size_t(channel)];
}

void note(Score& s, int row, int channel, int pitch, int sample, int volume) {
    GdmCell& c = cellAt(s, row, channel);
    c.pitch = pitch;
    c.sample = sample;
    c.volume = volume;
}

// Silences a channel on a row where it starts no note.
void hush(Score& s, int row, int channel) {
    GdmCell& c = cellAt(s, row, channel);
    if (c.pitch < 0) c.volume = 0;
}

bool effect(Score& s, int row, int channel, int number, int param) {
    GdmCell& c = cellAt(s, row, channel);
    if (c.effect != 0) return false;
    c.effect = number;
    c.param = param;
    return true;
}

// Speed, tempo and pattern breaks act on the whole song, whatever channel carries them: they go
// into the first cell of the row that has no effect yet, drums first.
void globalEffect(Score& s, int row, int number, int param) {
    for (int ch :
         {kChannelHats, kChannelSnare, kChannelKick, kChannelBass, kChannelChords, kChannelCounter, kChannelLead}) {
        if (effect(s, row, ch, number, param)) return;
    }
    std::abort();
}

// ---- Notation --------------------------------------------------------------------------------

// "C5", "F#4", "Bb3" to a pitch; "r" (a rest) to -1.
int parsePitch(const std::string& name) {
    if (name == "r") return -1;
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') std::abort();
    int pc = semitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') pc += 1, ++i;
    else if (name[i] == 'b') pc -= 1, ++i;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '7') std::abort();
    return (name[i] - '0') * 12 + pc;
}

struct Tone {
    int offset;  // rows from the start of the phrase
    int pitch;   // -1: a rest
    int length;  // rows
};

// A phrase written as "PITCH.ROWS" tokens, e.g. "C5.3 C5.1 C5.2 r.6", moved by `transpose`.
std::vector<Tone> tones(const char* text, int transpose = 0) {
    std::istringstream in(text);
    std::vector<Tone> out;
    int offset = 0;
    std::string token;
    while (in >> token) {
        std::size_t dot = token.find('.');
        if (dot == std::string::npos) std::abort();
        int pitch = parsePitch(token.substr(0, dot));
        int length = std::stoi(token.substr(dot + 1));
        out.push_back(Tone{offset, pitch < 0 ? -1 : pitch + transpose, length});
        offset += length;
    }
    return out;
}

int rowsOf(const std::vector<Tone>& t) { return t.empty() ? 0 : t.back().offset + t.back().length; }

struct Chord {
    int root = 0;  // pitch class 0..11
    int third = 4;
    int top = 7;  // the third note of the arpeggio: the fifth, or the seventh of a dominant chord
};

// "C G7 Am F#" to one chord per token, moved by `transpose`.
std::vector<Chord> chords(const char* text, int transpose = 0) {
    std::istringstream in(text);
    std::vector<Chord> out;
    std::string token;
    while (in >> token) {
        Chord c;
        c.root =
            (parsePitch(token.substr(0, token[1] == '#' || token[1] == 'b' ? 2 : 1) + "4") % 12 + transpose + 12) % 12;
        std::string rest = token.substr(token.size() > 1 && (token[1] == '#' || token[1] == 'b') ? 2 : 1);
        if (rest == "m") c.third = 3;
        else if (rest == "7") c.top = 10;
        else if (!rest.empty()) std::abort();
        out.push_back(c);
    }
    return out;
}

bool inChord(const Chord& c, int pitch) {
    int d = ((pitch - c.root) % 12 + 12) % 12;
    return d == 0 || d == c.third || d == 7 || d == c.top;
}

// The highest tone of the chord at least a minor third below `pitch`: a harmony that always
// sits in the chord.
int harmonyBelow(int pitch, const Chord& c) {
    for (int d = 3; d <= 9; ++d)
        if (inChord(c, pitch - d)) return pitch - d;
    return pitch - 5;
}

// The pitch of pitch class `pc` in [low, low + 11].
int placeIn(int pc, int low) { return low + ((pc - low) % 12 + 12) % 12; }

// ---- Voices ----------------------------------------------------------------------------------

struct Voice {
    int channel;
    int sample;
    int volume;
    int delay = 0;         // rows later than written (an echo)
    int transpose = 0;     // semitones
    bool vibrato = false;  // on tones of four rows or more, from their third row
    int gate = 0;          // rows of silence cut from the end of each tone longer than this
};

constexpr int kVibrato = 0x61;

void play(Score& s, int start, const std::vector<Tone>& phrase, const Voice& v) {
    for (const Tone& t : phrase) {
        int row = start + t.offset + v.delay;
        if (!inScore(s, row)) continue;
        if (t.pitch < 0) {
            hush(s, row, v.channel);
            continue;
        }
        note(s, row, v.channel, t.pitch + v.transpose, v.sample, v.volume);
        if (v.vibrato && t.length >= 4)
            for (int r = row + 2; r < row + t.length && inScore(s, r); ++r)
                effect(s, r, v.channel, kEffectVibrato, kVibrato);
        if (v.gate > 0 && t.length > v.gate && inScore(s, row + t.length - v.gate))
            hush(s, row + t.length - v.gate, v.channel);
    }
}

// The phrase's harmony: each tone moved to the chord tone below it, `beatChords` one per beat.
std::vector<Tone> harmonyOf(const std::vector<Tone>& phrase, const std::vector<Chord>& beatChords, int firstBeat) {
    std::vector<Tone> out = phrase;
    for (Tone& t : out) {
        std::size_t beat = std::size_t(firstBeat + t.offset / kBeat);
        if (t.pitch >= 0 && beat < beatChords.size()) t.pitch = harmonyBelow(t.pitch, beatChords[beat]);
    }
    return out;
}

int arpeggioParam(const Chord& c) { return (c.third << 4) | c.top; }

// A plucked chord: its root with the arpeggio running over it for two rows.
void strum(Score& s, int row, const Chord& c, int volume) {
    if (!inScore(s, row)) return;
    note(s, row, kChannelChords, placeIn(c.root, 46), kSamplePluck, volume);
    effect(s, row, kChannelChords, kEffectArpeggio, arpeggioParam(c));
    if (inScore(s, row + 1) && cellAt(s, row + 1, kChannelChords).pitch < 0)
        effect(s, row + 1, kChannelChords, kEffectArpeggio, arpeggioParam(c));
}

// "Oom-pa-pa": chords on the second and third eighth of each beat.
void strumBeats(Score& s, int start, const std::vector<Chord>& beatChords, int volume) {
    for (std::size_t b = 0; b < beatChords.size(); ++b) {
        int row = start + int(b) * kBeat;
        strum(s, row + 2, beatChords[b], volume);
        strum(s, row + 4, beatChords[b], volume - 5);
    }
}

// A sustained, pumping arpeggio: one note per beat, the chord running on every row, the volume
// falling through the beat.
void shimmer(Score& s, int start, const std::vector<Chord>& beatChords, int volume) {
    static const int fall[kBeat] = {0, 4, 7, 9, 11, 12};
    for (std::size_t b = 0; b < beatChords.size(); ++b) {
        int row = start + int(b) * kBeat;
        const Chord& c = beatChords[b];
        note(s, row, kChannelChords, placeIn(c.root, 46), kSampleArp, volume);
        for (int r = 0; r < kBeat; ++r) {
            effect(s, row + r, kChannelChords, kEffectArpeggio, arpeggioParam(c));
            if (r > 0) cellAt(s, row + r, kChannelChords).volume = std::max(0, volume - fall[r]);
        }
    }
}

// Broken chords high up on the lead channel, soft: stars over the camp.
void sparkle(Score& s, int start, const std::vector<Chord>& beatChords, int volume) {
    for (std::size_t b = 0; b < beatChords.size(); ++b) {
        const Chord& c = beatChords[b];
        int base = placeIn(c.root, 62);
        const int steps[kBeat] = {base - 5, base, base + c.third, base + 7, base + c.third, base};
        for (int r = 0; r < kBeat; ++r)
            note(s, start + int(b) * kBeat + r, kChannelLead, steps[r], kSampleHarp, r % 2 ? volume - 6 : volume);
    }
}

// A held string pad: the chord's third, or its seventh, in the middle register, a new bow on
// every bar or where the chord changes.
void pad(Score& s, int start, const std::vector<Chord>& beatChords, int volume) {
    int last = -1;
    for (std::size_t b = 0; b < beatChords.size(); ++b) {
        const Chord& c = beatChords[b];
        int pitch = placeIn(c.top == 10 ? c.root + 10 : c.root + c.third, 52);
        if (pitch == last && b % 2) continue;
        note(s, start + int(b) * kBeat, kChannelChords, pitch, kSampleStrings, volume);
        last = pitch;
    }
}

// Bass from the chords: root and its octave on the first beat of a bar, the fifth and its octave
// on the second; the last beat of each line walks up the scale of `tonic` into the next line's
// chord (the chord after the last is `nextRoot`).
void autoBass(Score& s, int start, const std::vector<Chord>& beatChords, int tonic, int nextRoot, int volume) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    auto inScale = [&](int p) {
        int d = ((p - tonic) % 12 + 12) % 12;
        for (int m : major)
            if (m == d) return true;
        return false;
    };
    Voice bass{kChannelBass, kSampleBass, volume};
    bass.gate = 1;
    for (std::size_t b = 0; b < beatChords.size(); ++b) {
        int row = start + int(b) * kBeat;
        int root = placeIn(beatChords[b].root, 31);
        if (b % 4 == 3) {
            int next = placeIn(b + 1 < beatChords.size() ? beatChords[b + 1].root : nextRoot, 31);
            int walk[3];
            int p = next;
            for (int i = 2; i >= 0; --i) {
                do --p;
                while (!inScale(p));
                walk[i] = p;
            }
            for (int i = 0; i < 3; ++i) note(s, row + 2 * i, kChannelBass, walk[i], kSampleBass, volume - 4 * (i == 1));
            continue;
        }
        int low = b % 2 == 0 ? root : (root + 7 > 42 ? root - 5 : root + 7);
        play(s, row, {{0, low, 4}, {4, low + 12, 2}}, bass);
    }
}

// ---- Drums -----------------------------------------------------------------------------------

// A drum line: one character per row, repeated over `rows` rows; a digit 1..9 is a hit at that
// loudness (9 = full), '.' nothing.
void hits(Score& s, int start, int rows, int channel, int sample, const char* pattern) {
    int n = int(std::string(pattern).size());
    for (int r = 0; r < rows; ++r) {
        char ch = pattern[r % n];
        if (ch >= '1' && ch <= '9') note(s, start + r, channel, kGdmPitchC4, sample, (ch - '0') * 7 + 1);
    }
}

// Toms on the snare channel: H, M, L, F are high, middle, low and floor toms, loud; lower case
// the same, softer.
void toms(Score& s, int start, const char* pattern) {
    for (int r = 0; pattern[r]; ++r) {
        char ch = pattern[r];
        int pitch = 0;
        switch (ch | 0x20) {
            case 'h': pitch = kGdmPitchC4 + 5; break;
            case 'm': pitch = kGdmPitchC4; break;
            case 'l': pitch = kGdmPitchC4 - 5; break;
            case 'f': pitch = kGdmPitchC4 - 9; break;
            default: continue;
        }
        note(s, start + r, kChannelSnare, pitch, kSampleTom, ch >= 'a' ? 38 : 56);
    }
}

void clearRows(Score& s, int start, int rows, int channel) {
    for (int r = start; r < start + rows; ++r) cellAt(s, r, channel) = GdmCell{};
}

// A crash on the hats channel, which rests for the rest of the beat so the cymbal rings.
void crash(Score& s, int row, int volume) {
    clearRows(s, row, kBeat, kChannelHats);
    note(s, row, kChannelHats, kGdmPitchC4, kSampleCrash, volume);
}

// The end-of-section fill over the last beat: hats rest, toms roll down.
void tomFill(Score& s, int row, const char* pattern) {
    clearRows(s, row, kBeat, kChannelHats);
    clearRows(s, row, kBeat, kChannelSnare);
    toms(s, row, pattern);
}

struct Groove {
    const char* kick;
    const char* snare;
    const char* hats;     // closed hat
    const char* openHat;  // over the closed hat where it has a hit
};

// One bar (twelve rows) of each groove.
const Groove kGrooveLight{"9.........6.", "......8.....", "5.3.4.5.3.4.", "............"};
const Groove kGrooveDrive{"9.....5...7.", "......8....3", "534353534353", "............"};
const Groove kGrooveParty{"9.....6...8.", "......9..3..", "5.4.5.5.4.5.", "....4.....4."};
const Groove kGrooveCamp{"8.....6.....", "............", "............", "3.2.3.3.2.3."};

void groove(Score& s, int start, int rows, const Groove& g) {
    hits(s, start, rows, kChannelKick, kSampleKick, g.kick);
    hits(s, start, rows, kChannelSnare, kSampleSnare, g.snare);
    hits(s, start, rows, kChannelHats, kSampleHatClosed, g.hats);
    hits(s, start, rows, kChannelHats, kSampleHatOpen, g.openHat);
}

// ---- The tune --------------------------------------------------------------------------------

// "En liten, två små, tre små indianer, fyra små, fem små, sex små indianer, sju små, åtta små,
// nio små indianer, tio små indianer": each number on a beat, sung dotted-eighth, sixteenth,
// eighth. Written in C.
const char* const kVerseTune[4] = {
    "C5.3 C5.1 C5.2 C5.3 C5.1 C5.2 E5.3 G5.1 G5.2 E5.3 C5.1 C5.2",
    "D5.3 D5.1 D5.2 D5.3 D5.1 D5.2 B4.3 D5.1 D5.2 B4.3 G4.1 G4.2",
    "C5.3 C5.1 C5.2 C5.3 C5.1 C5.2 E5.3 G5.1 G5.2 E5.3 C5.1 C5.2",
    "G5.3 F5.1 F5.2 E5.3 D5.1 D5.2 C5.6 r.6",
};
const char* const kVerseChords = "C C C C G G G G7 C C C C G7 G C C";
// The bass of the first fifteen beats; the sixteenth walks into whatever follows.
const char* const kVerseBass =
    "C3.4 C4.2 G2.4 G3.2 C3.4 C4.2 C3.2 B2.2 A2.2 "
    "G2.4 G3.2 D3.4 D4.2 G2.4 G3.2 G2.2 A2.2 B2.2 "
    "C3.4 C4.2 G2.4 G3.2 C3.4 C4.2 C3.2 B2.2 A2.2 "
    "G2.4 G3.2 G2.2 B2.2 D3.2 C3.4 C4.2";

// The counted beats of a verse: the row (from the verse's start) of the syllable each picture
// belongs to, and what the picture is. Numbers knock high, the small words low, INDIANER in
// between.
enum CueWord { kCueNumber, kCueSmall, kCueIndianer };
struct CueBeat {
    int row;
    CueWord word;
};
const CueBeat kVerseCues[kCuesPerPass] = {
    {0, kCueNumber},    {3, kCueSmall},   {6, kCueNumber},  {9, kCueSmall},     {12, kCueNumber},
    {18, kCueIndianer},  // en li-ten två små tre små in-di-a-ner
    {24, kCueNumber},   {30, kCueNumber}, {33, kCueSmall},  {36, kCueNumber},   {42, kCueIndianer},
    {48, kCueNumber},   {51, kCueSmall},  {54, kCueNumber}, {57, kCueSmall},    {60, kCueNumber},
    {66, kCueIndianer}, {72, kCueNumber}, {75, kCueSmall},  {78, kCueIndianer},  // ti-o små in-di-a-ner
};

void cue(Score& s, int row, CueWord word) {
    static const int pitch[] = {kGdmPitchC4, kGdmPitchC4 - 5, kGdmPitchC4 + 4};
    static const int volume[] = {60, 52, 58};
    note(s, row, kChannelCue, pitch[word], kSampleWoodblock, volume[word]);
}

enum VerseStyle {
    kVerseFirst,  // lead with its echo, light groove, strummed chords: the song's opening
    kVerseFull,   // harmony under the lead, driving hats
    kVerseParty,  // harmony, arpeggiated chords, open hats
    kVerseFinal,  // the lead doubled an octave up
};

// A verse in `key`, 96 rows in two orders. `walkIn` is the bass of the last beat (absolute
// pitches) leading into the next section, `lastChord` that beat's chord.
void verse(Score& s, int key, VerseStyle style, bool counted, const char* walkIn, const char* lastChord) {
    int start = addSection(s, {kHalfVerse, kHalfVerse});
    std::vector<Chord> beatChords = chords(kVerseChords, key);
    beatChords.back() = chords(lastChord).front();

    Voice lead{kChannelLead, kSampleLead, 50};
    lead.vibrato = true;
    for (int line = 0; line < 4; ++line) {
        std::vector<Tone> phrase = tones(kVerseTune[line], key);
        int at = start + line * kLine;
        play(s, at, phrase, lead);
        switch (style) {
            case kVerseFirst: {
                Voice echo{kChannelCounter, kSampleLead, 17};
                echo.delay = 3;
                play(s, at, phrase, echo);
                break;
            }
            case kVerseFull:
            case kVerseParty: {
                Voice harmony{kChannelCounter, kSampleFlute, style == kVerseParty ? 34 : 30};
                harmony.vibrato = true;
                play(s, at, harmonyOf(phrase, beatChords, line * 4), harmony);
                break;
            }
            case kVerseFinal: {
                Voice octave{kChannelCounter, kSampleFlute, 26};
                octave.transpose = 12;
                octave.vibrato = true;
                play(s, at, phrase, octave);
                break;
            }
        }
    }

    Voice bass{kChannelBass, kSampleBass, 50};
    bass.gate = 1;
    std::vector<Tone> bassLine = tones(kVerseBass, key);
    play(s, start, bassLine, bass);
    play(s, start + rowsOf(bassLine), tones(walkIn), bass);

    if (style == kVerseParty) shimmer(s, start, beatChords, 26);
    else strumBeats(s, start, beatChords, style == kVerseFirst ? 36 : 34);

    const Groove& g = style == kVerseFirst ? kGrooveLight : style == kVerseFull ? kGrooveDrive : kGrooveParty;
    groove(s, start, 2 * kHalfVerse, g);
    crash(s, start, 48);
    // A pickup into the second half, and a roll into what follows.
    hits(s, start + kHalfVerse - 3, 3, kChannelSnare, kSampleSnare, "457");
    tomFill(s, start + 2 * kHalfVerse - kBeat, "HhMmLF");

    if (counted)
        for (const CueBeat& c : kVerseCues) cue(s, start + c.row, c.word);
}

// ---- The camp music: the tune on the flute by the fire ---------------------------------------

const char* const kCampBass =
    "C3.6 G2.6 C3.6 C3.2 B2.2 A2.2 "
    "G2.6 D3.6 G2.6 G2.2 A2.2 B2.2 "
    "C3.6 G2.6 C3.6 C3.2 B2.2 A2.2 "
    "G2.6 G2.2 B2.2 D3.2 C3.6 C3.2 D3.2 E3.2";

void campGroove(Score& s, int start, int rows) {
    groove(s, start, rows, kGrooveCamp);
    for (int bar = 0; bar < rows / 12; ++bar) toms(s, start + bar * 12, bar % 2 ? "...m..L..m.l" : "...m..L..m..");
}

void campVerse(Score& s) {
    int start = addSection(s, {kHalfVerse, kHalfVerse});
    std::vector<Chord> beatChords = chords(kVerseChords);
    Voice flute{kChannelCounter, kSampleFlute, 46};
    flute.vibrato = true;
    for (int line = 0; line < 4; ++line) play(s, start + line * kLine, tones(kVerseTune[line]), flute);
    sparkle(s, start, beatChords, 20);
    Voice bass{kChannelBass, kSampleBass, 46};
    bass.gate = 1;
    play(s, start, tones(kCampBass), bass);
    pad(s, start, beatChords, 34);
    campGroove(s, start, 2 * kHalfVerse);
}

// One line that turns to the fourth chord and comes home again.
void campBridge(Score& s) {
    int start = addSection(s, {kLine});
    std::vector<Chord> beatChords = chords("F F C C");
    Voice flute{kChannelCounter, kSampleFlute, 46};
    flute.vibrato = true;
    play(s, start, tones("A5.3 G5.1 F5.2 A5.3 G5.1 F5.2 G5.3 E5.1 C5.2 E5.3 D5.3"), flute);
    sparkle(s, start, beatChords, 20);
    Voice bass{kChannelBass, kSampleBass, 46};
    bass.gate = 1;
    play(s, start, tones("F2.4 F3.2 C3.4 C4.2 C3.4 C4.2 C3.2 B2.2 A2.2"), bass);
    pad(s, start, beatChords, 34);
    campGroove(s, start, kLine);
}

// One line on the dominant of `key` that climbs and rolls into the next verse.
void build(Score& s, int key) {
    int start = addSection(s, {kLine});
    std::vector<Chord> beatChords = chords("G G7 G7 G7", key);
    std::vector<Tone> run = tones("G4.3 A4.3 B4.3 C5.3 D5.3 E5.3 F5.3 G5.3", key);
    Voice lead{kChannelLead, kSampleLead, 38};
    play(s, start, run, lead);
    for (const Tone& t : run) cellAt(s, start + t.offset, kChannelLead).volume = 38 + 2 * t.offset / 3;
    Voice harmony{kChannelCounter, kSampleFlute, 28};
    play(s, start, harmonyOf(run, beatChords, 0), harmony);
    Voice bass{kChannelBass, kSampleBass, 50};
    bass.gate = 1;
    play(s, start, tones("G2.2 G2.2 G3.2 G2.2 G2.2 G3.2 G2.2 G2.2 G3.2 G2.2 A2.2 B2.2", key), bass);
    std::vector<Chord> one(1);
    for (int b = 0; b < 4; ++b) {
        one[0] = beatChords[std::size_t(b)];
        shimmer(s, start + b * kBeat, one, 16 + 7 * b);
    }
    hits(s, start, kLine, kChannelKick, kSampleKick, "9.....9.....9.....9.9...");
    hits(s, start, kLine, kChannelSnare, kSampleSnare, "3.3.4.4.5.5.5566778899..");
}

// ---- The second tune: a chorus over the fourth, first and fifth chords, written in D ---------

const char* const kChorusTune[4] = {
    "G5.4 F#5.2 G5.3 A5.1 B5.2 A5.6 F#5.3 D5.3",
    "E5.4 F#5.2 G5.3 F#5.1 E5.2 F#5.6 D5.6",
    "G5.4 F#5.2 G5.3 A5.1 B5.2 A5.4 D6.2 A5.3 F#5.3",
    "E5.3 F#5.1 G5.2 E5.3 C#5.1 E5.2 D5.6 r.6",
};
const char* const kChorusChords = "G G D D A A D D G G D D A A7 D D";

// The chorus `up` semitones above D; `nextRoot` is the pitch class its bass walks into.
void chorus(Score& s, int up, bool fuller, int nextRoot) {
    int start = addSection(s, {kHalfVerse, kHalfVerse});
    std::vector<Chord> beatChords = chords(kChorusChords, up);
    Voice lead{kChannelLead, kSampleLead, 50};
    lead.vibrato = true;
    Voice harmony{kChannelCounter, kSampleFlute, fuller ? 34 : 30};
    harmony.vibrato = true;
    for (int line = 0; line < 4; ++line) {
        std::vector<Tone> phrase = tones(kChorusTune[line], up);
        play(s, start + line * kLine, phrase, lead);
        play(s, start + line * kLine, harmonyOf(phrase, beatChords, line * 4), harmony);
    }
    autoBass(s, start, beatChords, (kKeyD + up) % 12, nextRoot, 50);
    if (fuller) shimmer(s, start, beatChords, 24);
    else strumBeats(s, start, beatChords, 34);
    groove(s, start, 2 * kHalfVerse, fuller ? kGrooveParty : kGrooveDrive);
    crash(s, start, 48);
    hits(s, start + kHalfVerse - 3, 3, kChannelSnare, kSampleSnare, "457");
    tomFill(s, start + 2 * kHalfVerse - kBeat, "HHMMLL");
}

// Drums thin out; the tune's "in-di-a-ner" is called and echoed; the bass walks to B, the
// dominant of E, for the build that follows.
void breakdown(Score& s) {
    int start = addSection(s, {kHalfVerse});
    std::vector<Chord> beatChords = chords("D D A A G G A A");
    std::vector<Tone> call = tones("F#5.3 D5.1 D5.2 r.6 E5.3 C#5.1 C#5.2 r.6 D5.3 B4.1 B4.2 r.6 C#5.3 E5.1 A5.2 r.6");
    play(s, start, call, Voice{kChannelLead, kSampleLead, 46});
    Voice echo{kChannelCounter, kSampleFlute, 30};
    echo.delay = 6;
    play(s, start, call, echo);
    Voice bass{kChannelBass, kSampleBass, 48};
    play(s, start, tones("D3.12 A2.12 G2.12 A2.6 G2.2 G#2.2 A#2.2"), bass);
    pad(s, start, beatChords, 36);
    hits(s, start, kHalfVerse, kChannelKick, kSampleKick, "8...........");
    hits(s, start, kHalfVerse, kChannelHats, kSampleHatClosed, "3.2.3.3.2.3.");
    for (int bar = 0; bar < 4; ++bar) toms(s, start + bar * 12, bar == 3 ? "......MmLlFF" : "......m.....");
}

// The last line twice: first in stops, then full.
void tag(Score& s) {
    int start = addSection(s, {kHalfVerse});
    std::vector<Chord> beatChords = chords("G7 G C C G7 G C C", kKeyE);
    std::vector<Tone> line = tones(kVerseTune[3], kKeyE);
    Voice lead{kChannelLead, kSampleLead, 52};
    lead.vibrato = true;
    Voice harmony{kChannelCounter, kSampleFlute, 32};
    harmony.vibrato = true;
    for (int half = 0; half < 2; ++half) {
        play(s, start + half * kLine, line, lead);
        play(s, start + half * kLine, harmonyOf(line, beatChords, half * 4), harmony);
    }
    Voice bass{kChannelBass, kSampleBass, 52};
    bass.gate = 2;
    // In stops the bass and the chords hit the beats together with the kick.
    play(s, start, tones("G2.6 G2.6 C3.6 D2.2 E2.2 F#2.2", kKeyE), bass);
    for (int b = 0; b < 3; ++b) strum(s, start + b * kBeat, beatChords[std::size_t(b)], 40);
    hits(s, start, 18, kChannelKick, kSampleKick, "9.....");
    hits(s, start, 18, kChannelSnare, kSampleSnare, "8.....");
    crash(s, start, 44);
    tomFill(s, start + kLine - kBeat, "hhmmll");
    int full = start + kLine;
    play(s, full, tones("G2.4 G3.2 G2.2 B2.2 D3.2 C3.4 C4.2", kKeyE), bass);
    play(s, full + 18, tones("F#2.2 G#2.2 A2.2"), bass);
    std::vector<Chord> second(beatChords.begin() + 4, beatChords.end());
    strumBeats(s, full, second, 36);
    groove(s, full, kLine, kGrooveParty);
    crash(s, full, 48);
    tomFill(s, full + kLine - kBeat, "HHMMLF");
}

// The last line slows down and lands on a long chord that rings out and fades to nothing; a
// few rows of silence follow, so the song ends in silence before it wraps.
void ending(Score& s) {
    constexpr int kRows = 48, kLand = 12, kFadeFrom = 18, kSilentFrom = 40;
    int start = addSection(s, {kRows});
    std::vector<Tone> line = tones("G5.3 F5.1 F5.2 E5.3 D5.1 D5.2 C5.28", kKeyE);
    std::vector<Chord> beatChords = chords("G7 G C C C C", kKeyE);
    Voice lead{kChannelLead, kSampleLead, 54};
    lead.vibrato = true;
    play(s, start, line, lead);
    Voice harmony{kChannelCounter, kSampleFlute, 34};
    harmony.vibrato = true;
    play(s, start, harmonyOf(line, beatChords, 0), harmony);
    Voice bass{kChannelBass, kSampleBass, 54};
    play(s, start, tones("G2.4 G3.2 G2.2 B2.2 D3.2 C2.28", kKeyE), bass);
    strumBeats(s, start, {beatChords[0], beatChords[1]}, 36);
    note(s, start + kLand, kChannelChords, placeIn(kKeyE + 4, 52), kSampleStrings, 44);
    hits(s, start, kLand, kChannelKick, kSampleKick, "9.....9.....");
    hits(s, start + 6, 6, kChannelSnare, kSampleSnare, "456789");
    note(s, start + kLand, kChannelKick, kGdmPitchC4, kSampleKick, 64);
    note(s, start + kLand, kChannelSnare, kGdmPitchC4 - 9, kSampleTom, 56);
    crash(s, start + kLand, 56);
    clearRows(s, start + kLand + 1, kRows - kLand - 1, kChannelHats);
    // Held, then every sustained voice falls by the same part on every row, an even fade in
    // decibels, down to a level it leaves one step a row, reaching nothing two rows before the
    // end; the crash and drums ring out by themselves.
    constexpr int kTail = 8;  // the last steps, one volume step a row
    constexpr int kFadeRows = kSilentFrom - 2 - kFadeFrom - kTail;
    for (int ch : {kChannelLead, kChannelCounter, kChannelBass, kChannelChords}) {
        int held = 0;
        for (int r = start + kFadeFrom; r >= start && held <= 0; --r) held = cellAt(s, r, ch).volume;
        double fall = std::pow(double(kTail) / std::max(held, kTail), 1.0 / kFadeRows);
        for (int k = 1; k <= kFadeRows; ++k)
            cellAt(s, start + kFadeFrom + k, ch).volume = int(held * std::pow(fall, k) + 0.5);
        for (int k = 1; k <= kTail; ++k) {
            GdmCell& c = cellAt(s, start + kFadeFrom + kFadeRows + k, ch);
            c.effect = kEffectVolumeSlide;
            c.param = kFineSlideDownByOne;
        }
    }
    for (int ch = 0; ch < kSongChannelCount; ++ch) {
        clearRows(s, start + kSilentFrom, kRows - kSilentFrom, ch);
        if (ch != kChannelCue) cellAt(s, start + kSilentFrom, ch).volume = 0;
    }
    // Silent now, the song turns its global volume down, so that when it wraps to its start the
    // first rows play unheard until the music is stopped (see kGlobalVolumeBackRow).
    globalEffect(s, start + kSilentFrom, kEffectGlobalVolume, 0);
    const int tempos[][2] = {{0, 128}, {3, 124}, {6, 118}, {9, 110}, {12, 96}, {24, 90}};
    for (const auto& t : tempos) globalEffect(s, start + t[0], kEffectTempo, t[1]);
}

// Scales the volumes of every channel but the cue's over `rows` rows from `start`, from `from`
// to `to`: the song's dynamics, section by section.
void dynamics(Score& s, int start, int rows, double from, double to) {
    for (int r = 0; r < rows; ++r) {
        double g = rows > 1 ? from + (to - from) * r / (rows - 1) : from;
        for (int ch = 0; ch < kSongChannelCount; ++ch) {
            GdmCell& c = cellAt(s, start + r, ch);
            if (ch != kChannelCue && c.volume > 0) c.volume = std::clamp(int(c.volume * g + 0.5), 1, 64);
        }
    }
}

// The mixing desk: each channel's level over the whole song, set by ear and by the meters: the
// bass and the kick low enough that the tune and the cymbals carry the mix, as on a tracker of
// the time, where every channel plays its samples at full level and the fader is the volume.
constexpr double kChannelLevel[kSongChannelCount] = {1.0, 1.0, 0.72, 1.1, 1.0, 0.72, 1.0, 1.8};

void mix(Score& s) {
    for (Row& row : s.rows)
        for (int ch = 0; ch < kSongChannelCount; ++ch) {
            GdmCell& c = row[std::size_t(ch)];
            if (c.volume > 0) c.volume = std::clamp(int(c.volume * kChannelLevel[ch] + 0.5), 1, 64);
        }
}

}  // namespace

GdmModule composeSong() {
    Score s;
    // Each section with the loudness it is played at (from, to): quiet by the fire and in the
    // breakdown, building up into the second pass and the last verse.
    auto section = [&](double from, double to, auto&& write) {
        int start = int(s.rows.size());
        write();
        dynamics(s, start, int(s.rows.size()) - start, from, to);
    };
    // Counting pass 1 opens softly and grows, then the camp.
    section(0.6, 0.9, [&] { verse(s, kKeyC, kVerseFirst, true, "G2.2 A2.2 B2.2", "C"); });
    section(0.38, 0.38, [&] { campVerse(s); });
    section(0.38, 0.38, [&] { campBridge(s); });
    section(0.45, 1.0, [&] { build(s, kKeyC); });
    // Counting pass 2, then the swarm's music: up to D, the chorus, a breakdown, up to E.
    // No loud part stands still: each verse and chorus swells into the next.
    section(0.75, 0.95, [&] { verse(s, kKeyC, kVerseFull, true, "A2.2 B2.2 C#3.2", "A"); });
    section(1.0, 1.0, [&] { verse(s, kKeyD, kVerseParty, false, "D2.2 E2.2 F#2.2", "D"); });
    section(0.8, 1.0, [&] { chorus(s, 0, false, 2); });
    section(0.38, 0.38, [&] { breakdown(s); });
    section(0.45, 1.0, [&] { build(s, kKeyE); });
    section(0.78, 0.98, [&] { verse(s, kKeyE, kVerseFinal, false, "E2.2 F#2.2 G#2.2", "E"); });
    section(0.82, 1.0, [&] { chorus(s, 2, true, 11); });
    section(1.0, 1.0, [&] {
        tag(s);
        ending(s);
    });

    mix(s);
    globalEffect(s, 0, kEffectSpeed, kSongSpeed);
    globalEffect(s, 0, kEffectTempo, kSongTempo);
    globalEffect(s, kGlobalVolumeBackRow, kEffectGlobalVolume, kFullGlobalVolume);

    GdmModule m;
    m.title = "Snorkelvisan";
    m.musician = "Fjollhorn";
    // Hard left and right, as trackers panned: lead, cue and hats left; counter line, chords and
    // snare right; the bass and the kick near the middle, so both speakers keep the low end.
    m.panMap = {1, 14, 6, 13, 2, 8, 11, 3};
    m.masterVolume = 64;
    m.speed = kSongSpeed;
    m.tempo = kSongTempo;
    m.samples = makeSongSamples();

    int row = 0;
    for (int rows : s.orderRows) {
        if (rows < kGdmRowsPerPattern) globalEffect(s, row + rows - 1, kEffectBreak, 0);
        GdmPattern p = makeGdmPattern(kSongChannelCount);
        for (int r = 0; r < rows; ++r)
            for (int ch = 0; ch < kSongChannelCount; ++ch)
                gdmCell(p, r, ch) = s.rows[std::size_t(row + r)][std::size_t(ch)];
        row += rows;
        // Sections that come out the same share one pattern.
        std::size_t index = 0;
        while (index < m.patterns.size() && m.patterns[index].cells != p.cells) ++index;
        if (index == m.patterns.size()) m.patterns.push_back(std::move(p));
        m.orders.push_back(std::uint8_t(index));
    }
    return m;
}

}  // namespace assets
