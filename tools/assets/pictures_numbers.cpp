// SPDX-License-Identifier: MIT
// The ten number pictures: the numeral large, the Swedish number word, and that many things to count.
#include <algorithm>
#include <cmath>

#include "art_nature.h"
#include "art_shapes.h"
#include "art_text.h"
#include "pictures.h"

namespace assets {

namespace {

// Paints a counting card for a number and lists the colour ramps that go with it. Both entry
// points pick the same row of a table of looks, so one row decides the sky, numeral, word and
// which shape is counted. Painting runs from back to front: sky and halo, sparkles, hills,
// flowers, clouds, numeral, word, then the row of shapes. The lettering helpers and the list of
// shape colours serve both paths, but the halo and hill colours are mixed separately in each and
// must be changed in both.
enum class Thing { Balloon, Star, Heart, Fish, Sparkle };

// Rows are filled by position and ten neighbouring fields share the type Rgb, so swapping two of
// them still compiles.
struct NumberLook {
    const char* word;  // CP437
    const char* numeral;
    Rgb skyTop, skyMid, skyBottom;
    // Enters only as a 40 per cent share mixed into skyMid for the halo; no beams are drawn from
    // it.
    Rgb rays;
    Rgb digitTop, digitMid, digitBottom;
    Rgb outline;
    Rgb wordTop, wordBottom;
    Thing thing;
};

// The row at index number - 1 belongs to number. In CP437 \x8f is Å. A hex escape swallows every
// hex digit after it, so "\x8fTTA" works because T is not one; a word with A to F straight after
// the escape needs its literal split.
const NumberLook kLooks[10] = {
    {"EN", "1", hex(0xff9a3c), hex(0xffd36a), hex(0xfff2b8), hex(0xffffff), hex(0xfff0f0), hex(0xff4a5a), hex(0xb0103a),
     hex(0x4a0818), hex(0xffffff), hex(0xffd0a0), Thing::Balloon},
    {"TV\x8f", "2", hex(0x1a6ad8), hex(0x4ab0f0), hex(0xbff0ff), hex(0xffffff), hex(0xfffbe0), hex(0xffd23a),
     hex(0xff8a1a), hex(0x0c2a6a), hex(0xffffff), hex(0xc8f0ff), Thing::Star},
    {"TRE", "3", hex(0x1e8a4a), hex(0x6ad06a), hex(0xe0ffb0), hex(0xfffbd0), hex(0xffffff), hex(0xfff26a),
     hex(0xff9a1a), hex(0x0c3a1a), hex(0xffffff), hex(0xe8ffb0), Thing::Balloon},
    {"FYRA", "4", hex(0x5a1a9a), hex(0xb04ad0), hex(0xffb0f0), hex(0xffe0ff), hex(0xe0fff8), hex(0x5af0d0),
     hex(0x10a0b0), hex(0x2a0a4a), hex(0xfff8ff), hex(0xffc8f8), Thing::Heart},
    {"FEM", "5", hex(0xd01a3a), hex(0xff6a5a), hex(0xffd0a0), hex(0xfff0d0), hex(0xffffe8), hex(0xfff04a),
     hex(0xffa01a), hex(0x4a0a10), hex(0xffffff), hex(0xfff0b0), Thing::Star},
    {"SEX", "6", hex(0x0a7a8a), hex(0x2ad0c0), hex(0xd0fff0), hex(0xffffff), hex(0xffffff), hex(0xff8ac0),
     hex(0xd02a7a), hex(0x0a2a3a), hex(0xffffff), hex(0xd0fff8), Thing::Fish},
    {"SJU", "7", hex(0x101a5a), hex(0x2a4ab0), hex(0x8ab0ff), hex(0xfff0a0), hex(0xfffbe0), hex(0xffd23a),
     hex(0xe08a0a), hex(0x060a2a), hex(0xfff8d0), hex(0xffd870), Thing::Sparkle},
    {"\x8fTTA", "8", hex(0x6aa010), hex(0xc0e03a), hex(0xffffb0), hex(0xffffff), hex(0xffffff), hex(0x5ac8ff),
     hex(0x1a5ae0), hex(0x0a2050), hex(0xffffff), hex(0xe0f8ff), Thing::Balloon},
    {"NIO", "9", hex(0xe0503a), hex(0xffa07a), hex(0xffe8d0), hex(0xffffff), hex(0xffffff), hex(0xb07aff),
     hex(0x5a2ad0), hex(0x200a4a), hex(0xffffff), hex(0xf0e0ff), Thing::Heart},
    {"TIO", "10", hex(0x3a1a8a), hex(0xd04ab0), hex(0xffb84a), hex(0xffffff), hex(0xffffff), hex(0xfff04a),
     hex(0xff5a3a), hex(0x2a0a3a), hex(0xffffff), hex(0xfff0c0), Thing::Star},
};

// Indexes into this list are taken modulo 10, so its length and those expressions must change
// together.
const std::vector<Rgb> kThingColours = {hex(0xff3a4a), hex(0xffa01a), hex(0xffe02a), hex(0x4ad04a), hex(0x2aa8ff),
                                        hex(0x8a5aff), hex(0xff5ac0), hex(0x2ae0c0), hex(0xff7a2a), hex(0xc05aff)};

// Each shape scales the common size for itself: at 18 a star gets 13.5 and a fish 22.5. The parity
// of i tilts stars by -0.15 or 0.15 and passes fish 1 or -1; the other shapes ignore it.
void drawThing(cairo_t* cr, Thing thing, double x, double y, double size, Rgb colour, int i) {
    switch (thing) {
        case Thing::Balloon: drawBalloon(cr, x, y - size * 0.4, size * 0.62, colour, size * 0.7); break;
        case Thing::Star:
            drawStar(cr, x, y, size * 0.75, (i % 2 ? 0.15 : -0.15), colour, scaled(colour, 0.4), 1.4);
            break;
        case Thing::Heart: drawHeart(cr, x, y, size * 1.2, colour, scaled(colour, 0.4), 1.4); break;
        case Thing::Fish:
            drawFish(cr, x, y, size * 1.25, colour, mix(colour, hex(0xffffff), 0.55), (i % 2) ? -1 : 1);
            break;
        case Thing::Sparkle:
            // The glow goes down first so that the sparkle lies on top of it.
            glow(cr, x, y, size * 1.1, colour, 0.6);
            drawSparkle(cr, x, y, size * 0.9, mix(colour, hex(0xffffff), 0.6), 1.0);
            break;
    }
}

// Built from the look alone, so the drawing and the ramps get identical colours. Designated
// initialisers must keep the order in which Lettering declares its fields.
Lettering digitLettering(const NumberLook& look) {
    return Lettering{.brickWidth = 14,
                     .brickHeight = 12,
                     .fill = {{0, look.digitTop}, {0.45, look.digitMid}, {1, look.digitBottom}},
                     .rampSteps = 32,
                     .light = mix(look.digitTop, hex(0xffffff), 0.7),
                     .dark = mix(look.digitBottom, look.outline, 0.55),
                     .outline = look.outline,
                     .shadow = mix(look.outline, look.skyTop, 0.35),
                     .shadowDx = 4,
                     .shadowDy = 4};
}

// The word's colours; its brick size follows its length.
Lettering wordLettering(const NumberLook& look) {
    // No brick size is set here: drawNumberPicture fills it in after measuring the word, while
    // numberPictureRamps passes the defaults on.
    return Lettering{.fill = {{0, look.wordTop}, {1, look.wordBottom}},
                     .rampSteps = 10,
                     .light = hex(0xffffff),
                     .dark = mix(look.wordBottom, look.outline, 0.5),
                     .outline = look.outline,
                     .shadow = mix(look.outline, look.skyBottom, 0.3),
                     .shadowDx = 3,
                     .shadowDy = 3};
}

}  // namespace

// Expects a number from 1 to 10. The clamp covers the choice of look; the seed, spacing and colour
// indexes use number as passed.
void drawNumberPicture(Canvas& canvas, int number) {
    const NumberLook& look = kLooks[std::clamp(number, 1, 10) - 1];
    cairo_t* cr = canvas.cr;
    const double W = 320, H = canvas.unitsHigh;
    fillVertical(canvas, {{0, look.skyTop}, {0.55, look.skyMid}, {1, look.skyBottom}});
    // Behind the numeral a halo in the ordered screen, thinning out ring by ring.
    glow(cr, 160, 74, 150, mix(look.skyMid, look.rays, 0.4), 0.6);
    // Seeding from the number gives each picture its own repeatable scatter; 3 gives 1000 + 3 *
    // 7919 = 24757. Sparkles and flowers share the stream, so an extra draw in the first loop
    // moves the flowers too.
    Rng rng{1000u + static_cast<unsigned>(number) * 7919u};
    for (int i = 0; i < 18; ++i)
        drawSparkle(cr, uniform(rng, 0, W), uniform(rng, 0, H * 0.7), uniform(rng, 1.5, 4), hex(0xffffff),
                    uniform(rng, 0.4, 0.9));

    // A meadow where the things to count stand, and a cloud or two.
    drawHill(cr, W, H, 196, 212, 200, mix(hex(0x6ac0a0), look.skyMid, 0.45), mix(hex(0x2a7a5a), look.skyMid, 0.3));
    drawHill(cr, W, H, 214, 204, 214, mix(hex(0x9ae86a), look.skyBottom, 0.3), mix(hex(0x2a9a3a), look.skyMid, 0.2));
    // Flowers stand 27 apart from x = 8 to 305, give or take 4. Stepping the colour by 3 modulo 10
    // visits all ten colours before repeating.
    for (int i = 0; i < 12; ++i)
        drawFlower(cr, 8 + i * 27 + uniform(rng, -4, 4), uniform(rng, 226, 236), uniform(rng, 2.5, 3.5),
                   kThingColours[(i * 3 + number) % 10], hex(0xfff0a0), 0);
    // The clouds move in opposite directions as number grows: for 1 they are at x = 63 and 281,
    // for 10 at 270 and 110. Their y values stay at least 10 apart, even where they pass between 6
    // and 7.
    drawCloud(cr, 40 + 23 * number, 22 + 4 * (number % 3), 46, hex(0xffffff), 1.0);
    drawCloud(cr, 300 - 19 * number, 40 + 5 * (number % 2), 34, hex(0xffffff), 1.0);

    const Lettering digit = digitLettering(look);
    drawLettering(canvas, look.numeral, 160, 66, digit);

    Lettering word = wordLettering(look);
    int cells = 0, rows = 0;
    // Measuring with bricks of one unit comes first, because the real brick width is derived from
    // the result. Up to 28 cells keep width 9; 40 cells give 260 / 40 = 6 and height 5. The max
    // avoids dividing by zero if the width comes back as 0.
    word.brickWidth = word.brickHeight = 1;
    letteringSize(look.word, word, cells, rows);
    word.brickWidth = std::min(9, 260 / std::max(1, cells));
    word.brickHeight = word.brickWidth - 1;
    drawLettering(canvas, look.word, 160, 165, word);

    // Up to seven shapes stand 40 apart at size 18. Beyond that they close up and shrink together:
    // ten stand 29.6 apart at size 13.32.
    double step = std::min(40.0, 296.0 / number);
    double size = std::min(18.0, step * 0.45);
    for (int i = 0; i < number; ++i) {
        // Centres the row on x = 160. Dividing by 2.0 keeps the half step for even counts: four
        // shapes land at 100, 140, 180 and 220.
        double x = 160 + (i - (number - 1) / 2.0) * step;
        double y = 222 + ((i % 2) ? -2 : 2);
        drawThing(cr, look.thing, x, y, size, kThingColours[(i + number) % 10], i);
    }
}

// Clamps as drawNumberPicture does, so an out-of-range number gets the ramps of the look that is
// drawn.
std::vector<Ramp> numberPictureRamps(int number) {
    const NumberLook& look = kLooks[std::clamp(number, 1, 10) - 1];
    std::vector<Ramp> ramps = {
        {{look.skyTop, look.skyMid, look.skyBottom}, 64},  // sky
        glowRamp(mix(look.skyMid, look.rays, 0.4)),        // halo
        {{hillCrest(mix(hex(0x2a7a5a), look.skyMid, 0.3)), mix(hex(0x2a7a5a), look.skyMid, 0.3),
          mix(hex(0x6ac0a0), look.skyMid, 0.45)},
         10},  // far hill
        {{hillCrest(mix(hex(0x2a9a3a), look.skyMid, 0.2)), mix(hex(0x2a9a3a), look.skyMid, 0.2),
          mix(hex(0x9ae86a), look.skyBottom, 0.3)},
         12},  // near hill
    };
    for (const Lettering& l : {digitLettering(look), wordLettering(look)})
        for (Ramp& r : letteringRamps(l)) ramps.push_back(r);
    for (Ramp& r : tintRamps(kThingColours)) ramps.push_back(r);
    return ramps;
}

}  // namespace assets
