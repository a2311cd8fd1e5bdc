"""No window manager: a session bus and the accessibility bus, and the
program as a screen reader (Orca) reads it over AT-SPI, and as Orca
itself says it."""
from kinds import ScreenReader

PACKAGES = 'at-spi2-core python3-pyatspi dbus-daemon orca'
COST = 20


class Desktop(ScreenReader):
    pass
