/*
 * Picks a built-in picture's 1x drawing or its "2x" twin for a display scale, and turns a
 * monitor's DPI into that scale in percent.
 */
#include "common/PictureDensity.h"

#include "platform/IResources.h"

TPictureChoice ChoosePicture(const IResources& resources, const std::string& name, int scalePercent)
{
    if (name.empty() || scalePercent <= 100)
        return {name, 1};
    std::string twin = name + "2x";
    if (resources.Find(twin).empty())
        return {name, 1};
    return {std::move(twin), 2};
}

int ScalePercentOfDpi(int dpi)
{
    // Rounds to the nearest percent: 110 DPI gives (11000 + 48) / 96 = 115.
    return dpi <= 0 ? 100 : (dpi * 100 + 48) / 96;
}
