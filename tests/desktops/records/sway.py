"""sway 1.7, natively: tiling, floats the fixed-size windows; draws title
bars without buttons; keeps the keyboard where the user clicks."""
from kinds import Sway

PACKAGES = 'sway python3-i3ipc'
COST = 40


class Desktop(Sway):
    keyboard_after_click = 'main'
