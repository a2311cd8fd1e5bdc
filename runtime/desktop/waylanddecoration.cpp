#include "waylanddecoration.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <cstring>

namespace runtime {

namespace {

// Round trips the probe waits for the compositor's first configure: it
// comes in the first; the bound is for a compositor that never sends it.
constexpr int kRounds = 4;

// The global through which KDE's compositor lets a window choose the
// colours of the title bar it draws: offered by KWin alone, whose title
// bars show Minimize and Close on every window that can be moved.
constexpr char kKdeTitleBarColours[] = "org_kde_kwin_server_decoration_palette_manager";

// What the compositor offers and what it answers, on a queue of the
// probe's own, so that none of the events of Qt's queue are handled here.
struct Probe
{
    wl_compositor *compositor = nullptr;
    xdg_wm_base *shell = nullptr;
    zxdg_decoration_manager_v1 *decorations = nullptr;
    bool configured = false;
    uint32_t mode = 0;
    bool kdeTitleBars = false;
};

struct Decorations
{
    bool drawn = false;
    bool everyButton = false;
    bool kwin = false;
};

const wl_registry_listener kRegistry = {
    [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
        auto *probe = static_cast<Probe *>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0)
            probe->compositor =
                static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
        else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
            probe->shell = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0)
            probe->decorations = static_cast<zxdg_decoration_manager_v1 *>(
                wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
        else if (std::strcmp(interface, kKdeTitleBarColours) == 0)
            probe->kdeTitleBars = true;
    },
    [](void *, wl_registry *, uint32_t) {},
};

const xdg_wm_base_listener kShell = {
    [](void *, xdg_wm_base *shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

const xdg_surface_listener kSurface = {
    [](void *data, xdg_surface *, uint32_t) { static_cast<Probe *>(data)->configured = true; },
};

const xdg_toplevel_listener kToplevel = {
    [](void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {},
    [](void *, xdg_toplevel *) {},
};

const zxdg_toplevel_decoration_v1_listener kDecoration = {
    [](void *data, zxdg_toplevel_decoration_v1 *, uint32_t mode) { static_cast<Probe *>(data)->mode = mode; },
};

Decorations DecoratedByCompositor()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return {};
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display)
        return {};
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *own = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(own), queue);
    wl_registry *registry = wl_display_get_registry(own);
    Probe probe;
    wl_registry_add_listener(registry, &kRegistry, &probe);
    wl_display_roundtrip_queue(display, queue);

    if (probe.compositor && probe.shell && probe.decorations) {
        xdg_wm_base_add_listener(probe.shell, &kShell, &probe);
        // A toplevel that is configured but never given a picture, so it
        // never shows; its decoration asks as Qt's do, leaving the choice
        // to the compositor.
        wl_surface *surface = wl_compositor_create_surface(probe.compositor);
        xdg_surface *shellSurface = xdg_wm_base_get_xdg_surface(probe.shell, surface);
        xdg_surface_add_listener(shellSurface, &kSurface, &probe);
        xdg_toplevel *toplevel = xdg_surface_get_toplevel(shellSurface);
        xdg_toplevel_add_listener(toplevel, &kToplevel, &probe);
        zxdg_toplevel_decoration_v1 *decoration =
            zxdg_decoration_manager_v1_get_toplevel_decoration(probe.decorations, toplevel);
        zxdg_toplevel_decoration_v1_add_listener(decoration, &kDecoration, &probe);
        zxdg_toplevel_decoration_v1_unset_mode(decoration);
        wl_surface_commit(surface);
        // The decoration's answer comes before the configure that ends it,
        // which a compositor sends in answer to the first commit.
        for (int round = 0; round < kRounds && !probe.configured; ++round)
            if (wl_display_roundtrip_queue(display, queue) < 0)
                break;
        zxdg_toplevel_decoration_v1_destroy(decoration);
        xdg_toplevel_destroy(toplevel);
        xdg_surface_destroy(shellSurface);
        wl_surface_destroy(surface);
    }
    if (probe.decorations)
        zxdg_decoration_manager_v1_destroy(probe.decorations);
    if (probe.shell)
        xdg_wm_base_destroy(probe.shell);
    if (probe.compositor)
        wl_compositor_destroy(probe.compositor);
    wl_registry_destroy(registry);
    wl_display_roundtrip_queue(display, queue);
    wl_proxy_wrapper_destroy(own);
    wl_event_queue_destroy(queue);
    const bool drawn = probe.mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
    return {drawn, drawn && probe.kdeTitleBars, probe.kdeTitleBars};
}

const Decorations &CompositorDecorations()
{
    static const Decorations decorations = DecoratedByCompositor();
    return decorations;
}

} // namespace

bool CompositorDrawsTitleBars()
{
    return CompositorDecorations().drawn;
}

bool CompositorTitleBarsShowEveryButton()
{
    return CompositorDecorations().everyButton;
}

bool CompositorPlacesOwnedWindowsOverOwner()
{
    return CompositorDecorations().kwin;
}

} // namespace runtime
