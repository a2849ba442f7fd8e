"""The finish of a card picture: depth and light laid over the scene, growing with rarity.

The scene is cut at its marks (art.hero, art.MID) into the far background, the middle ground,
the people and what stands in front of them. Every card gets a background light behind the
people, air between them and the background, a contact shadow and a foreground; R adds a
softer, blurred foreground and a gentle vignette; SR softens the far background as a lens
would, lights the people from behind and adds rays and floating lights; SSR grades the whole
picture warm, adds a bloom, a foil sheen and glints.
"""

import math
import random
import re

from art import G, n, rect, circle, ellipse, path, poly, sparkle, lin_grad, rad_grad, petal, blossom, T

W, H = 600, 800
FIG = re.compile(r'<!--fig (\S+) (\S+) (\S+) (\S+)-->')

# strength of each effect per rarity
LEVEL = {'n': 0, 'r': 1, 'sr': 2, 'ssr': 3}


def split(scene):
    """(far background, middle ground, people, front, light x, light y, light colour, fg kind)."""
    m = FIG.search(scene)
    if not m:
        return scene, '', '', '', 470, 150, '#fff2c8', '-'
    back, rest = scene[:m.start()], scene[m.end():]
    people, _, front = rest.partition('<!--/fig-->')
    far, _, mid = back.partition('<!--mid-->')
    return far, mid, people, front, float(m.group(1)), float(m.group(2)), m.group(3), m.group(4)


# ---------------------------------------------------------------- foregrounds


def _leaf(x, y, s, r, c):
    return path('M0 0 Q18 -26 0 -60 Q-18 -26 0 0 Z', fill=c, transform=T(x, y, s, r)) + \
        path('M0 -4 L0 -54', stroke='#ffffff', stroke_width=1.6, opacity=0.35, transform=T(x, y, s, r))


def fg_leaves(rnd, c=('#6fae7e', '#84c08f', '#5d9c6d')):
    out = []
    # three sprays reaching in from the corners: bottom left, bottom right, top right
    for cx, cy, a0 in [(-20, 810, 35), (620, 800, -35), (620, -20, -135)]:
        for i in range(8):
            out.append(_leaf(cx + rnd.uniform(-30, 30), cy + rnd.uniform(-30, 30), rnd.uniform(2.0, 3.0),
                             a0 + rnd.uniform(-45, 45), c[i % len(c)]))
    return ''.join(out)


def fg_flowers(rnd, colors=('#f7a8c4', '#fde68a', '#ffffff', '#b9a6ea')):
    out = [path('M-20 800 Q60 700 150 740 Q220 770 260 800 Z', fill='#8fcf9a'),
           path('M620 800 Q560 690 460 730 Q390 760 360 800 Z', fill='#84c08f')]
    for i in range(9):
        x = rnd.choice([rnd.uniform(0, 200), rnd.uniform(400, 600)])
        out.append(blossom(x, rnd.uniform(715, 790), rnd.uniform(2.4, 3.6), colors[i % len(colors)], '#f5c84a'))
    return ''.join(out)


def fg_grass(rnd, c=('#7fbf8a', '#93cf9c', '#6aa978')):
    d = []
    for i in range(46):
        x = rnd.choice([rnd.uniform(-10, 210), rnd.uniform(390, 610)])
        h = rnd.uniform(60, 150)
        lean = rnd.uniform(-30, 30)
        d.append(path(f'M{n(x - 7)} 810 Q{n(x + lean * 0.3)} {n(810 - h * 0.6)} {n(x + lean)} {n(810 - h)} '
                      f'Q{n(x + lean * 0.2 + 4)} {n(810 - h * 0.5)} {n(x + 7)} 810 Z', fill=c[i % len(c)]))
    return ''.join(d)


def fg_petals(rnd):
    out = []
    for _ in range(16):
        x = rnd.choice([rnd.uniform(-10, 150), rnd.uniform(450, 610)])
        out.append(petal(x, rnd.uniform(0, 800), rnd.uniform(2.4, 4.2), rnd.uniform(0, 360),
                         rnd.choice(['#f9c6d6', '#fbd3e0', '#f4b0c8'])))
    return ''.join(out)


def fg_bokeh(rnd, colors=('#fff1a8', '#ffd6e6', '#cfe8ff')):
    out = []
    for i in range(14):
        x = rnd.choice([rnd.uniform(-20, 170), rnd.uniform(430, 620)])
        y = rnd.uniform(0, 800)
        r = rnd.uniform(14, 40)
        out.append(circle(x, y, r, colors[i % len(colors)], opacity=round(rnd.uniform(0.18, 0.38), 2)))
        out.append(circle(x, y, r, 'none', stroke='#ffffff', stroke_width=2, opacity=0.35))
    return ''.join(out)


def fg_rain(rnd):
    out = []
    for _ in range(12):
        x = rnd.choice([rnd.uniform(0, 170), rnd.uniform(430, 600)])
        y = rnd.uniform(0, 800)
        r = rnd.uniform(6, 14)
        out.append(path(f'M{n(x)} {n(y - r * 1.8)} Q{n(x + r)} {n(y - r * 0.2)} {n(x)} {n(y + r)} '
                        f'Q{n(x - r)} {n(y - r * 0.2)} {n(x)} {n(y - r * 1.8)} Z', fill='#ffffff', opacity=0.45))
        out.append(circle(x - r * 0.3, y - r * 0.1, r * 0.25, '#ffffff', opacity=0.8))
    return ''.join(out)


def fg_snow(rnd):
    return ''.join(circle(rnd.choice([rnd.uniform(0, 180), rnd.uniform(420, 600)]), rnd.uniform(0, 800),
                          rnd.uniform(6, 16), '#ffffff', opacity=round(rnd.uniform(0.5, 0.85), 2))
                   for _ in range(18))


def fg_confetti(rnd, colors=('#f29bb8', '#fde68a', '#8cc8ee', '#9fd8a8', '#b9a6ea')):
    out = []
    for i in range(22):
        x = rnd.choice([rnd.uniform(0, 190), rnd.uniform(410, 600)])
        out.append(rect(-7, -4, 14, 8, colors[i % len(colors)], rx=2,
                        transform=T(x, rnd.uniform(0, 800), rnd.uniform(1.3, 2.2), rnd.uniform(0, 180))))
    return ''.join(out)


def fg_room(rnd, c='#e7b98f'):
    """Indoors: the edge of a table or sill at the bottom and a plant leaning in."""
    pot = G(path('M-34 0 L34 0 L26 60 L-26 60 Z', fill='#e39a78'), rect(-38, -8, 76, 14, '#d9876a', rx=4),
            ''.join(_leaf(rnd.uniform(-14, 14), -4, rnd.uniform(1.1, 1.6), a, c2)
                    for a, c2 in [(-50, '#6fae7e'), (-20, '#84c08f'), (10, '#5d9c6d'), (40, '#84c08f'), (-5, '#93cf9c')]),
            transform=T(548, 752, 1.3))
    return G(path('M-10 770 Q300 752 610 770 L610 810 L-10 810 Z', fill=c), pot)


def fg_stage(rnd):
    """A stage: the curtain's edges and the footlights."""
    out = [path('M-10 -10 L90 -10 Q60 300 110 810 L-10 810 Z', fill='#b8374f'),
           path('M610 -10 L510 -10 Q540 300 490 810 L610 810 Z', fill='#b8374f'),
           path('M20 -10 Q40 300 60 810', stroke='#d04c66', stroke_width=8, opacity=0.7),
           path('M580 -10 Q560 300 540 810', stroke='#d04c66', stroke_width=8, opacity=0.7)]
    for i in range(7):
        x = 60 + i * 80
        out.append(ellipse(x, 796, 26, 10, '#fff1b8', opacity=0.9))
    return ''.join(out)


def fg_sparks(rnd):
    return ''.join(sparkle(rnd.choice([rnd.uniform(20, 170), rnd.uniform(430, 580)]), rnd.uniform(40, 760),
                           rnd.uniform(8, 18), '#fff6c8', 0.85) for _ in range(12))


FOREGROUNDS = {'leaves': fg_leaves, 'flowers': fg_flowers, 'grass': fg_grass, 'petals': fg_petals,
               'bokeh': fg_bokeh, 'rain': fg_rain, 'snow': fg_snow, 'confetti': fg_confetti,
               'room': fg_room, 'stage': fg_stage, 'sparks': fg_sparks}


# ---------------------------------------------------------------- effects


def rays(lx, ly, colour, count, rnd, op):
    out = []
    for i in range(count):
        a = math.radians(rnd.uniform(95, 175) if lx > 300 else rnd.uniform(5, 85))
        spread = math.radians(rnd.uniform(2.5, 5.5))
        r = 1200
        x1, y1 = lx + r * math.cos(a - spread), ly + r * math.sin(a - spread)
        x2, y2 = lx + r * math.cos(a + spread), ly + r * math.sin(a + spread)
        out.append(poly([(lx, ly), (x1, y1), (x2, y2)], colour, opacity=round(op * rnd.uniform(0.5, 1), 2)))
    return ''.join(out)


def floaters(rnd, colour, count, r0, r1):
    out = []
    for _ in range(count):
        x, y, r = rnd.uniform(30, 570), rnd.uniform(30, 700), rnd.uniform(r0, r1)
        out.append(circle(x, y, r, colour, opacity=round(rnd.uniform(0.2, 0.55), 2)))
    return ''.join(out)


def finish(rarity, scene, seed):
    """(defs, body) of the finished scene, in 600x800 picture coordinates."""
    lv = LEVEL[rarity]
    rnd = random.Random(seed)
    far, mid, people, front, lx, ly, lc, kind = split(scene)
    d = []
    # where the people stand: the light behind them is centred a little above their middle
    px, py = _people_centre(people)
    d.append(rad_grad('f-key', [(0, lc, 0.5), (0.45, lc, 0.2), (1, lc, 0)]))
    d.append(lin_grad('f-air', [(0, lc, 0), (0.55, lc, 0.2 if lv < 2 else 0.12), (1, lc, 0)]))
    d.append(rad_grad('f-src', [(0, '#ffffff', 0.95), (0.25, lc, 0.6), (1, lc, 0)]))
    d.append(rad_grad('f-vig', [(0, '#000000', 0), (0.65, '#000000', 0), (1, '#2a1838', 0.16 + 0.08 * lv)],
                      r='75%'))
    body = []
    # the far background, softened by distance (and, from SR, by the lens)
    if lv >= 2:
        d.append('<filter id="f-soft" x="-5%" y="-5%" width="110%" height="110%">'
                 f'<feGaussianBlur stdDeviation="{1.4 if lv == 2 else 1.8}"/></filter>')
        body.append(G(far, filter='url(#f-soft)'))
    else:
        body.append(far)
    # air between the background and the people
    body.append(rect(0, 120, W, 560, 'url(#f-air)'))
    # the light: its source glows, rays from it from R on
    if lv >= 1:
        body.append(G(rays(lx, ly, lc, 6 + 3 * lv, rnd, 0.07 + 0.035 * lv)))
    body.append(circle(lx, ly, 80 + 25 * lv, 'url(#f-src)', opacity=0.45 + 0.05 * lv))
    body.append(mid)
    # the key light behind the people
    body.append(ellipse(px, py - 40, 230 + 20 * lv, 300 + 20 * lv, 'url(#f-key)'))
    if lv >= 2:
        body.append(floaters(rnd, lc, 6 + 4 * lv, 4, 11))
    # the people, lit from behind from SR on
    if lv >= 2 and people:
        rim = '#fff6dc' if lv == 3 else '#ffffff'
        d.append('<filter id="f-rim" x="-20%" y="-20%" width="140%" height="140%">'
                 '<feMorphology in="SourceAlpha" operator="dilate" radius="2" result="grow"/>'
                 '<feGaussianBlur in="grow" stdDeviation="2.2" result="soft"/>'
                 f'<feFlood flood-color="{rim}" flood-opacity="0.85"/>'
                 '<feComposite in2="soft" operator="in" result="glow"/>'
                 '<feMerge><feMergeNode in="glow"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        body.append(G(people, filter='url(#f-rim)'))
    else:
        body.append(people)
    body.append(front)
    # the foreground, closest to the eye: sharp on N, out of focus from R
    fn = FOREGROUNDS.get(kind)
    if fn:
        fgs = fn(random.Random(seed + 7))
        if lv >= 1:
            d.append('<filter id="f-near" x="-10%" y="-10%" width="120%" height="120%">'
                     f'<feGaussianBlur stdDeviation="{2 + lv}"/></filter>')
            body.append(G(fgs, filter='url(#f-near)', opacity=0.92))
        else:
            body.append(G(fgs, opacity=0.95))
    if lv >= 2:
        body.append(floaters(rnd, '#ffffff', 4 + 2 * lv, 1.5, 3.5))
        body.append(''.join(sparkle(rnd.uniform(40, 560), rnd.uniform(40, 740), rnd.uniform(6, 12), '#ffffff',
                                    round(rnd.uniform(0.6, 0.95), 2)) for _ in range(4 + 3 * lv)))
    if lv == 3:
        # a warm grade, a bloom round the light and a foil sheen across the picture
        d.append(lin_grad('f-grade', [(0, '#ffd9a0', 0.14), (0.5, '#ffc8e0', 0.06), (1, '#a0c8ff', 0.12)],
                          x2='100%', y2='100%'))
        d.append(lin_grad('f-foil', [(0, '#ffffff', 0), (0.42, '#ffffff', 0), (0.47, '#fff0c8', 0.28),
                                     (0.5, '#ffd6f0', 0.34), (0.53, '#c8e8ff', 0.28), (0.58, '#ffffff', 0),
                                     (1, '#ffffff', 0)], x1='0%', y1='0%', x2='100%', y2='70%'))
        body.append(rect(0, 0, W, H, 'url(#f-grade)'))
        body.append(rect(0, 0, W, H, 'url(#f-foil)'))
    body.append(rect(0, 0, W, H, 'url(#f-vig)'))
    if lv >= 2:
        # richer colour and a touch more contrast over the whole lit picture
        d.append('<filter id="f-pop" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">'
                 f'<feColorMatrix type="saturate" values="{1.12 + 0.06 * (lv - 2)}"/>'
                 '<feComponentTransfer><feFuncR type="linear" slope="1.06" intercept="-0.03"/>'
                 '<feFuncG type="linear" slope="1.06" intercept="-0.03"/>'
                 '<feFuncB type="linear" slope="1.06" intercept="-0.03"/></feComponentTransfer></filter>')
        return ''.join(d), G(''.join(body), filter='url(#f-pop)')
    return ''.join(d), ''.join(body)


LIFT = re.compile(r'(?:<g transform="[^"]*">)?<!--lift (-?[0-9.]+)-->')
NUM = re.compile(r'translate\(([-0-9.]+) ([-0-9.]+)\) scale\(([-0-9.]+)(?: ([-0-9.]+))?\) translate\(-45 -146\)')


def head_of(scene):
    """Where the head of the largest figure among the card's people is, and its height above
    that point (for its thumbnails)."""
    m = FIG.search(scene)
    people = scene[m.end():].partition('<!--/fig-->')[0] if m else scene
    best = None
    for f in NUM.finditer(people):
        x, y, s = float(f.group(1)), float(f.group(2)), abs(float(f.group(4) or f.group(3)))
        lift = LIFT.match(people, f.end() + 2)
        up = 110 + (float(lift.group(1)) if lift else 0)
        if best is None or s > best[2]:
            best = (x, y - up * s, s)
    # the head's centre and how far its hair reaches above it
    return (300, 330, 90) if best is None else (round(best[0]), round(best[1]), round(28 * best[2] * 1.03))


def _people_centre(people):
    """The middle of the placed figures: from their feet points and scales."""
    pts = []
    for m in NUM.finditer(people):
        x, y, s = float(m.group(1)), float(m.group(2)), abs(float(m.group(4) or m.group(3)))
        pts.append((x, y - 75 * s))
    if not pts:
        return 300, 420
    return sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)
