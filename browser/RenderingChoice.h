// How a web view draws, chosen per window from what the machine's GL reports.
// The login page and the announcements are set up for the fastest start and
// the least memory; the game page for the fastest game on the machine at hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class TViewKind {
    Page, // login page, announcements: drawn in software, no compositing
    Game, // the game frame: what makes games fastest here
};

// The GL of the machine, as its driver names itself (GL_VENDOR, GL_RENDERER).
// Both empty when no GL context could be made.
struct TGlRenderer {
    std::string Vendor;
    std::string Renderer;
};

// The engine switches the user set in the environment; nothing = not set.
struct TRenderingEnvironment {
    std::optional<bool> Compositing; // forced on or off by the user
    bool SoftwareGlForced = false;   // the GL driver is told to draw in software
};

struct TRenderingSettings {
    bool AcceleratedCompositing = false;
    bool WebGL = true;
    bool CanvasAcceleration = false; // 2D canvas drawn by the GPU

    bool operator==(const TRenderingSettings&) const = default;
};

// Whether any of the machine's kernel display drivers (DRM driver names:
// "i915", "amdgpu", "nvidia-drm", "vkms"...) draws in hardware. Cheap enough
// for the start, before the toolkit loads any GL: without such a driver the
// program keeps GL out of its own process.
bool MayHaveHardwareGl(const std::vector<std::string>& drmDrivers);

// True when the renderer draws on the CPU (llvmpipe, softpipe, SwiftShader,
// Microsoft's basic renderer...) or there is no GL at all.
bool IsSoftwareRenderer(const TGlRenderer& gl);

// With hardware GL the game view composites on the GPU and offers WebGL; with
// software GL only it offers no WebGL (game engines then take their 2D canvas,
// as they do in a browser without a GPU) and draws without compositing, the
// fastest way for a canvas on the CPU. Pages other than the game stay in
// software whatever the machine has. A switch the user set wins.
TRenderingSettings ChooseRendering(TViewKind view, const TGlRenderer& gl, const TRenderingEnvironment& environment);
