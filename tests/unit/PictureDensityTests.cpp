// The drawing of a picture each display scale gets.
#include <gtest/gtest.h>

#include "common/PictureDensity.h"
#include "fakes/FakeServices.h"

// Any scale above 100 picks the double drawing at density 2, from 101 up to 300. A scale of 100 or
// less picks the single drawing at density 1. A name with no double drawing, an empty name and an
// unknown name all come back unchanged at density 1.
TEST(PictureDensity, EachScaleGetsTheDrawingThatStaysSharp)
{
    TFakeResources resources;
    // Without its double drawing, this picture keeps density 1 even at a scale of 200.
    resources.Pictures.erase("PopupBackImage2x"); // a picture drawn once only
    struct TCase {
        std::string Name;
        int Scale;
        std::string Resource;
        int Density;
    } const cases[] = {
        {"LoginBackImage", 100, "LoginBackImage", 1},
        {"LoginBackImage", 90, "LoginBackImage", 1},
        {"LoginBackImage", 101, "LoginBackImage2x", 2},
        {"LoginBackImage", 125, "LoginBackImage2x", 2},
        {"LoginBackImage", 150, "LoginBackImage2x", 2},
        {"LoginBackImage", 200, "LoginBackImage2x", 2},
        {"LoginBackImage", 300, "LoginBackImage2x", 2},
        {"PopupBackImage", 200, "PopupBackImage", 1},
        {"", 200, "", 1},
        {"NoSuchImage", 200, "NoSuchImage", 1},
    };
    for (const TCase& c : cases) {
        const TPictureChoice choice = ChoosePicture(resources, c.Name, c.Scale);
        EXPECT_EQ(choice.Resource, c.Resource) << c.Name << " at " << c.Scale << " %";
        EXPECT_EQ(choice.Density, c.Density) << c.Name << " at " << c.Scale << " %";
    }
}

// The scale is the dots per inch against 96, as a percent: 120 gives 125 and 168 gives 175. Zero
// and negative values give 100.
TEST(PictureDensity, DotsPerInchAsScale)
{
    const std::pair<int, int> cases[] = {{96, 100},  {120, 125}, {144, 150}, {168, 175},
                                         {192, 200}, {0, 100},   {-5, 100}};
    for (const auto& [dpi, percent] : cases)
        EXPECT_EQ(ScalePercentOfDpi(dpi), percent) << dpi;
}
