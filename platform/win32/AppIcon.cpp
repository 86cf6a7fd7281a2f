#include "platform/win32/AppIcon.h"

HICON LoadApplicationIcon(TIconSize size)
{
    const bool small = size == TIconSize::Small;
    const int width = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    const int height = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
    auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), AppIconResourceName, IMAGE_ICON, width, height, LR_SHARED));
    if (!icon)
        icon = LoadIconW(nullptr, IDI_APPLICATION);
    return icon;
}
