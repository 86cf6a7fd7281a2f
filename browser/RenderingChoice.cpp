/*
 * Decides from driver and renderer names whether GL may run in hardware, and picks a web view's
 * drawing settings from that. Names are compared after ASCII lower-casing: DRM drivers by exact
 * match against drivers without hardware GL, and GL_RENDERER by a substring search for software
 * rasteriser names. ChooseRendering combines the view kind, the renderer check and the user's
 * environment switches, and applies those switches last.
 */
#include "browser/RenderingChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

std::string Lower(const std::string& text)
{
    std::string out = text;
    // The byte goes through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Names that software rasterisers give themselves in GL_RENDERER.
constexpr std::array<std::string_view, 9> SoftwareRendererNames{"llvmpipe",
                                                                "softpipe",
                                                                "swrast",
                                                                "software rasterizer",
                                                                "swiftshader",
                                                                "lavapipe",
                                                                "microsoft basic render driver",
                                                                "gdi generic",
                                                                "apple software renderer"};

// Kernel display drivers of virtual or 2D-only devices.
constexpr std::array<std::string_view, 16> NoGlDrivers{
    "vgem",        "vkms", "simpledrm", "simple-framebuffer", "efifb", "bochs", "bochs-drm", "cirrus",
    "cirrus-qemu", "qxl",  "vboxvideo", "hyperv_drm",         "udl",   "ast",   "mgag200",   "gud"};

} // namespace

bool MayHaveHardwareGl(const std::vector<std::string>& drmDrivers)
{
    return std::any_of(drmDrivers.begin(), drmDrivers.end(), [](const std::string& driver) {
        // One capable driver is enough: {"vkms", "i915"} gives true, while an empty list or
        // {"simpledrm", ""} gives false, because empty names never count.
        return !driver.empty() && std::find(NoGlDrivers.begin(), NoGlDrivers.end(), Lower(driver)) == NoGlDrivers.end();
    });
}

bool IsSoftwareRenderer(const TGlRenderer& gl)
{
    const std::string renderer = Lower(gl.Renderer);
    // No renderer name means no GL context could be made, and that counts as software.
    if (renderer.empty())
        return true;
    return std::any_of(SoftwareRendererNames.begin(), SoftwareRendererNames.end(),
                       [&renderer](std::string_view name) { return renderer.find(name) != std::string::npos; });
}

TRenderingSettings ChooseRendering(TViewKind view, const TGlRenderer& gl, const TRenderingEnvironment& environment)
{
    TRenderingSettings settings;
    const bool hardware = view == TViewKind::Game && !environment.SoftwareGlForced && !IsSoftwareRenderer(gl);
    settings.AcceleratedCompositing = hardware;
    settings.CanvasAcceleration = hardware;
    // WebGL drawn on the CPU runs games at a fraction of their 2D canvas
    // speed; not offering it lets the game's engine pick its canvas renderer.
    settings.WebGL = view == TViewKind::Page || hardware;
    // A forced compositing switch overrides either way, but it can only turn canvas acceleration
    // off. Software GL with Compositing=true gives compositing on and canvas acceleration off.
    if (environment.Compositing) {
        settings.AcceleratedCompositing = *environment.Compositing;
        settings.CanvasAcceleration = settings.CanvasAcceleration && *environment.Compositing;
    }
    return settings;
}
