#pragma once
// The gallery: nibbler kinds beyond the built-in beetle, each a nibbler file and a picture strip
// in resources/kinds/. Every creature is seen from above with its head up, its origin on the pixel
// the rotation turns it about, one design unit per pixel.
#include <string>
#include <vector>

#include "strip.hpp"

namespace nibdraw {

struct GalleryKind {
    std::string name;  // the files are <name>.nibbler and <name>.bmp
    int frameSize;
    int frames;     // played 1-2-...-n-...-2-1 while walking
    int mouthDist;  // from the frame's centre to the mouth, along the heading
    int minDist;    // the collision radius
    Scene (*frame)(int frame);
};

const std::vector<GalleryKind>& galleryKinds();

// The creatures, frame by frame.
Scene antFrame(int frame);
Scene ladybirdFrame(int frame);
Scene caterpillarFrame(int frame);
Scene tortoiseFrame(int frame);

}  // namespace nibdraw
