"""The drawings of 猜數字, one module per picture family; tools/make_pictures.py writes them."""


class PictureError(Exception):
    """A picture cannot be made as the game needs it: a list of pictures that
    cannot be read, a drawing that is missing, a file that breaks its layout,
    a font that is not installed."""
