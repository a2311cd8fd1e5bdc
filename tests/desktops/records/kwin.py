"""KDE's KWin 5.27 told to draw no title bars (NoPlugin): it leaves them to
the windows, which draw their own."""
from kinds import KWin

PACKAGES = 'kwin-wayland dbus-daemon'
COST = 40


class Desktop(KWin):
    title_bars = 'program'
    config = {'home/.config/kwinrc': '[org.kde.kdecoration2]\nNoPlugin=true\n'}
