"""Card scenes."""
from art import *  # noqa
