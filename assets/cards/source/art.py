"""Drawing helpers for the card pictures: SVG primitives, the six boys, the heroine and the
people around them, props and backgrounds, all in the game's flat pastel look.

People are drawn in the same 90x150 figure box as the park figures (head centre (45, 36),
radius 22; shoulders at (26, 70) and (64, 70); feet near y 142) and placed with `at`.
"""

import math

# ---------------------------------------------------------------- SVG text


def n(v):
    v = round(float(v), 1)
    if v == int(v):
        return str(int(v))
    return str(v)


def _attrs(a):
    out = []
    for k, v in a.items():
        if v is None or v is False:
            continue
        k = k.rstrip('_').replace('_', '-')
        if isinstance(v, (int, float)) and not isinstance(v, bool):
            v = n(v)
        out.append(f'{k}="{v}"')
    return ' '.join(out)


def E(tag, **a):
    return f'<{tag} {_attrs(a)}/>'


def G(*children, **a):
    body = ''.join(c for c in children if c)
    if not a:
        return body
    return f'<g {_attrs(a)}>{body}</g>'


def rect(x, y, w, h, fill, rx=0, **a):
    return E('rect', x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, **a)


def circle(cx, cy, r, fill, **a):
    return E('circle', cx=cx, cy=cy, r=r, fill=fill, **a)


def ellipse(cx, cy, rx, ry, fill, **a):
    return E('ellipse', cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, **a)


def path(d, fill='none', **a):
    return E('path', d=d, fill=fill, **a)


def line(pts, stroke, w, **a):
    """A round-capped polyline through pts."""
    d = 'M' + ' L'.join(f'{n(x)} {n(y)}' for x, y in pts)
    return E('path', d=d, fill='none', stroke=stroke, stroke_width=w,
             stroke_linecap='round', stroke_linejoin='round', **a)


def poly(pts, fill, **a):
    return E('polygon', points=' '.join(f'{n(x)},{n(y)}' for x, y in pts), fill=fill, **a)


def ns(v):
    """A scale factor: up to three decimals."""
    return f'{round(float(v), 3):g}'


def T(x=0, y=0, s=1, r=0, sx=None, sy=None):
    parts = []
    if x or y:
        parts.append(f'translate({n(x)} {n(y)})')
    if r:
        parts.append(f'rotate({n(r)})')
    if sx is not None or sy is not None:
        parts.append(f'scale({ns(sx if sx is not None else s)} {ns(sy if sy is not None else s)})')
    elif s != 1:
        parts.append(f'scale({ns(s)})')
    return ' '.join(parts) or None


def at(body, x, y, s=1.0, flip=False, r=0):
    """Place a 90x150 figure so that its feet point (45, 146) lands on (x, y)."""
    sx = -s if flip else s
    return G(body, transform=f'translate({n(x)} {n(y)})' + (f' rotate({n(r)})' if r else '') +
             f' scale({ns(sx)} {ns(s)}) translate(-45 -146)')


def lin_grad(id_, stops, x1='0%', y1='0%', x2='0%', y2='100%'):
    s = ''.join(E('stop', offset=o, stop_color=c, stop_opacity=op if op != 1 else None)
                for o, c, op in [(t + (1,))[:3] for t in stops])
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad_grad(id_, stops, cx='50%', cy='50%', r='50%'):
    s = ''.join(E('stop', offset=o, stop_color=c, stop_opacity=op if op != 1 else None)
                for o, c, op in [(t + (1,))[:3] for t in stops])
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


# ---------------------------------------------------------------- small shapes

HEART = 'M0 3 C -6 -3 -12 2 -6 8 L0 13 L6 8 C12 2 6 -3 0 3 Z'


def heart(x, y, s, fill='#f29bb8', op=0.8):
    return path(HEART, fill=fill, opacity=op if op != 1 else None, transform=T(x, y, s))


def sparkle(x, y, r, fill='#fff1a8', op=1):
    """A four-pointed sparkle."""
    k = r * 0.16
    d = (f'M{n(x)} {n(y - r)} Q{n(x + k)} {n(y - k)} {n(x + r)} {n(y)} '
         f'Q{n(x + k)} {n(y + k)} {n(x)} {n(y + r)} Q{n(x - k)} {n(y + k)} {n(x - r)} {n(y)} '
         f'Q{n(x - k)} {n(y - k)} {n(x)} {n(y - r)} Z')
    return path(d, fill=fill, opacity=op if op != 1 else None)


def star5(x, y, r, fill, op=1, rot=0):
    pts = []
    for i in range(10):
        a = math.radians(rot - 90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    return poly(pts, fill, opacity=op if op != 1 else None)


def cloud(x, y, s=1.0, fill='#ffffff', op=0.9):
    return G(ellipse(0, 0, 40, 18, fill), ellipse(-26, 6, 26, 14, fill),
             ellipse(28, 6, 28, 14, fill), ellipse(4, -12, 24, 16, fill),
             transform=T(x, y, s), opacity=op if op != 1 else None)


def tree(x, y, s=1.0, leaf='#9fd8a8', leaf2='#b8e6bd', trunk='#c9a27e'):
    """The park's round tree; (x, y) is the foot of the trunk."""
    return G(rect(-6, -40, 12, 40, trunk, rx=4), circle(0, -50, 34, leaf),
             circle(-18, -36, 22, leaf2), circle(20, -38, 24, leaf2),
             transform=T(x, y, s))


def bush(x, y, s=1.0, c1='#9fd8a8', c2='#b8e6bd'):
    return G(circle(-16, 0, 16, c1), circle(8, -6, 20, c2), circle(26, 2, 13, c1),
             transform=T(x, y, s))


def steam(x, y, s=1.0, color='#ffffff', op=0.8):
    d = 'M0 0 q-6 -8 0 -16 q6 -8 0 -16'
    return G(path(d, stroke=color, stroke_width=3, stroke_linecap='round'),
             path(d, stroke=color, stroke_width=3, stroke_linecap='round', transform=T(-10, 4)),
             path(d, stroke=color, stroke_width=3, stroke_linecap='round', transform=T(10, 4)),
             transform=T(x, y, s), opacity=op)


def sun(x, y, r, fill='#fde68a', glow='#fff6c8'):
    return G(circle(x, y, r * 1.6, glow, opacity=0.5), circle(x, y, r, fill))


def moon(x, y, r, fill='#fff1b8', sky='#3d4a86'):
    return G(circle(x, y, r * 1.8, '#ffffff', opacity=0.08), circle(x, y, r, fill),
             circle(x + r * 0.45, y - r * 0.25, r * 0.85, sky))


def stars(pts, fill='#fff6c8'):
    out = []
    for i, (x, y, r) in enumerate(pts):
        out.append(sparkle(x, y, r, fill) if r > 3.5 else circle(x, y, r * 0.6, fill, opacity=0.9))
    return ''.join(out)


def petal(x, y, s=1.0, r=0, fill='#f9c6d6'):
    return path('M0 -6 Q5 -2 0 6 Q-5 -2 0 -6 Z', fill=fill, transform=T(x, y, s, r))


def blossom(x, y, s=1.0, fill='#fbd3e0', centre='#f29bb8'):
    out = []
    for i in range(5):
        out.append(ellipse(0, -6, 4.5, 6.5, fill, transform=f'rotate({i * 72})'))
    return G(''.join(out), circle(0, 0, 2.6, centre), transform=T(x, y, s))


def rain(x0, y0, w, h, n_=40, seed=3, color='#ffffff', op=0.6, length=22):
    import random
    rnd = random.Random(seed)
    d = []
    for _ in range(n_):
        x = x0 + rnd.random() * w
        y = y0 + rnd.random() * h
        d.append(f'M{n(x)} {n(y)} l-5 {length}')
    return path(' '.join(d), stroke=color, stroke_width=2.5, stroke_linecap='round', opacity=op)


def scatter(seed, count, x0, y0, w, h, fn):
    import random
    rnd = random.Random(seed)
    return ''.join(fn(x0 + rnd.random() * w, y0 + rnd.random() * h, rnd) for _ in range(count))


# ---------------------------------------------------------------- colours

SKIN = '#fde2cf'
SKIN_SHADE = '#f5cdb6'
EYE = '#4a3848'
MOUTH = '#b06a7a'
BLUSH = '#f7a8b8'


def darker(c, f=0.72):
    c = c.lstrip('#')
    r, g, b = int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16)
    return '#%02x%02x%02x' % (int(r * f), int(g * f), int(b * f))


def lighter(c, f=0.35):
    c = c.lstrip('#')
    r, g, b = int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16)
    return '#%02x%02x%02x' % (int(r + (255 - r) * f), int(g + (255 - g) * f), int(b + (255 - b) * f))


# ---------------------------------------------------------------- props (local coordinates)


def book_open(w=60, h=40, cover='#f29bb8', page='#fffdf6', lines=True):
    hw = w / 2
    out = [path(f'M{n(-hw - 3)} 3 L0 6 L{n(hw + 3)} 3 L{n(hw + 3)} {n(h + 4)} L0 {n(h + 7)} L{n(-hw - 3)} {n(h + 4)} Z', fill=cover),
           path(f'M{n(-hw)} 0 Q{n(-hw / 2)} -4 0 2 L0 {n(h + 2)} Q{n(-hw / 2)} {n(h - 2)} {n(-hw)} {n(h)} Z', fill=page),
           path(f'M{n(hw)} 0 Q{n(hw / 2)} -4 0 2 L0 {n(h + 2)} Q{n(hw / 2)} {n(h - 2)} {n(hw)} {n(h)} Z', fill='#f8f1e4')]
    if lines:
        d = []
        for i in range(4):
            y = 8 + i * (h - 14) / 3
            d.append(f'M{n(-hw + 6)} {n(y)} L{n(-6)} {n(y + 2)} M{n(6)} {n(y + 2)} L{n(hw - 6)} {n(y)}')
        out.append(path(' '.join(d), stroke='#d9cdb8', stroke_width=1.6, stroke_linecap='round'))
    return ''.join(out)


def book_closed(w=30, h=40, cover='#8cc8ee', spine=None, band='#ffffff'):
    spine = spine or darker(cover, 0.8)
    return (rect(0, 0, w, h, cover, rx=3) + rect(0, 0, 5, h, spine, rx=2) +
            rect(9, h * 0.2, w - 14, 4, band, opacity=0.7) + rect(9, h * 0.2 + 7, w - 18, 3, band, opacity=0.5))


def teacup(s=1.0, cup='#ffffff', trim='#f2b8cc', tea='#d98c5f'):
    return G(ellipse(0, 14, 22, 5, cup, stroke=trim, stroke_width=1.5),
             path('M-14 -4 L14 -4 Q14 12 0 13 Q-14 12 -14 -4 Z', fill=cup, stroke=trim, stroke_width=1.5),
             ellipse(0, -4, 14, 3.5, tea),
             path('M14 0 Q22 0 20 6 Q18 10 12 9', stroke=trim, stroke_width=2.2),
             path('M-12 4 Q0 8 12 4', stroke=trim, stroke_width=1.4, opacity=0.8),
             transform=T(0, 0, s))


def teapot(s=1.0, body='#ffffff', trim='#f2b8cc'):
    return G(path('M-26 -6 Q-40 -14 -42 -26 Q-34 -18 -24 -16 Z', fill=body, stroke=trim, stroke_width=1.5),
             path('M24 -20 Q40 -22 36 -2 Q34 6 24 4', stroke=trim, stroke_width=4),
             ellipse(0, -6, 28, 22, body, stroke=trim, stroke_width=1.5),
             ellipse(0, -27, 14, 4, body, stroke=trim, stroke_width=1.5), circle(0, -32, 4, trim),
             path('M-22 -4 Q0 4 22 -4', stroke=trim, stroke_width=2),
             heart(0, -16, 0.8, fill='#f7a8c4', op=0.9),
             transform=T(0, 0, s))


def bento(s=1.0, box='#e2576f', rice='#ffffff'):
    return G(rect(-34, -6, 68, 34, darker(box, 0.85), rx=8), rect(-32, -10, 64, 34, box, rx=7),
             rect(-28, -7, 28, 27, rice, rx=4), rect(2, -7, 26, 27, '#fff3e0', rx=4),
             circle(-14, 6, 4, '#e2576f'),
             ellipse(10, 0, 6, 4, '#fde18a'), ellipse(20, 4, 5, 4, '#f0a868'),
             path('M6 14 q4 -6 8 0 q4 -6 8 0', stroke='#5dbb8a', stroke_width=3, stroke_linecap='round'),
             circle(-22, 14, 2, '#2e2a33'), circle(-6, 14, 2, '#2e2a33'),
             transform=T(0, 0, s))


def takoyaki(s=1.0):
    balls = ''.join(circle(x, y, 9, '#d9a060') + path(f'M{n(x - 6)} {n(y - 2)} q3 -3 6 0 q3 -3 6 0', stroke='#6b4b3e',
                                                       stroke_width=1.8) +
                    circle(x - 2, y - 4, 1.4, '#9fd8a8')
                    for x, y in [(-18, 0), (0, -2), (18, 0), (-9, 10), (9, 10)])
    return G(path('M-34 -4 L34 -4 L28 20 L-28 20 Z', fill='#e8d2b0', stroke='#c9a27e', stroke_width=2),
             balls, path('M-8 -6 L-22 -40', stroke='#e6c79a', stroke_width=2.2, stroke_linecap='round'),
             transform=T(0, 0, s))


def box_(w, h, c='#e3b98a', tape='#f3dcb8', flap=True):
    out = [rect(0, 0, w, h, c, rx=3), rect(w / 2 - 6, 0, 12, h * 0.4, tape),
           path(f'M0 {n(h * 0.18)} L{n(w)} {n(h * 0.18)}', stroke=darker(c, 0.88), stroke_width=2)]
    if flap:
        out.append(path(f'M0 0 L{n(-w * 0.12)} {n(-h * 0.22)} L{n(w * 0.3)} {n(-h * 0.22)} L{n(w * 0.42)} 0 Z', fill=lighter(c, 0.2)))
    out.append(path(f'M{n(w * 0.12)} {n(h * 0.62)} l8 0 M{n(w * 0.12)} {n(h * 0.72)} l14 0', stroke=darker(c, 0.75),
                    stroke_width=2, stroke_linecap='round'))
    return ''.join(out)


def ball(r=14, white='#ffffff', dark='#4a4460'):
    pts = [(0, -r * 0.1)]
    pent = []
    for i in range(5):
        a = math.radians(-90 + i * 72)
        pent.append((r * 0.36 * math.cos(a), r * 0.36 * math.sin(a)))
    out = [circle(0, 0, r, white, stroke='#d8d2e0', stroke_width=1.2), poly(pent, dark)]
    for i in range(5):
        a = math.radians(-90 + i * 72)
        x, y = r * 0.86 * math.cos(a), r * 0.86 * math.sin(a)
        out.append(circle(x, y, r * 0.2, dark))
        out.append(path(f'M{n(pent[i][0])} {n(pent[i][1])} L{n(x * 0.82)} {n(y * 0.82)}', stroke=dark, stroke_width=1))
    return ''.join(out)


def basketball(r=14):
    """A basketball: orange with its black seams."""
    st = dict(stroke='#5a3a2e', stroke_width=max(1.0, r * 0.08), stroke_linecap='round')
    return (circle(0, 0, r, '#ee8a3c') + ellipse(-r * 0.3, -r * 0.35, r * 0.45, r * 0.28, '#f6a862', opacity=0.7) +
            path(f'M{n(-r)} 0 L{n(r)} 0 M0 {n(-r)} L0 {n(r)}', **st) +
            path(f'M{n(-r * 0.7)} {n(-r * 0.72)} Q{n(-r * 0.2)} 0 {n(-r * 0.7)} {n(r * 0.72)} '
                 f'M{n(r * 0.7)} {n(-r * 0.72)} Q{n(r * 0.2)} 0 {n(r * 0.7)} {n(r * 0.72)}', **st))


def hoop(x, y, s=1.0, pole='#8a8fa8', board='#ffffff', rim='#ef6f3c', post=True):
    """A basketball hoop; (x, y) is the middle of the rim."""
    net = ''.join(path(f'M{n(-20 + i * 8)} 0 L{n(-14 + i * 5.6)} 30', stroke='#ffffff', stroke_width=1.6)
                  for i in range(6))
    net += path('M-18 10 L18 10 M-16 20 L16 20', stroke='#ffffff', stroke_width=1.4)
    return G((rect(54, -70, 10, 400, pole) if post else '') +
             (path('M30 -50 L58 -50 M30 -20 L58 -36', stroke=pole, stroke_width=6) if post else '') +
             rect(-40, -90, 80, 60, board, rx=3, stroke='#c9cbd8', stroke_width=3) +
             rect(-16, -64, 32, 26, 'none', stroke=rim, stroke_width=3) +
             net + ellipse(0, 0, 22, 5, 'none', stroke=rim, stroke_width=4),
             transform=T(x, y, s))


def court(y, c='#e9a979', line_='#ffffff', far='#e19d6c', wood=False):
    """A basketball court seen from its side, from y down: the floor, its lines, the key."""
    if wood:
        c, far = '#eac28e', '#e0b47c'
    out = [rect(0, y, 600, 800 - y, c)]
    if wood:
        out.append(''.join(path(f'M0 {yy} L600 {yy}', stroke='#dcae78', stroke_width=2) for yy in range(y + 24, 800, 30)))
    else:
        out.append(rect(0, y, 600, 40, far))
    out.append(path(f'M-20 {y + 30} L620 {y + 30}', stroke=line_, stroke_width=5))
    out.append(path(f'M360 {y + 30} L330 {y + 190} L560 {y + 190} L560 {y + 30}', stroke=line_, stroke_width=5))
    out.append(path(f'M330 {y + 190} Q445 {y + 250} 560 {y + 190}', stroke=line_, stroke_width=5))
    out.append(path(f'M120 {y + 30} Q40 {y + 200} -20 {y + 280}', stroke=line_, stroke_width=5))
    return ''.join(out)


def fan(s=1.0, r=0, paper='#f9b8cf', rib='#ffffff', dot='#ef6f6f', open_=110):
    out = []
    half = open_ / 2
    segs = 8
    d = f'M0 0'
    pts = []
    for i in range(segs + 1):
        a = math.radians(-90 - half + i * open_ / segs)
        pts.append((36 * math.cos(a), 36 * math.sin(a)))
    inner = [(12 * math.cos(math.atan2(y, x)), 12 * math.sin(math.atan2(y, x))) for x, y in pts]
    outline = pts + inner[::-1]
    out.append(poly(outline, paper, stroke='#ffffff', stroke_width=1.2))
    out.append(''.join(path(f'M0 0 L{n(x)} {n(y)}', stroke=rib, stroke_width=1.4, opacity=0.9) for x, y in pts))
    out.append(circle(pts[segs // 2][0] * 0.62, pts[segs // 2][1] * 0.62, 6, dot, opacity=0.8))
    out.append(path(' '.join(f'M{n(x * 0.98)} {n(y * 0.98)}' + (f' L{n(pts[i + 1][0] * 0.98)} {n(pts[i + 1][1] * 0.98)}' if i < segs else '')
                             for i, (x, y) in enumerate(pts)), stroke='#f5d77a', stroke_width=1.5))
    out.append(circle(0, 0, 2.4, '#c9a27e'))
    return G(''.join(out), transform=T(0, 0, s, r))


def umbrella(s=1.0, r=0, cloth='#8cc8ee', stripe=None, handle='#8a6f7f', wagasa=False):
    out = []
    if wagasa:
        ribs = ''.join(path(f'M0 -40 L{n(x)} 0', stroke='#ffffff', stroke_width=1, opacity=0.6)
                       for x in range(-54, 56, 12))
        out.append(path('M-56 0 Q0 -62 56 0 Z', fill=cloth))
        out.append(path('M-56 0 Q0 -62 56 0', stroke=darker(cloth, 0.8), stroke_width=2.5))
        out.append(path('M-40 -12 Q0 -48 40 -12', stroke='#ffffff', stroke_width=3, opacity=0.5))
        out.append(ribs)
        out.append(circle(0, -42, 4, darker(cloth, 0.7)))
        out.append(path('M0 -40 L0 100', stroke='#c9a27e', stroke_width=3.5, stroke_linecap='round'))
        out.append(rect(-2.5, 78, 5, 24, '#8a5a3a', rx=2))
    else:
        out.append(path('M0 -44 L0 62 Q0 72 -9 70', stroke=handle, stroke_width=3.5, stroke_linecap='round'))
        scallop = 'M-58 0 Q0 -64 58 0 ' + ' '.join(f'Q{n(x + 7.25)} -9 {n(x)} 0' for x in [43.5, 29, 14.5, 0, -14.5, -29, -43.5, -58])
        out.append(path(scallop + ' Z', fill=cloth))
        if stripe:
            out.append(path('M0 -44 Q-24 -20 -29 0 Q-14.5 -9 0 0 Q14.5 -9 29 0 Q24 -20 0 -44 Z', fill=stripe, opacity=0.8))
        out.append(path('M0 -44 Q-30 -22 -29 0 M0 -44 Q30 -22 29 0', stroke=darker(cloth, 0.82), stroke_width=1.6))
        out.append(circle(0, -46, 3, handle))
    return G(''.join(out), transform=T(0, 0, s, r))


def sketchbook(w=56, h=40, cover='#6f9ed6', page='#fffdf6', drawing=''):
    return G(rect(-w / 2 - 3, -3, w + 6, h + 6, cover, rx=4), rect(-w / 2, 0, w, h, page, rx=2),
             ''.join(circle(-w / 2 + 6 + i * 7, -3, 2.2, '#d0c8d8') for i in range(int(w / 7))),
             drawing)


def bowl(s=1.0, c='#ffffff', rim='#8cc8ee', soup='#f5c07a', inner=''):
    return G(ellipse(0, 0, 32, 8, soup), inner,
             path('M-34 0 Q-32 30 0 32 Q32 30 34 0 Q0 10 -34 0 Z', fill=c),
             path('M-30 10 Q0 18 30 10', stroke=rim, stroke_width=3),
             ellipse(0, 0, 34, 8.5, 'none', stroke=c, stroke_width=2.5),
             rect(-12, 30, 24, 5, darker(c, 0.92), rx=2),
             transform=T(0, 0, s))


def lantern(s=1.0, c='#f28c8c', glow=True):
    out = []
    if glow:
        out.append(circle(0, 0, 34, '#ffd9a0', opacity=0.35))
    out.append(rect(-10, -30, 20, 6, '#4a3848', rx=2) + rect(-10, 24, 20, 6, '#4a3848', rx=2))
    out.append(ellipse(0, 0, 20, 26, c))
    out.append(path('M-19 -8 Q0 -4 19 -8 M-20 2 Q0 6 20 2 M-18 12 Q0 16 18 12', stroke=darker(c, 0.8), stroke_width=1.4))
    out.append(ellipse(-6, -8, 5, 10, '#ffffff', opacity=0.35))
    return G(''.join(out), transform=T(0, 0, s))


def kitten(s=1.0, c='#f0c08a', stripe='#d9955a', flip=False, socks=None, collar=None):
    body = [ellipse(0, 16, 20, 13, c),
            path('M16 20 Q34 18 30 2', stroke=c, stroke_width=6, stroke_linecap='round'),
            circle(-12, -4, 15, c),
            path('M-24 -12 L-22 -28 L-12 -17 Z M0 -12 L-2 -28 L-11 -18 Z', fill=c),
            path('M-21 -14 L-20 -22 L-15 -16 Z M-3 -14 L-3 -22 L-9 -17 Z', fill='#f7a8b8'),
            path('M-18 -16 l2 6 M-10 -18 l0 6', stroke=stripe, stroke_width=2, stroke_linecap='round'),
            path('M-4 8 l4 6 M4 6 l4 6', stroke=stripe, stroke_width=2.4, stroke_linecap='round'),
            circle(-17, -5, 2, EYE), circle(-7, -5, 2, EYE),
            path('M-14 0 l2 1.5 l2 -1.5', stroke=MOUTH, stroke_width=1.3, stroke_linecap='round'),
            path('M-24 0 l-7 -1 M-24 2 l-7 2 M-1 0 l7 -1 M-1 2 l7 2', stroke='#c9a27e', stroke_width=0.9),
            ellipse(-10, 28, 5, 3, socks or c), ellipse(6, 28, 5, 3, socks or c)]
    if collar:
        body.append(path('M-24 6 Q-12 14 1 6', stroke=collar, stroke_width=3.4, stroke_linecap='round') +
                    circle(-11, 12.5, 2.8, '#f5c84a') + circle(-11, 13.2, 0.8, '#b98a2a'))
    return G(''.join(body), transform=T(0, 0, -s if flip else s, sy=s) if flip else T(0, 0, s))


def suitcase(w=56, h=44, c='#f28c8c'):
    return G(path(f'M{n(w * 0.32)} 0 L{n(w * 0.32)} -10 L{n(w * 0.68)} -10 L{n(w * 0.68)} 0', stroke='#8a6f7f',
                  stroke_width=4, stroke_linejoin='round'),
             rect(0, 0, w, h, c, rx=7), rect(w * 0.2, 0, 5, h, darker(c, 0.85)), rect(w * 0.72, 0, 5, h, darker(c, 0.85)),
             circle(w * 0.12, h + 2, 3.5, '#4a3848'), circle(w * 0.88, h + 2, 3.5, '#4a3848'),
             rect(w * 0.38, h * 0.38, w * 0.22, h * 0.2, '#ffffff', rx=2, opacity=0.8))


def stone_lantern(s=1.0, c='#cfc9c0', dark='#a9a298'):
    return G(rect(-26, 70, 52, 10, dark, rx=3), rect(-8, 30, 16, 40, c),
             rect(-22, 22, 44, 10, dark, rx=3),
             rect(-16, -4, 32, 26, c), rect(-8, 2, 16, 14, '#fff0b0'),
             circle(0, 9, 12, '#fff3c0', opacity=0.4),
             path('M-34 -4 L34 -4 L18 -20 L-18 -20 Z', fill=dark),
             circle(0, -24, 6, c),
             transform=T(0, 0, s))


def bookshelf(x, y, w, h, rows=4, seed=1, wood='#c9a27e', back='#e8d2b0'):
    import random
    rnd = random.Random(seed)
    cols = ['#f29bb8', '#8cc8ee', '#9fd8a8', '#f5d77a', '#b9a6ea', '#f0a868', '#ef6f6f', '#6f9ed6', '#5dbb8a']
    out = [rect(x, y, w, h, wood, rx=4), rect(x + 8, y + 8, w - 16, h - 16, back)]
    rh = (h - 16) / rows
    for r in range(rows):
        y0 = y + 8 + r * rh
        bx = x + 10
        while bx < x + w - 20:
            bw = 9 + rnd.random() * 9
            bh = rh - 10 - rnd.random() * 14
            if bx + bw > x + w - 10:
                break
            c = rnd.choice(cols)
            if rnd.random() < 0.12:
                out.append(path(f'M{n(bx)} {n(y0 + rh - 4)} l{n(bh * 0.35)} {n(-bh)} l{n(bw)} 0 l{n(-bh * 0.35)} {n(bh)} Z', fill=c))
                bx += bw + bh * 0.35 + 2
                continue
            out.append(rect(bx, y0 + rh - 4 - bh, bw, bh, c, rx=1.5))
            out.append(rect(bx + 2, y0 + rh - 4 - bh + 6, bw - 4, 2.5, '#ffffff', opacity=0.55))
            bx += bw + 1.5
        out.append(rect(x + 4, y0 + rh - 4, w - 8, 7, darker(wood, 0.9)))
    return ''.join(out)


def window(x, y, w, h, sky='#d8eef9', frame='#ffffff', curtain='#f7c6d9', inner='', sill=True):
    out = [rect(x - 6, y - 6, w + 12, h + 12, frame, rx=6), rect(x, y, w, h, sky), inner,
           path(f'M{n(x + w / 2)} {n(y)} L{n(x + w / 2)} {n(y + h)} M{n(x)} {n(y + h / 2)} L{n(x + w)} {n(y + h / 2)}',
                stroke=frame, stroke_width=6)]
    if curtain:
        out.append(path(f'M{n(x - 14)} {n(y - 14)} L{n(x + w * 0.22)} {n(y - 14)} Q{n(x + w * 0.12)} {n(y + h * 0.5)} '
                        f'{n(x + w * 0.1)} {n(y + h + 10)} L{n(x - 14)} {n(y + h + 10)} Z', fill=curtain))
        out.append(path(f'M{n(x + w + 14)} {n(y - 14)} L{n(x + w * 0.78)} {n(y - 14)} Q{n(x + w * 0.88)} {n(y + h * 0.5)} '
                        f'{n(x + w * 0.9)} {n(y + h + 10)} L{n(x + w + 14)} {n(y + h + 10)} Z', fill=curtain))
        out.append(rect(x - 20, y - 20, w + 40, 8, '#d9a77e', rx=4))
    if sill:
        out.append(rect(x - 14, y + h + 4, w + 28, 10, frame, rx=4))
    return ''.join(out)


def bench(x, y, w=300, s=1.0, wood='#d9a77e', leg='#b98a66'):
    """A park bench: (x, y) the left foot."""
    return G(rect(20, -96, 14, 96, leg), rect(w - 34, -96, 14, 96, leg),
             rect(0, -150, w, 30, wood, rx=8), rect(0, -108, w, 30, wood, rx=8),
             rect(-10, -60, w + 20, 24, wood, rx=8),
             rect(20, -40, 14, 40, leg), rect(w - 34, -40, 14, 40, leg),
             transform=T(x, y, s))


def swing_seat(x, y, w=90, top=0, rope='#c9a27e', seat='#f0a868'):
    return (path(f'M{n(x - w / 2 + 8)} {n(top)} L{n(x - w / 2 + 8)} {n(y)} M{n(x + w / 2 - 8)} {n(top)} L{n(x + w / 2 - 8)} {n(y)}',
                 stroke=rope, stroke_width=4) + rect(x - w / 2, y - 4, w, 12, seat, rx=5))


def bicycle(s=1.0, frame='#ef6f6f', wheel='#4a4460'):
    """A small bicycle; (0, 0) is the crank, the seat near (-12, -52), the grips near (46, -70)."""
    out = [circle(-48, 0, 34, 'none', stroke=wheel, stroke_width=6), circle(48, 0, 34, 'none', stroke=wheel, stroke_width=6),
           circle(-48, 0, 30, 'none', stroke='#d8d2e0', stroke_width=1.5), circle(48, 0, 30, 'none', stroke='#d8d2e0', stroke_width=1.5),
           path('M-48 0 L-16 -46 L32 -46 L48 0 M-16 -46 L0 0 L-48 0 M0 0 L32 -46', stroke=frame, stroke_width=6,
                stroke_linejoin='round', stroke_linecap='round'),
           path('M-20 -52 L-4 -52', stroke='#4a3848', stroke_width=6, stroke_linecap='round'),
           path('M-12 -52 L-16 -46', stroke='#8a8496', stroke_width=4),
           path('M32 -46 L38 -66 L50 -70', stroke='#8a8496', stroke_width=5, stroke_linecap='round', stroke_linejoin='round'),
           circle(0, 0, 6, '#8a8496'), path('M0 0 L8 12', stroke='#4a3848', stroke_width=4, stroke_linecap='round'),
           circle(-48, 0, 4, '#8a8496'), circle(48, 0, 4, '#8a8496')]
    return G(''.join(out), transform=T(0, 0, s))


def trophy(s=1.0, gold='#f5c84a', light='#ffe9a0', dark='#d9a23a'):
    return G(path('M-36 -60 Q-56 -58 -52 -36 Q-48 -20 -26 -20', stroke=gold, stroke_width=7, stroke_linecap='round'),
             path('M36 -60 Q56 -58 52 -36 Q48 -20 26 -20', stroke=gold, stroke_width=7, stroke_linecap='round'),
             path('M-38 -70 L38 -70 Q38 -10 0 -2 Q-38 -10 -38 -70 Z', fill=gold),
             path('M-28 -64 Q-26 -24 -8 -12', stroke=light, stroke_width=6, stroke_linecap='round', opacity=0.8),
             ellipse(0, -70, 38, 7, light),
             rect(-7, -4, 14, 24, dark), rect(-24, 20, 48, 12, gold, rx=3), rect(-30, 32, 60, 16, dark, rx=3),
             star5(0, -40, 12, light),
             transform=T(0, 0, s))


def easel(x, y, s=1.0, wood='#c9a27e', canvas_w=150, canvas_h=120, picture=''):
    """(x, y): the foot in the middle. picture is drawn inside the canvas (0..canvas_w, 0..canvas_h)."""
    return G(path('M-50 0 L-10 -260 M50 0 L10 -260 M0 -260 L0 -10', stroke=wood, stroke_width=8, stroke_linecap='round'),
             rect(-canvas_w / 2 - 14, -96, canvas_w + 28, 10, darker(wood, 0.85), rx=3),
             G(rect(0, 0, canvas_w, canvas_h, '#fffdf6', stroke='#e8dcc8', stroke_width=3), picture,
               transform=T(-canvas_w / 2, -96 - canvas_h)),
             transform=T(x, y, s))


def brush(s=1.0, r=0, tip='#f29bb8'):
    return G(rect(-2.2, -30, 4.4, 30, '#c9a27e', rx=2), rect(-2.6, -34, 5.2, 6, '#d8d2e0'),
             path('M-2.6 -34 Q0 -46 2.6 -34 Z', fill=tip), transform=T(0, 0, s, r))


def pencil(s=1.0, r=0, c='#f5d77a'):
    return G(rect(-2.5, -26, 5, 26, c), path('M-2.5 -26 L0 -33 L2.5 -26 Z', fill='#fde2cf'),
             path('M-0.8 -31 L0 -33 L0.8 -31 Z', fill='#4a3848'), rect(-2.5, 0, 5, 4, '#f7a8b8'),
             transform=T(0, 0, s, r))


def cake(s=1.0, candles=3):
    out = [ellipse(0, 40, 70, 12, '#ffffff', stroke='#f2b8cc', stroke_width=2),
           rect(-56, -4, 112, 42, '#fff3e0', rx=8), rect(-56, 14, 112, 8, '#f7a8c4'),
           path('M-56 2 ' + ' '.join(f'Q{n(x + 7)} 14 {n(x + 14)} 2' for x in range(-56, 56, 14)) + ' L56 -8 L-56 -8 Z', fill='#ffffff'),
           ellipse(0, -6, 56, 11, '#ffffff')]
    for i in range(5):
        x = -40 + i * 20
        out.append(circle(x, -8, 6, '#ef6f6f') + circle(x - 2, -10, 1.6, '#ffffff'))
    for i in range(candles):
        x = -20 + i * 20 if candles > 1 else 0
        out.append(rect(x - 3, -36, 6, 24, ['#8cc8ee', '#f5d77a', '#9fd8a8'][i % 3], rx=2))
        out.append(path(f'M{n(x)} -50 Q{n(x + 5)} -42 {n(x)} -38 Q{n(x - 5)} -42 {n(x)} -50 Z', fill='#ffb347'))
        out.append(circle(x, -42, 9, '#fff3b0', opacity=0.4))
    return G(''.join(out), transform=T(0, 0, s))


def pot(s=1.0, c='#8cc8ee', soup=None):
    out = [path('M-52 -10 L-66 -14 M52 -10 L66 -14', stroke='#4a4460', stroke_width=6, stroke_linecap='round'),
           path('M-50 -16 L50 -16 L46 30 Q0 40 -46 30 Z', fill=c),
           ellipse(0, -16, 50, 9, soup or darker(c, 0.7)),
           path('M-44 4 Q0 14 44 4', stroke='#ffffff', stroke_width=3, opacity=0.5)]
    return G(''.join(out), transform=T(0, 0, s))


def frying_pan(s=1.0, r=0, food=''):
    return G(path('M34 0 L92 -6', stroke='#4a3848', stroke_width=9, stroke_linecap='round'),
             ellipse(0, 0, 40, 13, '#5a5468'), ellipse(0, -2, 34, 9, '#7a7488'), food, transform=T(0, 0, s, r))


def plate(s=1.0, food='', c='#ffffff', rim='#f2b8cc'):
    return G(ellipse(0, 0, 46, 13, c, stroke=rim, stroke_width=2), ellipse(0, -1, 32, 8, 'none', stroke=rim,
                                                                         stroke_width=1, opacity=0.6), food,
             transform=T(0, 0, s))


def egg_fried(x=0, y=0, s=1.0):
    return G(path('M-16 0 Q-18 -9 -6 -10 Q2 -16 12 -9 Q20 -4 14 4 Q4 10 -8 7 Q-16 6 -16 0 Z', fill='#ffffff'),
             circle(0, -2, 6, '#fbbf3c'), circle(-2, -4, 1.8, '#ffe9a0'), transform=T(x, y, s))


def toast(x=0, y=0, s=1.0, r=0):
    return G(path('M-16 14 L-16 -6 Q-20 -18 -8 -18 Q0 -24 8 -18 Q20 -18 16 -6 L16 14 Z', fill='#e0a560'),
             path('M-12 10 L-12 -5 Q-15 -14 -6 -14 Q0 -19 6 -14 Q15 -14 12 -5 L12 10 Z', fill='#f8dca2'),
             rect(-6, -6, 10, 8, '#fff3b0', rx=2, opacity=0.9), transform=T(x, y, s, r))


def goldfish_bag(s=1.0):
    return G(path('M0 -34 L0 -22', stroke='#ef6f6f', stroke_width=2),
             path('M-6 -24 Q-22 -4 -18 12 Q-10 24 0 24 Q10 24 18 12 Q22 -4 6 -24 Z', fill='#d8eef9', opacity=0.85,
                  stroke='#ffffff', stroke_width=1.5),
             path('M-16 4 Q0 0 16 4 L18 12 Q10 24 0 24 Q-10 24 -18 12 Z', fill='#a9d6f0', opacity=0.8),
             G(ellipse(0, 0, 6, 4, '#f28c5c'), path('M5 0 L11 -4 L11 4 Z', fill='#f28c5c'), circle(-3, -1, 0.9, EYE),
               transform=T(-2, 10)),
             rect(-4, -28, 8, 5, '#ef6f6f', rx=2),
             transform=T(0, 0, s))


def firework(x, y, r, c, c2=None, rays=16, op=0.95):
    c2 = c2 or lighter(c, 0.5)
    d = []
    dots = []
    for i in range(rays):
        a = math.radians(i * 360 / rays)
        x1, y1 = x + r * 0.3 * math.cos(a), y + r * 0.3 * math.sin(a)
        x2, y2 = x + r * 0.86 * math.cos(a), y + r * 0.86 * math.sin(a)
        d.append(f'M{n(x1)} {n(y1)} L{n(x2)} {n(y2)}')
        dots.append(circle(x + r * math.cos(a), y + r * math.sin(a), max(1.6, r * 0.045), c2))
    return G(circle(x, y, r * 1.1, c, opacity=0.12), path(' '.join(d), stroke=c, stroke_width=max(2, r * 0.04),
                                                          stroke_linecap='round'), ''.join(dots),
             circle(x, y, r * 0.12, c2), opacity=op)


def city(y, seed=2, colors=('#e8a8b8', '#f0bcc6', '#dba0b4'), w=600, win='#fff3d6', height=(60, 150), lit=0.5):
    import random
    rnd = random.Random(seed)
    out = []
    x = -10
    while x < w + 10:
        bw = 40 + rnd.random() * 50
        bh = height[0] + rnd.random() * (height[1] - height[0])
        c = rnd.choice(colors)
        out.append(rect(x, y - bh, bw, bh + 200, c))
        for wy in range(int(y - bh + 14), int(y - 10), 22):
            for wx in range(int(x + 8), int(x + bw - 14), 16):
                if rnd.random() < lit:
                    out.append(rect(wx, wy, 8, 10, win, opacity=0.85))
        x += bw + rnd.random() * 6
    return ''.join(out)


def hills(y, c1='#b8e6bd', c2='#9fd8a8', w=600):
    return (path(f'M0 {n(y)} Q{n(w * 0.25)} {n(y - 60)} {n(w * 0.55)} {n(y - 10)} Q{n(w * 0.8)} {n(y - 50)} {n(w)} {n(y - 20)} L{n(w)} {n(y + 400)} L0 {n(y + 400)} Z', fill=c1) +
            path(f'M0 {n(y + 30)} Q{n(w * 0.4)} {n(y - 20)} {n(w * 0.7)} {n(y + 30)} Q{n(w * 0.9)} {n(y + 10)} {n(w)} {n(y + 20)} L{n(w)} {n(y + 400)} L0 {n(y + 400)} Z', fill=c2))


def flowers(seed, count, x0, y0, w, h, colors=('#f7a8c4', '#fde68a', '#ffffff', '#b9a6ea')):
    def fl(x, y, rnd):
        c = rnd.choice(colors)
        s = 0.5 + rnd.random() * 0.5
        return G(circle(-3, 0, 3, c), circle(3, 0, 3, c), circle(0, -3, 3, c), circle(0, 3, 3, c),
                 circle(0, 0, 1.8, '#f5c84a'), transform=T(x, y, s * 1.4))
    return scatter(seed, count, x0, y0, w, h, fl)


def grass_tufts(seed, count, x0, y0, w, h, c='#8fcf9a'):
    def gt(x, y, rnd):
        return path(f'M{n(x - 5)} {n(y)} q2 -8 3 -12 M{n(x)} {n(y)} q0 -10 1 -15 M{n(x + 5)} {n(y)} q-1 -8 1 -11',
                    stroke=c, stroke_width=2.2, stroke_linecap='round')
    return scatter(seed, count, x0, y0, w, h, gt)


def stall(c, s=1.0, level=1):
    """One of the heroine's three carts as the park draws it (assets/looks/source/carts.py):
    1 the bread cart, 2 the crepe cart, 3 the taiyaki cart; (0, 0) is the middle of its floor."""
    import os
    import sys
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'looks', 'source')
    if here not in sys.path:
        sys.path.insert(0, here)
    import carts
    return carts.cart_at(c, level, 0, 0, s)


def food_cart(s=1.0, awning='#f29bb8'):
    """The heroine's cart; (0, 0) is the middle of its floor line (wheels below)."""
    scal = ' '.join(f'q20 22 40 0' for _ in range(7))
    return G(ellipse(0, 36, 150, 10, '#000000', opacity=0.08),
             rect(-120, -110, 240, 110, '#fff7ef', rx=16, stroke='#b98b9b', stroke_width=3),
             rect(-110, -90, 90, 60, '#d8eef9', rx=10, stroke='#a9c7d8', stroke_width=2),
             rect(20, -90, 90, 60, '#d8eef9', rx=10, stroke='#a9c7d8', stroke_width=2),
             path('M-126 -164 L-110 -110 M126 -164 L110 -110', stroke='#b98b9b', stroke_width=4),
             path('M-140 -164 L140 -164 L112 -220 L-112 -220 Z', fill=awning, stroke='#b98b9b', stroke_width=3,
                  stroke_linejoin='round'),
             path(f'M-140 -164 {scal}', fill='#ffffff', stroke='#b98b9b', stroke_width=2),
             rect(-130, -30, 260, 26, '#fff3e0', rx=8, stroke='#b98b9b', stroke_width=3),
             heart(0, -72, 2.2, fill='#f29bb8', op=0.8),
             circle(-80, 10, 18, '#8a6f7f'), circle(80, 10, 18, '#8a6f7f'),
             circle(-80, 10, 7, '#e4d3dd'), circle(80, 10, 7, '#e4d3dd'),
             transform=T(0, 0, s))


def string_lights(x0, y0, x1, y1, sag, count, colors=('#fff1a8', '#f7a8c4', '#a9d6f0'), r=5, glow=True):
    out = [path(f'M{n(x0)} {n(y0)} Q{n((x0 + x1) / 2)} {n((y0 + y1) / 2 + sag * 2)} {n(x1)} {n(y1)}',
                stroke='#6a5a6a', stroke_width=1.6, opacity=0.7)]
    for i in range(count):
        t = (i + 0.5) / count
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2 + sag * 2
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1
        c = colors[i % len(colors)]
        if glow:
            out.append(circle(x, y + 5, r * 2.4, c, opacity=0.25))
        out.append(circle(x, y + 5, r, c))
    return ''.join(out)


# ---------------------------------------------------------------- layers of a card

# A card scene is drawn back to front as one string; these marks tell the frame where the
# far background ends (MID: what follows stays sharp even where the background is softened),
# where the people the card is about stand, and what is drawn in front of them.
MID = '<!--mid-->'


def hero(*figures, light=None, fg=None):
    """The card's people, placed with `at`; light = (x, y, colour) of the light that falls on
    them (default: high on the right, warm), fg = the kind of foreground drawn in front."""
    lx, ly, lc = light if light else (470, 150, '#fff2c8')
    mark = f'<!--fig {n(lx)} {n(ly)} {lc} {fg or "-"}-->'
    return mark + ''.join(figures) + '<!--/fig-->'
