from harrier._core import *
from harrier._core import __version__ as __version__
