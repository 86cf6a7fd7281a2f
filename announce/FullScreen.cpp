/*
 * Checks each rectangle of the foreground chain against the screen size; one reaching from (0,0)
 * or beyond to at least the width and height counts.
 */
#include "announce/FullScreen.h"

#include "platform/IScreen.h"

bool IsForegroundFullScreen(const IScreen& screen)
{
    const TSize size = screen.ScreenSize();
    for (const TRect& client : screen.ForegroundChainClientRects())
        if (client.Left <= 0 && client.Top <= 0 && client.Right >= size.Width && client.Bottom >= size.Height)
            return true;
    return false;
}
