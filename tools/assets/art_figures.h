// SPDX-License-Identifier: MIT
// The friendly cartoon kids who dance through the pictures and sprites.
#pragma once
#include <vector>

#include "art_canvas.h"
#include "art_ramps.h"

namespace assets {

// Drawing uses the caller's canvas in its user units; call from the thread that owns it.

// How one kid looks.
struct Kid {
    Rgb skin;
    Rgb hair;
    Rgb shirt;
    Rgb trousers;
    Rgb shoes;
    int hairStyle = 0;   // 0 short, 1 pigtails, 2 curls, 3 bun, 4 bob
    bool skirt = false;  // a skirt over the legs instead of trousers
    bool stripe = true;  // a light stripe across the shirt
};

// A dance pose, angles in radians. Arm and leg angles are measured from hanging straight
// down, positive outward (away from the body's middle); an arm at about 2.6 points up.
// Bends turn the lower arm or leg further outward (elbows) or forward (knees).
struct Pose {
    double armLeft = 2.5, elbowLeft = 0.3;
    double armRight = 2.5, elbowRight = 0.3;
    double legLeft = 0.12, kneeLeft = 0;
    double legRight = 0.12, kneeRight = 0;
    double lean = 0;  // body tilt, positive to the right
    double hop = 0;   // lift of the whole body, in kid heights (0..0.2)
    bool openMouth = true;
};

// Draws a kid whose feet stand at (x, feetY) and who is `height` logical units tall (the top of
// the head at feetY - height, standing still), in pixel-shaded shapes with a one-pixel outline.
// bold 1 is the normal build, larger for tiny sprites where thin limbs would vanish.
void drawKid(Canvas& canvas, double x, double feetY, double height, const Kid& kid, const Pose& pose,
             double bold = 1.0);

// The shades a kid is drawn in, for the palette of a picture it stands in.
std::vector<Ramp> kidRamps(const Kid& kid);

// The cast: eight kids with their own looks, so the same kids dance in the title picture, the
// camp and the swarm. index 0..7 (taken modulo 8).
Kid castMember(int index);
// A few dance poses: 0 and 1 are the two steps of the camp dance (mirror images), 2..5 more
// cheerful jumps. index taken modulo 6.
Pose dancePose(int index);

}  // namespace assets
