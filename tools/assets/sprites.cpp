// SPDX-License-Identifier: MIT
// makeSprites: draws, quantises and writes the nine sprites of the demo.
#include <functional>
#include <memory>

#include "art_camp.h"
#include "art_figures.h"
#include "art_quantise.h"
#include "sci_format.h"
#include "makers.h"

namespace assets {

namespace {

// Unused list entry 0 of every sprite: the transparent colour, never drawn.
const Rgb kTransparent = hex(0x000000);

struct SpriteDraw {
    const char* file;
    int width, height;  // pixels
    std::function<void(Canvas&)> draw;
};

// Sprites in one group share one colour list of at most maxColours entries (with the
// transparent one), so that frames of one figure, or two sprites on one palette base, agree.
struct SpriteGroup {
    int maxColours;
    std::vector<SpriteDraw> members;
};

// A dancing kid filling a sprite: feet on the bottom row, centred.
std::function<void(Canvas&)> kidSprite(int cast, int pose, double heightUnits, double bold) {
    return [=](Canvas& c) {
        drawKid(c, c.width / 2.0, c.unitsHigh - 3.2, heightUnits, castMember(cast), dancePose(pose), bold);
    };
}

std::vector<SpriteGroup> spriteGroups() {
    return {
        // The camp dancer's two steps (palette bases 5 and 15): one look, so both lists match.
        {10, {{"indi1.spr", 44, 50, kidSprite(0, 0, 54, 1.35)}, {"indi2.spr", 44, 50, kidSprite(0, 1, 54, 1.35)}}},
        {20, {{"d_indi1.spr", 40, 46, kidSprite(1, 2, 48, 1.3)}}},
        {10,
         {{"cp1.spr", 42, 34,
           [](Canvas& c) { drawTent(c, 18, c.unitsHigh - 1.5, 34, 32, hex(0xe04a3a), hex(0xffd02a)); }}}},
        {10,
         {{"cp2.spr", 26, 30,
           [](Canvas& c) { drawDrum(c.cr, 13, c.unitsHigh - 3, 22, 26, hex(0xc0502a), hex(0xffe0a0)); }}}},
        // The pot and the fourth dancer share palette base 140 and so one colour list.
        {10,
         {{"cp3.spr", 30, 30, [](Canvas& c) { drawPot(c.cr, 15, c.unitsHigh - 1.5, 26, hex(0x8a90a8)); }},
          {"d_indi2.spr", 34, 42, kidSprite(5, 3, 46, 1.3)}}},
        {10, {{"d_indi3.spr", 36, 42, kidSprite(2, 4, 44, 1.3)}}},
        {16, {{"d_indi4.spr", 38, 44, kidSprite(3, 5, 46, 1.3)}}},
    };
}

}  // namespace

bool makeSprites(const std::string& outDir, std::string& error) {
    for (const SpriteGroup& group : spriteGroups()) {
        std::vector<std::unique_ptr<Canvas>> canvases;
        std::vector<const Canvas*> views;
        for (const SpriteDraw& s : group.members) {
            canvases.push_back(std::make_unique<Canvas>(s.width, s.height));
            // Hard edges: with ten colours, blended edge shades would crowd out the real ones.
            cairo_set_antialias(canvases.back()->cr, CAIRO_ANTIALIAS_NONE);
            s.draw(*canvases.back());
            views.push_back(canvases.back().get());
        }
        std::vector<formats::SprImage> images;
        if (!quantiseSprites(views, group.maxColours, kTransparent, images, error)) {
            error = std::string(group.members.front().file) + ": " + error;
            return false;
        }
        for (std::size_t i = 0; i < images.size(); ++i) {
            std::vector<std::uint8_t> bytes;
            if (!formats::serializeSpr(images[i], bytes, &error) ||
                !formats::writeFileAtomically(outDir + "/" + group.members[i].file, bytes, &error))
                return false;
        }
    }
    return true;
}

}  // namespace assets
