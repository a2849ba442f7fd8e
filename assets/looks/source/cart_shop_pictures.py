"""The cart shop's page dots and the tutorial picture of the cart shop.

    shop.pages-N.svg     the dots under the cart's picture, dot N lit (the shop turns its dots
                         clip to the page shown, 1 to 3)
    tutorial.art-11.svg  the caption "在餐车商店里，可以花金币升级餐车或者购买新的餐车。": the shop
                         window as the game lays it out on cart 1's page, over the park, with a
                         finger on 升级

The picture copies the shop's own looks (assets/looks/shop.*.svg, btn.close.svg) and places them
where the shop puts its clips; the carts come from carts.py and the lettering, which the looks
cannot hold as text, from scripts/glyph_paths.py. Run with a Python that has fontTools:

    python3 cart_shop_pictures.py      writes the files into assets/looks/
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LOOKS = os.path.join(HERE, '..')
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'scripts'))

from carts import cart, cart_at  # noqa: E402
from art import G, n, rect, circle, path, tree  # noqa: E402
import glyph_paths  # noqa: E402

INK = '#4a3848'      # the desktop's text colour
DOT = '#f0c08e'      # the panel's edge colour
DOT_LIT = '#e9a15f'

# The shop's window and its parts, as cart_shop.cpp lays them out (window 560x700).
KW = 560
NAME = (KW / 2 - 130, 14, 260, 50)
PICTURE = (KW / 2 - 150, 60)
DOTS = (KW / 2 - 60, 280, 120, 20)
PAGE_Y = 300
LEVEL = (KW / 2 - 100, PAGE_Y + 10, 200, 40)
PRICE = (KW / 2 - 100 + 5, PAGE_Y + 60, 110, 40)   # the number, centred in its field
UNIT_X = PRICE[0] + 110                            # the 金币 label after it
LEVUP = (KW / 2 - 100, PAGE_Y + 100)
SET = (KW / 2 - 100, PAGE_Y + 190)
CLOSE = (KW / 2 - 100, PAGE_Y + 290)
LEFT = (10, 700 / 2 - 40)
RIGHT = (KW - 70, 700 / 2 - 40)


def dots(lit):
    """The three page dots in their 120x20 box, dot `lit` (1..3) lit."""
    out = []
    for i in (1, 2, 3):
        x = 30 * i
        if i == lit:
            out.append(circle(x, 10, 7.5, DOT_LIT) + circle(x - 2, 7.6, 2.4, '#ffffff', opacity=0.7))
        else:
            out.append(circle(x, 10, 5.5, DOT, opacity=0.45))
    return ''.join(out)


def look(name):
    """The inside of a shipped look's <svg> element."""
    with open(os.path.join(LOOKS, name + '.svg'), encoding='utf-8') as f:
        s = f.read()
    return re.sub(r'^<svg[^>]*>|</svg>\s*$', '', s.strip())


def place(body, x, y, opacity=None):
    return G(body, transform=f'translate({n(x)} {n(y)})', opacity=opacity)


_font = None


def letters(text, size, cx, cy, fill, anchor='middle'):
    """`text` as outlines, centred on (cx, cy) or, with anchor 'start', starting at cx."""
    global _font
    if _font is None:
        _font = glyph_paths.open_font(glyph_paths.FONTS['regular'], glyph_paths.SC_INDEX)
    # CJK glyphs sit about 0.38 em above the baseline at their middle.
    base = cy + 0.38 * size
    ds = glyph_paths.glyph_paths(_font, text, size, cx, base, anchor)
    return path(' '.join(d for _, d, _ in ds), fill=fill)


def button(look_name, x, y, caption, opacity=None):
    return G(place(look(look_name), x, y), letters(caption, 30, x + 100, y + 38, '#ffffff'), opacity=opacity)


def coin(x, y, s):
    return G(circle(30, 30, 26, '#f5c84c', stroke='#d9a526', stroke_width=3.9),
             circle(30, 30, 16.1, 'none', stroke='#fbe39a', stroke_width=3.1),
             transform=f'translate({n(x)} {n(y)}) scale({n(s)})')


HAND = ('M0 0 Q-5 0 -5 6 L-5 30 Q-11 26 -15 30 Q-19 35 -12 42 L0 58 Q6 64 16 64 L30 64 Q42 64 42 50 '
        'L42 34 Q42 28 36 28 Q33 28 31 30 Q30 24 24 24 Q20 24 18 27 Q16 22 11 22 Q8 22 5 24 L5 6 Q5 0 0 0 Z')


def finger(x, y):
    return G(path(HAND, fill='#8a6f7f', opacity=0.25, transform='translate(3 4)'),
             path(HAND, fill='#ffffff', stroke='#8a6f7f', stroke_width=3, stroke_linejoin='round'),
             path('M18 27 L18 38 M31 30 L31 40', stroke='#cdb8c4', stroke_width=2.2, stroke_linecap='round'),
             transform=f'translate({n(x)} {n(y)}) rotate(-10) scale(1.3)')


# The park's walk, a band curving gently down towards both sides.
WALK = ('M-40 560 ' + ' '.join(f'L{x} {round(530 + 30 * ((x - 320) / 360) ** 2, 1)}' for x in range(-10, 681, 30)) +
        ' L680 780 ' + ' '.join(f'L{x} {round(750 + 30 * ((x - 320) / 360) ** 2, 1)}' for x in range(650, -41, -30)) +
        ' Z')


def park():
    """The park behind the window, in stage units (stage x -40..680, y 190..910 is shown)."""
    return ''.join([
        rect(-40, 190, 720, 140, 'url(#sky)'),
        rect(-40, 330, 720, 580, '#c9eab8'),
        tree(44, 348, 1.2), tree(596, 342, 1.3), tree(140, 282, 0.8),
        path(WALK, fill='#f3e2c2'),
        cart_at(1, 1, 320, 370),
    ])


def shop_picture():
    px, py = 40, 200  # the window, lowered a little from the game's (40, 130) to fit the frame
    p = lambda x, y: (px + x, py + y)  # noqa: E731
    parts = [park(), place(look('shop.panel'), px, py)]
    nx, ny = p(NAME[0], NAME[1])
    parts.append(place(look('shop.title'), nx, ny))
    parts.append(letters('面包餐车', 28, nx + NAME[2] / 2, ny + NAME[3] / 2 + 1, INK))
    parts.append(place(cart(1, 1), *p(*PICTURE)))
    parts.append(place(dots(1), *p(DOTS[0], DOTS[1])))
    for (x, y), look_name, arrow in ((LEFT, 'shop.left', 'M18 40 L36 28 L36 52 Z'),
                                     (RIGHT, 'shop.right', 'M42 40 L24 28 L24 52 Z')):
        ax, ay = p(x, y)
        parts.append(place(look(look_name) + path(arrow, fill='#ffffff'), ax, ay))
    lx, ly = p(LEVEL[0], LEVEL[1])
    parts.append(place(look('shop.level'), lx, ly))
    parts.append(letters('等级1', 26, lx + LEVEL[2] / 2, ly + LEVEL[3] / 2, INK))
    fx, fy = p(PRICE[0], PRICE[1])
    parts.append(letters('2000', 26, fx + PRICE[2] / 2, fy + PRICE[3] / 2, INK))
    parts.append(letters('金币', 26, px + UNIT_X + 1, fy + PRICE[3] / 2, INK, anchor='start'))
    parts.append(button('shop.levupBtn', *p(*LEVUP), '升级'))
    # cart 1 is the cart in use: its 使用 button reads 使用中 and is greyed, as in the shop
    parts.append(button('shop.set', *p(*SET), '使用中', opacity=0.3))
    parts.append(button('btn.close', *p(*CLOSE), '关闭'))
    ux, uy = p(*LEVUP)
    parts.append(coin(ux + 240, uy, 0.6667) + coin(ux + 274, uy + 34, 0.5333))
    parts.append(path('M510 588 Q512.4 597.6 522 600 Q512.4 602.4 510 612 Q507.6 602.4 498 600 '
                      'Q507.6 597.6 510 588 Z', fill='#fff1a8', transform=f'translate(0 {n(uy - 600)})'))
    parts.append(finger(ux + 120, uy + 50))
    scene = G(''.join(parts), transform='translate(28 28) scale(0.7) translate(40 -190)')
    frame_mask = path('M30 6 L530 6 Q554 6 554 30 L554 530 Q554 554 530 554 L30 554 Q6 554 6 530 L6 30 '
                      'Q6 6 30 6 Z M50 28 Q28 28 28 50 L28 510 Q28 532 50 532 L510 532 Q532 532 532 510 '
                      'L532 50 Q532 28 510 28 Z', fill='#fffdfb', fill_rule='evenodd')
    defs = ('<defs><linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" '
            'stop-color="#bfe3fb"/><stop offset="1" stop-color="#f4fbff"/></linearGradient></defs>')
    body = ''.join([
        defs,
        rect(4, 4, 552, 552, '#fffdfb', rx=30, stroke='#bfe0f5', stroke_width=4),
        scene,
        frame_mask,
        rect(28, 28, 504, 504, 'none', rx=22, stroke='#e8d6de', stroke_width=3),
        rect(4, 4, 552, 552, 'none', rx=30, stroke='#bfe0f5', stroke_width=4),
    ])
    return body


def svg(body, w, h):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>'


def write_all(out_dir):
    files = {f'shop.pages-{i}.svg': svg(dots(i), 120, 20) for i in (1, 2, 3)}
    files['tutorial.art-11.svg'] = svg(shop_picture(), 560, 560)
    for name, text in files.items():
        with open(os.path.join(out_dir, name), 'w', encoding='utf-8') as f:
            f.write(text + '\n')
    return sorted(files)


if __name__ == '__main__':
    for name in write_all(LOOKS):
        print(name)
