"""A contact sheet of every picture, for looking at (never committed).

Each mascot picture appears three times: the 80x80 file blown up to 160 the
way a 200 % screen would show it without the large file, the 160x160 file,
and the 80x80 file at its own size.  Below: the window icon at 4x and actual
size, the desktop icons at their own sizes on light and dark ground, and a
preview of the logo.
"""

import io

from PIL import Image, ImageDraw, ImageFont

from pictures import icon, logo, mascot

PAD = 16
LABEL_H = 22
GROUND = (236, 236, 232)


def _font():
    try:
        return ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14)
    except OSError:
        return ImageFont.load_default()


def _decode(data):
    return Image.open(io.BytesIO(data))


def contact_sheet(files, path):
    small, big = mascot.SIZE, mascot.SIZE * 2
    names = list(mascot.DRAWINGS)
    cols = 3
    cell_w = big * 2 + small + 3 * PAD
    rows = (len(names) + cols - 1) // cols
    icon_sizes = icon.desktop_sizes()
    icons_h = 2 * (max(icon_sizes) + 20) + 40
    width = PAD + cols * cell_w
    height = PAD + rows * (big + LABEL_H + PAD) + icons_h
    sheet = Image.new("RGB", (width, height), GROUND)
    d = ImageDraw.Draw(sheet)
    font = _font()

    for i, name in enumerate(names):
        x = PAD + (i % cols) * cell_w
        y = PAD + (i // cols) * (big + LABEL_H + PAD)
        one = _decode(files[mascot.file_name(name, 1)]).convert("RGB")
        two = _decode(files[mascot.file_name(name, 2)]).convert("RGB")
        sheet.paste(one.resize((big, big), Image.Resampling.NEAREST), (x, y))
        sheet.paste(two, (x + big + PAD // 2, y))
        sheet.paste(one, (x + 2 * big + PAD, y))
        d.text((x, y + big + 3), "%s: 1x blown up, @2x, 1x" % name, fill=(0, 0, 0), font=font)

    y = PAD + rows * (big + LABEL_H + PAD)
    x = PAD
    for px in (32, 16):
        ico = icon.icon_preview(px)
        zoomed = ico.resize((px * 4, px * 4), Image.Resampling.NEAREST)
        for bg in ((255, 255, 255), (60, 90, 140)):
            tile = Image.new("RGB", (px * 4 + 8, px * 4 + 8), bg)
            tile.paste(zoomed, (4, 4), zoomed)
            sheet.paste(tile, (x, y))
            real = Image.new("RGB", (px + 8, px + 8), bg)
            real.paste(ico, (4, 4), ico)
            sheet.paste(real, (x, y + px * 4 + 12))
            x += px * 4 + 16
        d.text((x - 2 * (px * 4 + 16), y + px * 4 + px + 24), "stare1.ico %dx%d" % (px, px),
               fill=(0, 0, 0), font=font)

    x += PAD
    top = y
    for bg in ((255, 255, 255), (60, 90, 140)):
        ix = x
        for px in icon_sizes:
            im = _decode(files["icons/icon-%d.png" % px]).convert("RGBA")
            tile = Image.new("RGB", (px + 8, px + 8), bg)
            tile.paste(im, (4, 4), im)
            sheet.paste(tile, (ix, top))
            ix += px + 12
        top += max(icon_sizes) + 12
    d.text((x, top), "desktop icons %s" % ", ".join(map(str, icon_sizes)),
           fill=(0, 0, 0), font=font)

    lx = PAD
    ly = y + 32 * 4 + 32 + 48
    preview = logo.logo_preview(2)
    sheet.paste(preview, (lx, ly))
    d.text((lx, ly + preview.height + 4), "logo.svg (preview, 2x)", fill=(0, 0, 0), font=font)
    sheet = sheet.crop((0, 0, width, max(ly + preview.height + 24, top + 24)))
    sheet.save(path)
