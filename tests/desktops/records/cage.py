"""cage, a kiosk: starts the program itself, gives its window the whole
screen and leaves the title bar to the program."""
from kinds import Cage

PACKAGES = 'cage'
COST = 20


class Desktop(Cage):
    title_bars = 'program'
    differences = {
        'test_keys_after_modal': 'the kiosk shows one window, the About window once it opens: the main window '
                                 'cannot be clicked meanwhile',
    }
