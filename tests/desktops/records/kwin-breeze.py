"""KDE's KWin 5.27 with its Breeze title bars, as KDE users have them: they
show Minimize and Close on every window that can be moved, whatever the
window asks, so the program draws its own title bars there."""
from kinds import KWin

PACKAGES = 'kwin-wayland kwin-style-breeze dbus-daemon fonts-noto-core'
COST = 40


class Desktop(KWin):
    title_bars = 'program'
    # The program's bar there takes KDE's look: with no kdeglobals, KDE's
    # light grey whether the window has the keyboard or not, as tall as
    # the title's line in KDE's font (Noto Sans 10) and 11 pixels above
    # and below. The font is installed with the desktop, as Plasma has it:
    # where fontconfig gives another for it, the bar is as tall as that
    # one's line, and the height would depend on the machine's other fonts.
    own_bar = {'height': 40, 'active': (239, 240, 241), 'tolerance': 0}
    own_bar_like_desktops = True
    config = {'home/.config/kwinrc': '[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n'}
