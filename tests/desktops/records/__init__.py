"""The desktops the suite runs Velmora under: one record a desktop, a file
of this folder named after it (the name --desktop and CTest's desktop_<name>
use). A record names its Debian packages (PACKAGES, read by
scripts/setup.sh), how long its tests take (COST, read by
tests/CMakeLists.txt) and, as the class Desktop, its kind with what the
kind leaves to it: kinds.Desktop lists what a record may say. Adding a
desktop is adding a record; nothing else names one."""
import importlib
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def load():
    desktops = {}
    for file in sorted(os.listdir(HERE)):
        if not file.endswith('.py') or file.startswith('_'):
            continue
        name = file[:-3]
        # A record's name may hold a hyphen (kwin-breeze): imported by its
        # file name, not by an import statement.
        module = importlib.import_module(__name__ + '.' + name)
        record = module.Desktop
        record.name = name
        record.packages = module.PACKAGES.split()
        desktops[name] = record
    return desktops


DESKTOPS = load()
