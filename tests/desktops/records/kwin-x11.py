"""KDE's KWin 5.27 on X11 with its Breeze title bars and its compositor, as
Debian 12's Plasma session runs it (kwin_x11 alone: plasmashell, the
panel and desktop, is not installed by the suite, which needs neither,
and was not tried). It does not list _NET_REQUEST_FRAME_EXTENTS, so the
first window learns its frame only once shown, and moves once. It maps a
new window's frame in the corner of the screen and moves it to the place
asked only afterwards (its compositor paints nothing meanwhile): a window
that reads its frame in between finds it in the corner. A click on the
main window while the About window blocks it leaves the keyboard on the
main window (no request to activate the About window reaches the root
afterwards, from this program or from the one before the record); Esc and
Enter reach the About window through the program's relay of them. It
draws Minimize on the About window, which no hint of a dialog that takes
the keyboard takes away."""
from kinds import X11WindowManager

PACKAGES = 'kwin-x11 kwin-style-breeze dbus-daemon'
COST = 70


class Desktop(X11WindowManager):
    command = ('dbus-run-session', '--', 'kwin_x11')
    frame_before_map = False
    frame_placed_after_map = True
    grants_activation = False
    # Larger title-bar buttons chosen, and kwin_x11 replaced to apply
    # them: the new one frames every window with a taller title bar.
    restart = ('replace', {'home/.config/breezerc': '[Windeco]\nButtonSize=ButtonLarge\n'})
    config = {'home/.config/kwinrc': '[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n'}
    differences = {
        'test_about_offers_only_move_and_close': 'it lets a modal dialog that takes the keyboard be minimised '
                                                 'whatever its Motif hints, and lists and draws Minimize on it; '
                                                 'the About window asks a minimise back and takes the keyboard again',
    }
