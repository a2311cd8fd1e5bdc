#include "waylanddecoration.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace runtime {

namespace {

constexpr char kDecorationManager[] = "zxdg_decoration_manager_v1";

bool OffersDecorationManager()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display)
        return false;
    // The compositor's list of globals, read on a queue of its own so that
    // none of the events of Qt's queue are handled here.
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *own = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(own), queue);
    wl_registry *registry = wl_display_get_registry(own);
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, kDecorationManager) == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(own);
    wl_event_queue_destroy(queue);
    return offered;
}

} // namespace

bool CompositorDrawsTitleBars()
{
    static const bool drawn = OffersDecorationManager();
    return drawn;
}

} // namespace runtime
