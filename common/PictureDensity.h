// Which drawing of a built-in picture suits a display scale. Every picture
// has a drawing at one device pixel per logical pixel and a twin drawn at
// twice that density, whose resource name ends in "2x".
#pragma once

#include <string>

class IResources;

struct TPictureChoice {
    std::string Resource; // the drawing's resource name; empty for no picture
    int Density = 1;      // device pixels per logical pixel it was drawn for
};

// The monitor's scale in percent (100: 96 DPI, 150: 144 DPI, 200: 192 DPI).
// Up to 100 % the 1x drawing, so that nothing else is decoded there; above
// it the 2x twin, drawn scaled down between 100 % and 200 % (finer than the
// 1x one scaled up), or the 1x drawing when the picture has no twin.
TPictureChoice ChoosePicture(const IResources& resources, const std::string& name, int scalePercent);

// The scale in percent of a monitor of this many dots per inch.
int ScalePercentOfDpi(int dpi);
