/*
 * Probes the machine's GL driver through EGL with an off-screen context, lists the kernel drivers
 * behind the DRM render nodes, reads the engine's rendering switches from the environment, and
 * turns a rendering choice into a web view's settings. ProbeGlRenderer opens a display, makes a
 * context current without any surface, reads the vendor and renderer strings, then releases the
 * context, display and thread state in reverse order. When a step fails, it returns the names read
 * so far, which are empty.
 */
#include "platform/gtk/WebKitRendering.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Set to anything but "0" (the engine's own reading of its switches).
bool Switched(const char* name)
{
    // An unset variable is off, and so is "0"; any other value, such as "1" or "yes", is on.
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "0") != 0;
}

std::string GlString(GLenum name)
{
    // glGetString gives null without a current context or on error; that becomes an empty name.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// The surfaceless display where the driver offers it (no window system
// needed, the device the engine draws with), else the default one.
EGLDisplay OpenDisplay()
{
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY)
            return display;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

} // namespace

TGlRenderer ProbeGlRenderer()
{
    TGlRenderer gl;
    if (!epoxy_has_egl())
        return gl;
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return gl;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = EGL_NO_CONTEXT;
    // A context is made only when ES binds and both extensions exist, because no config or surface
    // is ever chosen. Otherwise the names stay empty, but the display is still terminated below.
    if (eglBindAPI(EGL_OPENGL_ES_API) && epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") &&
        epoxy_has_egl_extension(display, "EGL_KHR_no_config_context"))
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context != EGL_NO_CONTEXT) {
        if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            gl.Vendor = GlString(GL_VENDOR);
            gl.Renderer = GlString(GL_RENDERER);
            // Unbinds the context before it is destroyed, so the thread holds nothing current.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, context);
    }
    eglTerminate(display);
    // Drops the per-thread EGL state left by eglBindAPI and eglMakeCurrent.
    eglReleaseThread();
    return gl;
}

std::vector<std::string> DrmDriverNames()
{
    std::vector<std::string> drivers;
    std::error_code error;
    // The error_code overload means a missing /sys/class/drm gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", error)) {
        // rfind at 0 is a prefix test: "renderD128" passes and "card0" is skipped.
        if (entry.path().filename().string().rfind("renderD", 0) != 0)
            continue;
        // The link's last component is the driver's name, so a link ending in .../drivers/amdgpu
        // gives "amdgpu". A link that cannot be read skips that node.
        const auto driver = std::filesystem::read_symlink(entry.path() / "device" / "driver", error);
        if (!error)
            drivers.push_back(driver.filename().string());
    }
    // The nvidia control device adds "nvidia" even when no render node named it, so "nvidia" can
    // appear twice.
    if (std::filesystem::exists("/dev/nvidiactl", error))
        drivers.push_back("nvidia");
    return drivers;
}

TRenderingEnvironment ReadRenderingEnvironment()
{
    TRenderingEnvironment environment;
    if (Switched("WEBKIT_FORCE_COMPOSITING_MODE"))
        environment.Compositing = true;
    // Disable is checked after force, so when both are set, compositing ends up off; with neither
    // set, the default value stays.
    if (Switched("WEBKIT_DISABLE_COMPOSITING_MODE"))
        environment.Compositing = false;
    environment.SoftwareGlForced = Switched("LIBGL_ALWAYS_SOFTWARE");
    return environment;
}

void ApplyRendering(WebKitSettings* settings, const TRenderingSettings& rendering)
{
    // Only the ALWAYS and NEVER policies are used, never the on-demand one.
    webkit_settings_set_hardware_acceleration_policy(settings, rendering.AcceleratedCompositing
                                                                   ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_webgl(settings, rendering.WebGL);
    webkit_settings_set_enable_2d_canvas_acceleration(settings, rendering.CanvasAcceleration);
}
