"""KDE's KWin 5.27 with its Breeze title bars, as KDE users have them: they
show Minimize and Close on every window that can be moved, whatever the
window asks, so the program draws its own title bars there."""
from kinds import KWin

PACKAGES = 'kwin-wayland kwin-style-breeze dbus-daemon'
COST = 40


class Desktop(KWin):
    title_bars = 'program'
    config = {'home/.config/kwinrc': '[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n'}
