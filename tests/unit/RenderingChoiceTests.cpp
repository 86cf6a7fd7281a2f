// The rendering choice per window: renderer names in, view settings out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/RenderingChoice.h"

namespace {

// Renderer strings as a GL driver reports them. Each pair is vendor first, then renderer.
const TGlRenderer Llvmpipe{"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)"};
const TGlRenderer Intel{"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
const TGlRenderer Radeon{"AMD", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"};
const TGlRenderer Nvidia{"NVIDIA Corporation", "NVIDIA GeForce GTX 1650/PCIe/SSE2"};
// An empty renderer counts as software, as the case with an empty string shows, so a machine
// without GL gets the software settings.
const TGlRenderer NoGl{};

TEST(RenderingChoice, TellsSoftwareRenderersFromHardwareOnes)
{
    struct TCase {
        const char* Renderer;
        bool Software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Microsoft Basic Render Driver", true},
        {"GDI Generic", true},
        {"", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false}, // LLVM alone is no sign
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
        {"virgl (Intel(R) UHD Graphics 620)", false},
        {"Apple M1", false},
    };
    // The vendor is left empty, so the renderer string alone decides.
    for (const TCase& c : cases)
        EXPECT_EQ(IsSoftwareRenderer(TGlRenderer{"", c.Renderer}), c.Software) << c.Renderer;
}

TEST(RenderingChoice, ExpectsHardwareGlOnlyFromADriverOfARealGpu)
{
    struct TCase {
        std::vector<std::string> Drivers;
        bool Hardware;
    } cases[] = {
        {{}, false},
        {{"vkms"}, false},
        {{"simpledrm", "vgem"}, false},
        {{"qxl"}, false},
        {{"bochs-drm"}, false},
        {{""}, false},
        {{"i915"}, true},
        {{"amdgpu"}, true},
        {{"nvidia-drm"}, true},
        {{"virtio_gpu"}, true}, // virgl draws on the host's GPU
        {{"simpledrm", "nouveau"}, true},
    };
    for (const TCase& c : cases) {
        // The driver names are joined only to label a failing case.
        std::string names;
        for (const std::string& d : c.Drivers)
            names += d + " ";
        EXPECT_EQ(MayHaveHardwareGl(c.Drivers), c.Hardware) << names;
    }
}

TEST(RenderingChoice, GameViewTakesTheGpuWhenThereIsOne)
{
    // The three flags are compositing, WebGL and canvas on the GPU, in the order the environment
    // test below describes them.
    const TRenderingSettings gpu{true, true, true};
    for (const TGlRenderer& gl : {Intel, Radeon, Nvidia})
        EXPECT_EQ(ChooseRendering(TViewKind::Game, gl, {}), gpu) << gl.Renderer;
}

TEST(RenderingChoice, GameViewWithSoftwareGlOffersNoWebGlAndDrawsWithoutCompositing)
{
    // With a software renderer or no GL at all, the game view turns off all three.
    const TRenderingSettings software{false, false, false};
    EXPECT_EQ(ChooseRendering(TViewKind::Game, Llvmpipe, {}), software);
    EXPECT_EQ(ChooseRendering(TViewKind::Game, NoGl, {}), software);
}

TEST(RenderingChoice, OtherPagesStayInSoftwareWhateverTheMachineHas)
{
    // Pages other than the game ignore the GL: no compositing, WebGL on, canvas on the CPU.
    const TRenderingSettings page{false, true, false};
    for (const TGlRenderer& gl : {Llvmpipe, Intel, Nvidia, NoGl})
        EXPECT_EQ(ChooseRendering(TViewKind::Page, gl, {}), page) << gl.Renderer;
}

TEST(RenderingChoice, WhatTheUserSetInTheEnvironmentWins)
{
    // A compositing setting from the environment overrides the choice for either view. Turning it
    // off on a GPU also takes the canvas off the GPU.
    TRenderingEnvironment noCompositing;
    noCompositing.Compositing = false;
    // The GPU still draws WebGL, but nothing is composited and the canvas stays on the CPU.
    EXPECT_EQ(ChooseRendering(TViewKind::Game, Intel, noCompositing), (TRenderingSettings{false, true, false}));

    TRenderingEnvironment compositing;
    compositing.Compositing = true;
    // Forcing compositing on a software renderer composites the game view but still gives it no
    // WebGL or GPU canvas.
    EXPECT_EQ(ChooseRendering(TViewKind::Game, Llvmpipe, compositing), (TRenderingSettings{true, false, false}));
    EXPECT_EQ(ChooseRendering(TViewKind::Page, Llvmpipe, compositing), (TRenderingSettings{true, true, false}));

    TRenderingEnvironment softwareGl;
    softwareGl.SoftwareGlForced = true;
    // Forcing software GL makes even an NVIDIA GPU get the same settings as llvmpipe.
    EXPECT_EQ(ChooseRendering(TViewKind::Game, Nvidia, softwareGl), (TRenderingSettings{false, false, false}));
}

} // namespace
