"""Number formatting shared by the pictures written as SVG."""


def num(v):
    """v with at most two decimals and no trailing zeros: 1.5, 2, 0.25."""
    return ("%.2f" % v).rstrip("0").rstrip(".")
