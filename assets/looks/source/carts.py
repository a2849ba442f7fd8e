"""The heroine's three carts, drawn once and used everywhere a cart is seen: the park, the cart
shop, the scene pictures, the tutorial pictures and the cards.

Every cart is the same stall: a striped, scalloped awning on two poles, a sign on top with what
it sells, a counter with the goods on it, a cream body with a blue panel and a heart, two wheels.
The carts differ by the awning's colour and their goods: cart 1 sells bread (pink), cart 2
crepes (lilac), cart 3 taiyaki (yellow). A higher level adds pennants, then string lights and a
menu board; the stars under the sign count the level.

    cart(n, level)            the cart in its 300x220 box (floor line y 200, middle x 150)
    cart_at(n, level, x, y, s) the same, its floor middle put at (x, y), scaled by s
    python3 carts.py          writes park.cartN*.svg and shop.cartN*.svg into assets/looks/
"""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'cards', 'source'))

from art import G, n, rect, circle, ellipse, path, star5, heart  # noqa: E402

OUTLINE = '#b98b9b'
BODY = '#fff7ef'
COUNTER = '#fff3e0'
PANEL = '#d8eef9'
PANEL_EDGE = '#a9c7d8'
WHEEL = '#8a6f7f'
HUB = '#e4d3dd'
POLE = '#e8d6cc'

# awning colour, its darker edge, what the cart sells
CARTS = {
    1: dict(awning='#f29bb8', deep='#e27fa0', goods='bread'),
    2: dict(awning='#b9a6e8', deep='#9d88d6', goods='crepe'),
    3: dict(awning='#f6cf6a', deep='#e6b84a', goods='taiyaki'),
}


def loaf(x, y, s=1.0):
    """A round bread loaf standing on (x, y)."""
    return G(ellipse(0, -9, 15, 10, '#e3a65c'), ellipse(-2, -12, 10, 5, '#f0c27e', opacity=0.8),
             path('M-8 -14 L-4 -6 M0 -16 L4 -7 M8 -14 L11 -7', stroke='#c9853e', stroke_width=2,
                  stroke_linecap='round'),
             transform=f'translate({n(x)} {n(y)}) scale({n(s)})')


def croissant(x, y, s=1.0):
    return G(path('M-16 0 Q-12 -14 0 -15 Q12 -14 16 0 Q8 -5 0 -5 Q-8 -5 -16 0 Z', fill='#eab36a'),
             path('M-6 -14 L-4 -5 M6 -14 L4 -5', stroke='#c9853e', stroke_width=1.8, stroke_linecap='round'),
             transform=f'translate({n(x)} {n(y)}) scale({n(s)})')


def crepe(x, y, s=1.0, fruit='#ef6f7f'):
    """A crepe cone in its paper, point down at (x, y)."""
    return G(path('M-10 -26 Q0 -34 10 -26 L0 0 Z', fill='#f6dca4'),
             circle(-4, -29, 6, '#fffaf0'), circle(4, -30, 6, '#fffaf0'), circle(0, -34, 5, '#fffaf0'),
             circle(1, -36, 3.4, fruit),
             path('M-10 -22 L10 -22 L2 -4 L-2 -4 Z', fill='#ffffff'),
             path('M-6 -16 L6 -16', stroke='#f7c6d9', stroke_width=2, stroke_linecap='round'),
             transform=f'translate({n(x)} {n(y)}) scale({n(s)})')


def taiyaki(x, y, s=1.0, flip=False):
    """A fish-shaped cake lying with its belly on (x, y)."""
    body = G(path('M-16 -8 Q-10 -18 4 -16 Q12 -14 14 -8 L22 -15 Q24 -7 22 0 L14 -6 Q10 1 0 1 Q-14 1 -16 -8 Z',
                  fill='#e8a94e'),
             path('M-12 -9 Q-6 -14 4 -13 Q10 -12 11 -8', stroke='#f6cf85', stroke_width=2, stroke_linecap='round'),
             circle(-9, -9, 1.8, '#7a4a2a'),
             path('M-2 -8 q3 3 6 0 M4 -7 q3 3 6 0', stroke='#c9853e', stroke_width=1.4, stroke_linecap='round'),
             transform='scale(-1 1)' if flip else None)
    return G(body, transform=f'translate({n(x)} {n(y)}) scale({n(s)})')


def goods_icon(kind, s=1.0):
    """What a cart sells, drawn small round (0, 0) for its sign."""
    if kind == 'bread':
        return G(loaf(0, 8, 0.85 * s))
    if kind == 'crepe':
        return G(crepe(0, 15, 0.78 * s))
    return G(taiyaki(0, 6, 0.8 * s))


def goods_row(kind):
    """The goods shown on the counter (counter top at y 124)."""
    if kind == 'bread':
        return (loaf(92, 124, 0.9) + croissant(124, 124, 0.8) + loaf(178, 124, 0.9) + croissant(208, 124, 0.8))
    if kind == 'crepe':
        # a little stand with three crepes
        stand = rect(84, 114, 52, 10, '#f3e2c2', rx=3) + rect(164, 114, 52, 10, '#f3e2c2', rx=3)
        return stand + crepe(96, 116, 0.75) + crepe(124, 116, 0.75, '#8fcf9a') + crepe(178, 116, 0.75, '#f6cf6a') + \
            crepe(204, 116, 0.75)
    return (rect(84, 118, 132, 6, '#c9c3cc', rx=3) + taiyaki(104, 120, 0.85) + taiyaki(150, 120, 0.85, True) +
            taiyaki(196, 120, 0.85))


def cart_back(c, level, L=14, R=286, top=38, edge=84, pole_bottom=130, sign=True):
    """Poles, awning and sign: what stands behind whoever is at the counter. The awning spans
    L..R at its scalloped edge `edge` and rises to `top`; the park's cart is the default."""
    col, deep = CARTS[c]['awning'], CARTS[c]['deep']
    u = (R - L) / 272.0
    inset = 24 * u
    out = []
    for px in (L + 23 * u, R - 29 * u):
        out.append(rect(px, edge - 10 * u, 6 * u, pole_bottom - edge + 10 * u, POLE, rx=3 * u))
    if sign:
        cx = (L + R) / 2
        out.append(rect(cx - 44 * u, top - 34 * u, 88 * u, 34 * u, '#ffffff', rx=10 * u, stroke=col,
                        stroke_width=3 * u))
        out.append(G(goods_icon(CARTS[c]['goods']), transform=f'translate({n(cx)} {n(top - 19 * u)}) scale({n(u)})'))
        for i in range(level):
            out.append(star5(cx + (i - (level - 1) / 2) * 12 * u, top - 3 * u, 4.2 * u, '#f5c84a'))
    if level >= 2:
        # a pennant on each top corner of the awning
        for x, d in ((L + 32 * u, 1), (R - 32 * u, -1)):
            out.append(rect(x - 1.2 * u, top - 26 * u, 2.4 * u, 28 * u, OUTLINE, rx=u) +
                       path(f'M{n(x)} {n(top - 25 * u)} L{n(x + 18 * u * d)} {n(top - 20 * u)} L{n(x)} {n(top - 14 * u)} Z',
                            fill=deep, stroke=OUTLINE, stroke_width=1.2 * u, stroke_linejoin='round'))
    # awning: a trapezoid in the cart's colour, four white stripes, scalloped edge
    out.append(path(f'M{n(L)} {n(edge)} L{n(R)} {n(edge)} L{n(R - inset)} {n(top)} L{n(L + inset)} {n(top)} Z', fill=col,
                    stroke=OUTLINE, stroke_width=3 * u, stroke_linejoin='round'))
    bw, tw = (R - L) / 8, (R - L - 2 * inset) / 8
    for k in range(4):
        xb0, xt0 = L + 2 * k * bw, L + inset + 2 * k * tw
        out.append(path(f'M{n(xb0 + 2 * u)} {n(edge - 1.5 * u)} L{n(xb0 + bw)} {n(edge - 1.5 * u)} L{n(xt0 + tw)} '
                        f'{n(top + 1.5 * u)} L{n(xt0 + u)} {n(top + 1.5 * u)} Z', fill='#ffffff', opacity=0.6))
    sc = ''.join(f'M{n(L + i * bw)} {n(edge)} q{n(bw / 2)} {n(18 * u)} {n(bw)} 0 ' for i in range(8))
    out.append(path(sc + 'Z', fill=col, stroke=OUTLINE, stroke_width=2.2 * u, stroke_linejoin='round'))
    for i in range(0, 8, 2):
        out.append(path(f'M{n(L + i * bw + 2 * u)} {n(edge + u)} q{n(bw / 2 - 2 * u)} {n(14 * u)} {n(bw - 4 * u)} 0 Z',
                        fill='#ffffff', opacity=0.6))
    if level >= 3:
        # string lights under the edge
        y0, sag = edge + 12 * u, 22 * u
        out.append(path(f'M{n(L + 6 * u)} {n(y0)} Q{n((L + R) / 2)} {n(y0 + 2 * sag)} {n(R - 6 * u)} {n(y0)}',
                        stroke=OUTLINE, stroke_width=1.2 * u, opacity=0.7))
        for i in range(9):
            t = (i + 0.5) / 9
            x = L + 6 * u + (R - L - 12 * u) * t
            y = y0 + 2 * (1 - t) * t * 2 * sag
            colr = ('#fff1a8', '#f7a8c4', '#a9d6f0')[i % 3]
            out.append(circle(x, y + 3 * u, 6 * u, colr, opacity=0.35) + circle(x, y + 3 * u, 3.4 * u, colr))
    return ''.join(out)


def cart_front(c, level, goods=True, L=14, R=286, counter=122, bottom=196, wheel=198):
    """Counter, goods, body and wheels: what stands before whoever is at the counter. The
    counter spans the awning's L..R less a margin, its top at `counter`; the body ends at
    `bottom`, the wheels' centres at `wheel`."""
    col = CARTS[c]['awning']
    u = (R - L) / 272.0
    cx = (L + R) / 2
    out = []
    if goods:
        out.append(G(goods_row(CARTS[c]['goods']),
                     transform=f'translate({n(cx)} {n(counter + 2 * u)}) scale({n(u)}) translate(-150 -124)'))
    bl, br = L + 24 * u, R - 24 * u
    out.append(rect(bl, counter + 12 * u, br - bl, bottom - counter - 12 * u, BODY, rx=12 * u, stroke=OUTLINE,
                    stroke_width=3 * u))
    out.append(rect(L + 16 * u, counter, R - L - 32 * u, 14 * u, COUNTER, rx=6 * u, stroke=OUTLINE, stroke_width=3 * u))
    ph = min(36 * u, (bottom - counter - 40 * u))
    out.append(rect(bl + 16 * u, counter + 22 * u, br - bl - 32 * u, max(ph, 20 * u), PANEL, rx=9 * u, stroke=PANEL_EDGE,
                    stroke_width=2 * u))
    out.append(heart(cx, counter + 22 * u + max(ph, 20 * u) / 2 - 6 * 1.5 * u, 1.5 * u, '#f7c6d9', 1))
    out.append(rect(bl, bottom - 10 * u, br - bl, 6 * u, col, opacity=0.7))
    if level >= 3:
        # a menu board leaning on the cart
        out.append(G(rect(0, 0, 34, 44, '#7a6a72', rx=4), rect(3, 3, 28, 38, '#f3efe6', rx=3),
                     path('M8 12 L26 12 M8 20 L22 20 M8 28 L24 28', stroke=OUTLINE, stroke_width=2,
                          stroke_linecap='round'),
                     heart(17, 32, 0.5, col, 1),
                     transform=f'translate({n(br)} {n(bottom - 46 * u)}) scale({n(u)}) rotate(8)'))
        out.append(heart(L + 46 * u, counter - 12 * u, 0.6 * u, '#ffffff', 0.9) +
                   heart(R - 46 * u, counter - 12 * u, 0.6 * u, '#ffffff', 0.9))
    r = 16 * u
    for x in (L + 72 * u, R - 72 * u):
        out.append(circle(x, wheel, r, WHEEL) + circle(x, wheel, 6 * u, HUB))
    return ''.join(out)


def cart(c, level=1, inside='', goods=True, shadow=True):
    """The whole cart in its 300x220 box; `inside` is drawn behind the counter."""
    level = max(1, min(3, level))
    return ''.join([ellipse(150, 208, 132, 9, '#000000', opacity=0.08) if shadow else '',
                    cart_back(c, level), inside, cart_front(c, level, goods)])


def cart_at(c, level, x, y, s=1.0, inside='', goods=True, shadow=True):
    """The cart with its floor middle (150, 200) at (x, y), scaled by s."""
    return G(cart(c, level, inside, goods, shadow),
             transform=f'translate({n(x)} {n(y)}) scale({n(s)}) translate(-150 -200)')


def svg(body, w=300, h=220):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>'


def write_all(out_dir):
    files = {}
    for c in (1, 2, 3):
        files[f'park.cart{c}.svg'] = cart(c, 1)
        for lv in (1, 2, 3):
            files[f'park.cart{c}-level{lv}.svg'] = cart(c, lv)
        # the shop's picture: cart 1 shows its level as the state; carts 2 and 3 show the cart
        # they sell on state 1 and their level + 1 after
        files[f'shop.cart{c}.svg'] = cart(c, 1)
        for st in range(1, 5):
            lv = st if c == 1 else max(1, st - 1)
            files[f'shop.cart{c}-{st}.svg'] = cart(c, lv)
    for name, body in files.items():
        with open(os.path.join(out_dir, name), 'w', encoding='utf-8') as f:
            f.write(svg(body) + '\n')
    return sorted(files)


if __name__ == '__main__':
    for name in write_all(os.path.join(HERE, '..')):
        print(name)
