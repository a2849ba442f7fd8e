"""The frame of each rarity around a 600x800 card picture.

N: a plain white mount with a blue line; R: a mint mount with a double line and corner
flowers; SR: a lavender frame with swirls, gems and a gold inner rim; SSR: a gold frame
with filigree corners, pearls, rose gems and sparkle over the lit scene.
"""

import math

import finish
from art import G, E, n, rect, circle, ellipse, path, poly, sparkle, star5, heart, lin_grad, rad_grad, T

W, H = 600, 800

# inner picture rectangle per rarity: (inset, corner radius)
INSET = {'n': (16, 22), 'r': (24, 20), 'sr': (34, 16), 'ssr': (42, 14)}


def picture_box(rarity):
    i, r = INSET[rarity]
    return i, i, W - 2 * i, H - 2 * i, r


def _corner_flower(x, y, s, petal, centre):
    ps = ''.join(ellipse(0, -7, 5, 7.5, petal, transform=f'rotate({a})') for a in range(0, 360, 72))
    return G(ps, circle(0, 0, 3.6, centre), transform=T(x, y, s))


def _swirl(x, y, s, sx, sy, color, w=3.2):
    d = 'M0 0 C 24 0 40 10 44 28 C 46 40 36 46 30 40 C 25 35 30 28 35 31 M0 0 C 0 24 10 40 28 44 C 40 46 46 36 40 30 C 35 25 28 30 31 35'
    return path(d, stroke=color, stroke_width=w, stroke_linecap='round',
                transform=f'translate({n(x)} {n(y)}) scale({n(s * sx)} {n(s * sy)})')


def _gem(x, y, r, id_, rot=0):
    pts = [(0, -r), (r * 0.8, 0), (0, r), (-r * 0.8, 0)]
    return G(poly(pts, f'url(#{id_})', stroke='#ffffff', stroke_width=1.4),
             poly([(0, -r), (r * 0.35, -r * 0.1), (0, r * 0.25), (-r * 0.35, -r * 0.1)], '#ffffff', opacity=0.45),
             transform=T(x, y, 1, rot))


def _round_gem(x, y, r, id_):
    return G(circle(x, y, r + 2.2, '#fff6d8'), circle(x, y, r, f'url(#{id_})'),
             ellipse(x - r * 0.3, y - r * 0.35, r * 0.38, r * 0.24, '#ffffff', opacity=0.75))


def card(rarity, scene, defs='', overlay='', seed=0):
    """The whole SVG: scene is drawn in 600x800 coordinates, finished with the depth and light
    of its rarity and clipped to the picture box."""
    x, y, w, h, r = picture_box(rarity)
    hx, hy, hr = finish.head_of(scene)
    fdefs, scene = finish.finish(rarity, scene + overlay, seed)
    overlay = ''
    d = [f'<clipPath id="pic"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}"/></clipPath>', defs, fdefs]
    back = []
    front = []
    if rarity == 'n':
        back.append(rect(0, 0, W, H, '#f3f9ff'))
        back.append(rect(5, 5, W - 10, H - 10, '#ffffff', rx=28, stroke='#cfe6fb', stroke_width=4))
        front.append(rect(x, y, w, h, 'none', rx=r, stroke='#8cc8ee', stroke_width=3))
        front.append(rect(x + 7, y + 7, w - 14, h - 14, 'none', rx=r - 5, stroke='#ffffff', stroke_width=2, opacity=0.8))
    elif rarity == 'r':
        d.append(lin_grad('rb', [(0, '#e6f6e0'), (1, '#c5ead8')]))
        back.append(rect(0, 0, W, H, 'url(#rb)'))
        back.append(rect(7, 7, W - 14, H - 14, 'none', rx=26, stroke='#8fd6b5', stroke_width=3))
        back.append(rect(13, 13, W - 26, H - 26, 'none', rx=22, stroke='#ffffff', stroke_width=2, opacity=0.9))
        front.append(rect(x, y, w, h, 'none', rx=r, stroke='#ffffff', stroke_width=5))
        front.append(rect(x, y, w, h, 'none', rx=r, stroke='#8fd6b5', stroke_width=2))
        for cx, cy in [(24, 24), (W - 24, 24), (24, H - 24), (W - 24, H - 24)]:
            front.append(_corner_flower(cx, cy, 1.35, '#ffffff', '#8fd6b5'))
        for cx in (W / 2 - 40, W / 2, W / 2 + 40):
            front.append(circle(cx, 12, 3, '#ffffff') + circle(cx, H - 12, 3, '#ffffff'))
    elif rarity == 'sr':
        d.append(lin_grad('sb', [(0, '#f1e8fd'), (0.5, '#dccdf6'), (1, '#efe4fc')], x2='100%', y2='100%'))
        d.append(lin_grad('sg', [(0, '#fbe3f0'), (1, '#c7a7f2')], x2='100%', y2='100%'))
        d.append(lin_grad('gold', [(0, '#fff0bf'), (0.5, '#efc64f'), (1, '#f8dc8a')], x2='100%', y2='100%'))
        back.append(rect(0, 0, W, H, 'url(#sb)'))
        back.append(rect(6, 6, W - 12, H - 12, 'none', rx=30, stroke='#b9a6ea', stroke_width=3))
        # a row of small dots along the frame
        dots = []
        for i in range(1, 15):
            xx = 30 + i * (W - 60) / 15
            dots.append(circle(xx, 19, 2.2, '#ffffff', opacity=0.9) + circle(xx, H - 19, 2.2, '#ffffff', opacity=0.9))
        for i in range(1, 20):
            yy = 30 + i * (H - 60) / 20
            dots.append(circle(19, yy, 2.2, '#ffffff', opacity=0.9) + circle(W - 19, yy, 2.2, '#ffffff', opacity=0.9))
        back.append(''.join(dots))
        front.append(rect(x - 4, y - 4, w + 8, h + 8, 'none', rx=r + 4, stroke='url(#gold)', stroke_width=4))
        front.append(rect(x, y, w, h, 'none', rx=r, stroke='#ffffff', stroke_width=2))
        for cx, cy, sx, sy in [(14, 14, 1, 1), (W - 14, 14, -1, 1), (14, H - 14, 1, -1), (W - 14, H - 14, -1, -1)]:
            front.append(_swirl(cx + 10 * sx, cy + 10 * sy, 1.25, sx, sy, '#ffffff', 5.5))
            front.append(_swirl(cx + 10 * sx, cy + 10 * sy, 1.25, sx, sy, '#a48ce0', 3))
            front.append(_gem(cx + 18 * sx, cy + 18 * sy, 13, 'sg', 45 * sx * sy))
        for cx, cy in [(W / 2, 17), (W / 2, H - 17)]:
            front.append(_gem(cx, cy, 11, 'sg', 90))
            front.append(circle(cx - 26, cy, 3.5, '#efc64f') + circle(cx + 26, cy, 3.5, '#efc64f'))
        for cx, cy in [(17, H / 2), (W - 17, H / 2)]:
            front.append(_gem(cx, cy, 11, 'sg'))
    elif rarity == 'ssr':
        d.append(lin_grad('fg', [(0, '#fff6d6'), (0.28, '#f5d37a'), (0.5, '#e8b548'), (0.72, '#f8dc8a'),
                                 (1, '#fff0bf')], x2='100%', y2='100%'))
        d.append(lin_grad('fg2', [(0, '#d9a23a'), (0.5, '#fff0bf'), (1, '#d9a23a')], x2='100%', y2='0%'))
        d.append(rad_grad('rose', [(0, '#ffd6e6'), (0.55, '#f27aa6'), (1, '#c24a7e')], cx='40%', cy='35%'))
        d.append(rad_grad('pearl', [(0, '#ffffff'), (0.7, '#fbeef6'), (1, '#e8cfe0')], cx='35%', cy='30%'))
        d.append(rad_grad('glint', [(0, '#ffffff'), (0.3, '#fffbe8', 0.8), (1, '#fff3c0', 0)]))
        back.append(rect(0, 0, W, H, 'url(#fg)'))
        back.append(rect(5, 5, W - 10, H - 10, 'none', rx=30, stroke='#c98f2e', stroke_width=2.5))
        back.append(rect(12, 12, W - 24, H - 24, 'none', rx=26, stroke='#fffbe8', stroke_width=2))
        # pearls along the frame
        pearls = []
        for i in range(1, 12):
            xx = 60 + i * (W - 120) / 12
            pearls.append(circle(xx, 26, 4.6, 'url(#pearl)') + circle(xx, H - 26, 4.6, 'url(#pearl)'))
        for i in range(1, 16):
            yy = 70 + i * (H - 140) / 16
            pearls.append(circle(26, yy, 4.6, 'url(#pearl)') + circle(W - 26, yy, 4.6, 'url(#pearl)'))
        back.append(''.join(pearls))
        front.append(rect(x - 6, y - 6, w + 12, h + 12, 'none', rx=r + 6, stroke='#c98f2e', stroke_width=2))
        front.append(rect(x - 3, y - 3, w + 6, h + 6, 'none', rx=r + 3, stroke='#fff6d6', stroke_width=3))
        front.append(rect(x, y, w, h, 'none', rx=r, stroke='#e8b548', stroke_width=1.5))
        for cx, cy, sx, sy in [(0, 0, 1, 1), (W, 0, -1, 1), (0, H, 1, -1), (W, H, -1, -1)]:
            front.append(G(
                path('M0 0 L86 0 Q60 10 52 30 Q36 24 30 52 Q10 60 0 86 Z', fill='#e8b548'),
                path('M0 0 L78 0 Q56 8 48 26 Q32 22 26 48 Q8 56 0 78 Z', fill='url(#fg)'),
                _swirl(20, 20, 1.1, 1, 1, '#c98f2e', 3),
                path('M8 60 Q30 50 34 34 Q50 30 60 8', stroke='#fff6d6', stroke_width=2.5, stroke_linecap='round'),
                _round_gem(30, 30, 11, 'rose'),
                circle(60, 12, 4, 'url(#pearl)'), circle(12, 60, 4, 'url(#pearl)'),
                transform=f'translate({cx} {cy}) scale({sx} {sy})'))
        # crest at the top and the bottom
        for cy, sy in [(0, 1), (H, -1)]:
            front.append(G(
                path('M-70 0 Q-40 4 -28 22 Q-14 12 0 30 Q14 12 28 22 Q40 4 70 0 Z', fill='#e8b548'),
                path('M-62 0 Q-36 4 -26 18 Q-12 10 0 25 Q12 10 26 18 Q36 4 62 0 Z', fill='url(#fg)'),
                _round_gem(0, 16, 10, 'rose'),
                circle(-30, 10, 4, 'url(#pearl)'), circle(30, 10, 4, 'url(#pearl)'),
                transform=f'translate({W / 2} {cy}) scale(1 {sy})'))
        for cx, sx in [(0, 1), (W, -1)]:
            front.append(G(
                path('M0 -54 Q14 -30 26 -24 Q14 -10 24 0 Q14 10 26 24 Q14 30 0 54 Z', fill='#e8b548'),
                path('M0 -46 Q11 -26 21 -21 Q11 -8 19 0 Q11 8 21 21 Q11 26 0 46 Z', fill='url(#fg)'),
                _round_gem(10, 0, 7.5, 'rose'),
                transform=f'translate({cx} {H / 2}) scale({sx} 1)'))
    # data-thumb: the main head's centre and its height above it, where the thumbnails are cut
    body = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}" data-thumb="{hx} {hy} {hr}">',
            '<defs>', ''.join(d), '</defs>', ''.join(back),
            f'<g clip-path="url(#pic)">', scene, overlay, '</g>', ''.join(front), '</svg>']
    return ''.join(body)


def glints(pts):
    """Soft round glints with a sparkle in each, for the SSR pictures (needs the 'glint' gradient)."""
    out = []
    for x, y, r in pts:
        out.append(circle(x, y, r * 1.8, 'url(#glint)'))
        out.append(sparkle(x, y, r, '#ffffff'))
    return ''.join(out)
