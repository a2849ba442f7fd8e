"""The six boys, the heroine and the people around them, drawn as the park figures draw them
(assets/looks/k1Mc.svg .. k6Mc.svg): the same 90x150 box, head centre (45, 36) radius 22,
shoulders near (26, 69) and (64, 69), feet at y 144; each boy with his own hair, eyes, build,
clothes and colours. Arms and legs are polylines so that a card can pose them; eyes, mouth and
brows take an expression, or 'own' for the boy's usual face.
"""

import math

from art import (G, E, n, rect, circle, ellipse, path, line, poly, star5, sparkle, heart, T,
                 darker, lighter, SKIN, SKIN_SHADE, EYE, MOUTH, BLUSH)

# ---------------------------------------------------------------- who is who

BOYS = {
    1: dict(top='#ef6f6f', shade='#d85a5e', bottom='#6f9ed6', shoes='#ffffff', sole='#ef6f6f', sleeve_w=10.5,
            leg_w=11, hair='#f49a4a', brow='#c46a2a', cuff='#d85a5e', build=1.0),
    2: dict(top='#4f5f9e', shade='#3f4e88', bottom='#2f3550', shoes='#e8e1d6', sole='#c9c0b0', sleeve_w=10.5,
            leg_w=10.5, hair='#33303d', brow='#33303d', build=1.0),
    3: dict(top='#2f3f73', shade='#26335f', bottom='#2f3f73', shoes='#6b4b3e', sole='#4e342a', sleeve_w=10.5,
            leg_w=10, hair='#f2d37a', brow='#c9a24a', cuff='#ffffff', build=0.84),
    4: dict(top='#5dbb8a', shade='#4aa276', bottom='#3d7f5f', shoes='#ffffff', sole='#5dbb8a', sleeve_w=11.5,
            leg_w=12, hair='#7a5138', brow='#5e3b27', stripe='#ffffff', build=1.03),
    5: dict(top='#f5d77a', shade='#e8c25e', bottom='#8a7a6a', shoes='#6b4b3e', sole='#4e342a', sleeve_w=10.5,
            leg_w=11, hair='#c89a6a', brow='#a77a4e', build=1.0),
    6: dict(top='#9b86c9', shade='#8470b4', bottom='#4a4460', shoes='#4a4460', sole='#3a3550', sleeve_w=10,
            leg_w=10, hair='#c8c2e0', brow='#aea6cf', build=1.02, legs_top=104),
    # the heroine
    'h': dict(top='#ffffff', shade='#efe4e0', bottom='#9ec3e6', shoes='#c0607e', sole='#a04a66', sleeve_w=10.5,
              leg_w=11, hair='#a8674e', brow='#8a5040', build=1.0, bare_legs=True),
    # people around the boys
    'bro': dict(top='#8cc8ee', shade='#74b2da', bottom='#f0c26a', shoes='#ffffff', sole='#8cc8ee', sleeve_w=10,
                leg_w=10, hair='#7a5138', brow='#5e3b27', build=1.0),
    'kidg': dict(top='#f7a8c4', shade='#e890b0', bottom='#f7a8c4', shoes='#c0607e', sole='#a04a66', sleeve_w=10,
                 leg_w=10, hair='#5a3a2e', brow='#5a3a2e', build=1.0, bare_legs=True),
    'kidb': dict(top='#9fd8a8', shade='#88c492', bottom='#6f9ed6', shoes='#ffffff', sole='#ef6f6f', sleeve_w=10,
                 leg_w=10, hair='#3d3340', brow='#3d3340', build=1.0),
    'mate1': dict(top='#f0a868', shade='#dc9454', bottom='#6f9ed6', shoes='#ffffff', sole='#f0a868', sleeve_w=10.5,
                  leg_w=11, hair='#4a3a30', brow='#4a3a30', build=1.0),
    'mate2': dict(top='#8cc8ee', shade='#74b2da', bottom='#4a4460', shoes='#ffffff', sole='#8cc8ee', sleeve_w=10.5,
                  leg_w=11, hair='#2e2a33', brow='#2e2a33', build=1.0),
}

# old name kept for the scenes
PEOPLE = BOYS

# the big curls of boy 3, for pictures that echo them
CURLS = [(23.5, 34, 8), (27.5, 22, 9), (36, 14, 10), (46, 10.5, 11), (56.5, 14, 10), (64, 22, 9), (67.5, 34, 8)]

# ---------------------------------------------------------------- heads

# hair behind the head (drawn before the body)
HAIR_BACK = {
    2: 'M22 40 Q19 12 45 11 Q71 12 68 40 L67.5 47 Q64 49 62 45 L28 45 Q26 49 22.5 47 Z',
    6: 'M21 44 Q18 12 45 11 Q72 12 69 44 L70 58 Q64 60 62 54 L28 54 Q26 60 20 58 Z',
    'h': 'M58 18 Q86 26 80 78 Q76 90 70 96 Q72 62 60 38 Z',
    'kidg': 'M20 36 Q10 44 16 54 Q22 50 24 42 Z M70 36 Q80 44 74 54 Q68 50 66 42 Z',
}


def _hair_front(who, bed_hair=False):
    if who == 1:
        return (path('M21 40 Q17 31 22 24 L15 21 L25 17 Q27 10 36 9 L37 2 L45 8 L53 1.5 L56 10 Q66 10 68 17 L76 18 '
                     'L69 25 Q74 32 69 40 Q66 30 62 27 L60 31 Q55 25 50 26 L47 22 L43 27 Q37 24 32 30 L30 25 Q24 31 21 40 Z',
                     fill='#f49a4a') +
                path('M30 25 Q24 31 21 40 Q21 32 26 27 Z', fill='#e0803a') +
                path('M62 27 L60 31 Q64 30 69 40 Q67 31 62 27 Z', fill='#e0803a') +
                path('M33 13 Q40 9 48 11 Q42 12 36 16 Z', fill='#ffc27e') +
                path('M55 11 Q60 12 62 15 Q58 14 55 13 Z', fill='#ffc27e'))
    if who == 2:
        return (path('M21.5 43 Q17 14 45 12.5 Q73 14 68.5 43 Q67 35 63.5 30.5 Q61 34 57 35 Q59 31 58.5 27 Q52 33.5 40 34 '
                     'Q47 31 49 26.5 Q40 32 30 32.5 Q24 35 21.5 43 Z', fill='#33303d') +
                path('M24 28 Q30 16 44 15 Q33 18 27 30 Z', fill='#5c5873') +
                path('M52 16 Q60 17 64 23 Q58 19 52 18 Z', fill='#5c5873', opacity=0.8) +
                (path('M58 14 q6 -8 12 -6 M30 14 q-4 -8 -10 -6', stroke='#33303d', stroke_width=2.6,
                      stroke_linecap='round') if bed_hair else ''))
    if who == 3:
        big = [(23.5, 34, 8), (22.5, 44, 6), (27.5, 22, 9), (36, 14, 10), (46, 10.5, 11), (56.5, 14, 10), (64, 22, 9),
               (67.5, 34, 8), (67.5, 44, 6)]
        if bed_hair:
            big += [(16, 20, 6), (74, 18, 6.5), (44, -1, 6), (58, 2, 5.5), (30, 4, 5)]
        out = [''.join(circle(x, y, r + 0.8, '#dcb54f') for x, y, r in big),
               ''.join(circle(x, y, r, '#f2d37a') for x, y, r in big),
               ''.join(circle(x, y, r, '#f2d37a') for x, y, r in [(31, 27, 7), (40, 24, 7.5), (50, 24, 7.5), (59, 27, 7)]),
               path('M27.8 30 Q31 34.16 34.2 30 M46.6 27 Q50 31.42 53.4 27 M37 27.5 Q40 31.4 43 27.5 M56 30 Q59 33.9 62 30',
                    stroke='#dcb54f', stroke_width=1.1),
               path('M33 10 Q38 6 44 6 Q39 9 36 12 Z', fill='#fbe7a6'),
               path('M50 6 Q56 6 59 10 Q55 8.6 51 8 Z', fill='#fbe7a6')]
        return ''.join(out)
    if who == 4:
        return (path('M22.5 38 Q19 18 32 12 Q37 6 46 8 Q52 4 58 9 Q70 13 68 38 Q66 28 61 24 L58 28 Q54 21 48 22 L45 19 '
                     'L41 24 Q33 22 29 28 Q25 31 22.5 38 Z', fill='#7a5138') +
                path('M22.5 38 Q22 30 26 26 Q24 32 24 38 Z', fill='#5e3b27') +
                path('M36 11 Q42 8 48 10 Q43 11 39 14 Z', fill='#a0704f') +
                path('M55 8 Q57 3 61 2 Q59 6 59 10 Z', fill='#7a5138'))
    if who == 5:
        return (path('M20.5 44 Q15 30 22 21 Q26 11 37 10 Q45 5 53 10 Q64 11 68 21 Q75 30 69.5 44 Q68 35 64 30 Q60 32 56 27 '
                     'Q50 31 45 26 Q40 31 34 27 Q30 32 26 30 Q22 35 20.5 44 Z', fill='#c89a6a') +
                path('M20.5 44 Q19 36 23 30 Q22 37 23 43 Z', fill='#ad7f52') +
                path('M69.5 44 Q71 36 67 30 Q68 37 67 43 Z', fill='#ad7f52') +
                path('M31 15 Q38 10 46 11 Q39 13 34 18 Z', fill='#e2bd8e') +
                path('M46 8 Q47 2 53 1', stroke='#c89a6a', stroke_width=2.2, stroke_linecap='round'))
    if who == 6:
        return (path('M20.5 52 Q16 16 45 13 Q74 16 69.5 52 Q67 40 64 32 L61 40 L56 27 L50 36 L46 25 L39 36 L35 27 Q28 34 26 32 '
                     'Q22 40 20.5 52 Z', fill='#c8c2e0') +
                path('M26 32 Q22 40 20.5 52 Q21 42 24 34 Z', fill='#aea6cf') +
                path('M64 32 L61 40 Q66 44 69.5 52 Q68 40 64 32 Z', fill='#aea6cf') +
                path('M30 20 Q38 15 46 16 Q38 18 33 23 Z', fill='#e4e0f2'))
    if who == 'h':
        return (path('M22 38 Q20 13 45 13 Q70 13 68 38 Q64 26 54 22 Q48 30 34 26 Q26 30 22 38 Z', fill='#a8674e') +
                path('M30 19 Q38 14 47 15 Q38 17 33 22 Z', fill='#c98a6e') +
                circle(63, 21, 4.5, '#f29bb8') + circle(62, 19.5, 1.4, '#ffffff', opacity=0.7))
    if who == 'bro':
        return (path('M24 34 Q22 15 45 14 Q66 14 66 34 Q60 24 48 24 Q36 26 24 34 Z', fill='#7a5138') +
                path('M44 15 Q46 6 54 8 Q48 10 48 15 Z', fill='#7a5138') +
                path('M32 19 Q38 15 45 16', stroke='#a0704f', stroke_width=2, stroke_linecap='round'))
    if who == 'kidg':
        return (path('M22 38 Q20 13 45 13 Q70 13 68 38 Q62 24 45 24 Q28 24 22 38 Z', fill='#5a3a2e') +
                circle(18, 40, 7, '#5a3a2e') + circle(72, 40, 7, '#5a3a2e') +
                circle(22, 32, 3, '#f7a8c4') + circle(68, 32, 3, '#f7a8c4'))
    if who == 'kidb':
        return path('M23 34 Q22 14 45 13 Q68 14 67 34 Q58 22 45 23 Q32 22 23 34 Z', fill='#3d3340')
    if who == 'mate1':
        return path('M22 36 Q21 13 45 12 Q69 13 68 36 Q64 22 52 24 L48 18 L44 24 Q30 22 22 36 Z', fill='#4a3a30')
    if who == 'mate2':
        return path('M23 34 Q22 14 45 13 Q68 14 67 34 Q60 23 45 23 Q30 23 23 34 Z', fill='#2e2a33')
    return ''


def _beret(color='#6f5c9b', band='#5b4a85'):
    return (path('M23 20 Q24 8 45 6 Q68 6 70 17 Q60 22 45 21 Q30 22 23 20 Z', fill=color, transform='rotate(-6 45 14)') +
            path('M24 19.4 Q45 23.4 69.6 16.6 Q69.8 19.4 69 20 Q45 25.6 24 21.8 Z', fill=band, transform='rotate(-6 45 14)') +
            path('M44 6 L45 1.6', stroke=color, stroke_width=2.6, stroke_linecap='round'))


# the usual eyes of each person: (style, iris colour, size, y)
OWN_EYES = {1: ('shiny', EYE, 1.0, 39), 2: ('lash', EYE, 1.0, 40.2), 3: ('lid', '#3b4f8f', 1.0, 40),
            4: ('shiny', EYE, 1.04, 39.5), 5: ('arc', EYE, 1.0, 40.6), 6: ('lid', '#6b5a9a', 1.0, 40.6),
            'h': ('lash', '#6b4a44', 1.0, 40), 'bro': ('shiny', EYE, 0.95, 40), 'kidg': ('shiny', EYE, 0.95, 40),
            'kidb': ('shiny', EYE, 0.95, 40), 'mate1': ('shiny', EYE, 0.9, 40), 'mate2': ('shiny', EYE, 0.9, 40)}
OWN_MOUTH = {1: 'teeth', 2: 'small', 3: 'smirk', 4: 'teeth', 5: 'open', 6: 'small', 'h': 'smile'}
OWN_BROWS = {1: 'straight', 3: 'raised', 4: 'thick', 5: 'soft'}
OWN_BLUSH = {1: 0.7, 2: 0.95, 3: 0.55, 4: 0.55, 5: 0.8, 6: 0.5, 'h': 0.75}


def _one_eye(style, x, y, iris, s=1.0, side=1):
    if style == 'shiny':
        return (ellipse(x, y, 2.85 * s, 3.47 * s, iris) + circle(x + 1.0 * s, y - 1.3 * s, 1.24 * s, '#ffffff') +
                circle(x - 0.93 * s, y + 1.4 * s, 0.56 * s, '#ffffff'))
    if style == 'lash':
        return (ellipse(x, y, 2.7 * s, 3.0 * s, iris) + circle(x + 0.9, y - 1.2, 1.0 * s, '#ffffff') +
                path(f'M{n(x - 3.6)} {n(y - 3.4)} Q{n(x)} {n(y - 5)} {n(x + 3.6)} {n(y - 3.4)}', stroke=EYE,
                     stroke_width=1.3, stroke_linecap='round'))
    if style == 'lid':
        h = 3.3 if iris == '#3b4f8f' else 2.6
        return (ellipse(x, y, 2.9 * s, h * s, iris) + circle(x + 0.9, y - 0.6, 0.95, '#ffffff') +
                path(f'M{n(x - 3.8)} {n(y - 1.8)} Q{n(x)} {n(y - 4.6)} {n(x + 3.8)} {n(y - 1.8)} L{n(x + 3.8)} {n(y - 4.4)} '
                     f'L{n(x - 3.8)} {n(y - 4.4)} Z', fill=SKIN) +
                path(f'M{n(x - 3.8)} {n(y - 1.8)} Q{n(x)} {n(y - 3.6)} {n(x + 3.8)} {n(y - 1.8)}', stroke=EYE,
                     stroke_width=1.45, stroke_linecap='round'))
    if style == 'arc':
        return path(f'M{n(x - 3.6)} {n(y)} Q{n(x)} {n(y - 4.2)} {n(x + 3.6)} {n(y)}', stroke=EYE, stroke_width=1.9,
                    stroke_linecap='round')
    if style == 'closed':
        return path(f'M{n(x - 3.4)} {n(y - 1)} Q{n(x)} {n(y + 2.4)} {n(x + 3.4)} {n(y - 1)}', stroke=EYE, stroke_width=1.7,
                    stroke_linecap='round')
    if style == 'down':
        return (ellipse(x, y + 1, 2.6, 2.2, iris) +
                path(f'M{n(x - 3.6)} {n(y - 0.6)} Q{n(x)} {n(y - 2.2)} {n(x + 3.6)} {n(y - 0.6)}', stroke=EYE,
                     stroke_width=1.5, stroke_linecap='round'))
    if style == 'tight':
        return path(f'M{n(x - 3 * side)} {n(y - 2.4)} L{n(x + 2 * side)} {n(y)} L{n(x - 3 * side)} {n(y + 2.4)}', stroke=EYE,
                    stroke_width=1.7, stroke_linecap='round', stroke_linejoin='round')
    if style == 'star':
        return (ellipse(x, y, 3.1 * s, 3.8 * s, iris) + sparkle(x + 0.6, y - 0.8, 2.2, '#ffffff') +
                circle(x - 1, y + 1.6, 0.6, '#ffffff'))
    return ''


def _eyes(who, kind, dx=0):
    style, iris, s, y = OWN_EYES.get(who, ('shiny', EYE, 1.0, 40))
    if kind in ('own', 'dot', None):
        st = style
    elif kind == 'big':
        st, s = ('star' if style != 'arc' else 'star'), s
        if iris == EYE and who == 5:
            iris = '#6b4b3e'
    elif kind == 'open':
        st = 'shiny' if style == 'arc' else style
        if who == 5:
            iris = '#6b4b3e'
    elif kind == 'happy':
        st = 'arc'
    elif kind == 'wink':
        left = _one_eye(style if style != 'arc' else 'shiny', 37 + dx, y, iris, s)
        return left + _one_eye('arc', 53 + dx, y + 0.6, iris)
    else:
        st = kind
    return _one_eye(st, 37 + dx, y, iris, s, 1) + _one_eye(st, 53 + dx, y, iris, s, -1)


def _mouth(kind, dx=0, who=None):
    if kind in ('own', None):
        kind = OWN_MOUTH.get(who, 'smile')
    x, y = 45 + dx, 49
    st = dict(stroke=MOUTH, stroke_width=1.7, stroke_linecap='round')
    if kind == 'teeth':
        return (path(f'M{n(x - 5.5)} {n(y - 1.5)} Q{n(x)} {n(y - 2)} {n(x + 5.5)} {n(y - 1.5)} Q{n(x + 4)} {n(y + 5.5)} '
                     f'{n(x)} {n(y + 5.5)} Q{n(x - 4)} {n(y + 5.5)} {n(x - 5.5)} {n(y - 1.5)} Z', fill=MOUTH) +
                path(f'M{n(x - 4)} {n(y - 1.4)} L{n(x + 4)} {n(y - 1.4)} L{n(x + 3.4)} {n(y + 0.6)} L{n(x - 3.4)} {n(y + 0.6)} Z',
                     fill='#ffffff') +
                path(f'M{n(x - 3)} {n(y + 3.6)} Q{n(x)} {n(y + 2)} {n(x + 3)} {n(y + 3.6)} Q{n(x)} {n(y + 5.2)} {n(x - 3)} '
                     f'{n(y + 3.6)} Z', fill='#f29bb8'))
    if kind == 'grin':
        return _mouth('teeth', dx)
    if kind == 'open':
        return path(f'M{n(x - 4.4)} {n(y - 0.8)} Q{n(x)} {n(y + 0.2)} {n(x + 4.4)} {n(y - 0.8)} Q{n(x + 2.6)} {n(y + 4)} '
                    f'{n(x)} {n(y + 4)} Q{n(x - 2.6)} {n(y + 4)} {n(x - 4.4)} {n(y - 0.8)} Z', fill=MOUTH)
    if kind == 'small':
        return path(f'M{n(x - 2.4)} {n(y + 1.2)} Q{n(x)} {n(y + 2.6)} {n(x + 2.4)} {n(y + 1.2)}', **st)
    if kind == 'smile':
        return path(f'M{n(x - 4)} {n(y)} Q{n(x)} {n(y + 3)} {n(x + 4)} {n(y)}', **st)
    if kind == 'big':
        return path(f'M{n(x - 5)} {n(y - 0.5)} Q{n(x)} {n(y + 4)} {n(x + 5)} {n(y - 0.5)}', **st)
    if kind == 'o':
        return ellipse(x, y + 1.4, 2.4, 2.2, MOUTH)
    if kind == 'yawn':
        return ellipse(x, y + 1.8, 3.6, 4.6, MOUTH) + ellipse(x, y + 4, 2, 1.4, '#f29bb8')
    if kind == 'flat':
        return path(f'M{n(x - 3)} {n(y + 1.2)} L{n(x + 3)} {n(y + 1.2)}', **st)
    if kind == 'smirk':
        return path(f'M{n(x - 3.5)} {n(y + 0.6)} Q{n(x + 0.5)} {n(y + 2.4)} {n(x + 4)} {n(y - 0.6)}', **st)
    if kind == 'cat':
        return path(f'M{n(x - 5)} {n(y)} Q{n(x - 2.5)} {n(y + 3)} {n(x)} {n(y)} Q{n(x + 2.5)} {n(y + 3)} {n(x + 5)} {n(y)}', **st)
    if kind == 'pout':
        return path(f'M{n(x - 2.5)} {n(y + 1.8)} Q{n(x)} {n(y)} {n(x + 2.5)} {n(y + 1.8)}', **st)
    if kind == 'chew':
        return ellipse(x + 1.5, y + 1.2, 2.2, 1.7, MOUTH) + path(f'M{n(x - 4)} {n(y + 0.5)} q2 1.2 3.5 0', **st)
    if kind == 'wavy':
        return path(f'M{n(x - 4)} {n(y + 1)} q1.3 -1.6 2.6 0 q1.3 1.6 2.6 0 q1.3 -1.6 2.6 0', **st)
    return ''


def _brows(who, kind, dx=0):
    if kind in ('own', None):
        kind = OWN_BROWS.get(who)
        if kind is None:
            return ''
    c = BOYS.get(who, {}).get('brow', '#5a4a4a')
    lx, rx = 37 + dx, 53 + dx
    st = dict(stroke=c, stroke_width=2.0 if who == 4 else 1.5, stroke_linecap='round')
    if kind == 'straight':
        return path(f'M{n(lx - 4.5)} 32.5 L{n(lx + 3)} 31.2 M{n(rx - 3)} 31.2 L{n(rx + 4.5)} 32.5', **st)
    if kind == 'thick':
        return path(f'M{n(lx - 4.5)} 33.6 L{n(lx + 3.5)} 33 M{n(rx - 3.5)} 33 L{n(rx + 4.5)} 33.6', **st)
    if kind == 'raised':
        return path(f'M{n(lx - 4)} 32.6 Q{n(lx)} 31 {n(lx + 4)} 32.4 M{n(rx - 4)} 31.6 Q{n(rx)} 29.2 {n(rx + 4)} 30.6', **st)
    if kind == 'soft':
        return path(f'M{n(lx - 4)} 33.8 Q{n(lx)} 32.6 {n(lx + 4)} 33.8 M{n(rx - 4)} 33.8 Q{n(rx)} 32.6 {n(rx + 4)} 33.8', **st)
    if kind == 'worry':
        return path(f'M{n(lx - 4)} 33.4 L{n(lx + 3)} 31.4 M{n(rx + 4)} 33.4 L{n(rx - 3)} 31.4', **st)
    if kind == 'firm':
        return path(f'M{n(lx - 4)} 31 L{n(lx + 3.5)} 33.4 M{n(rx + 4)} 31 L{n(rx - 3.5)} 33.4', **st)
    if kind == 'up':
        return path(f'M{n(lx - 4)} 32 Q{n(lx)} 28.6 {n(lx + 3.5)} 31 M{n(rx + 4)} 32 Q{n(rx)} 28.6 {n(rx - 3.5)} 31', **st)
    if kind == 'proud':
        return path(f'M{n(lx - 4)} 32.5 Q{n(lx)} 29.5 {n(lx + 3.5)} 31 M{n(rx - 3.5)} 31 Q{n(rx)} 29.5 {n(rx + 4)} 32.5', **st)
    return ''


def head(who, eyes='own', mouth='own', brows='own', look=0, blush=1.0, hat=None, back=False, bed_hair=False,
         extra=''):
    """The head with neck and ears, without the hair behind it (see HAIR_BACK)."""
    b = BOYS[who]
    out = [rect(40, 52, 10, 11, SKIN), path('M40 56 Q45 60 50 56 L50 59 Q45 62 40 59 Z', fill=SKIN_SHADE)]
    if who not in ('h', 'kidg'):
        out.append(ellipse(23.4, 40, 3.2, 4.2, SKIN) + ellipse(66.6, 40, 3.2, 4.2, SKIN) +
                   ellipse(23.8, 40.4, 1.4, 2.2, SKIN_SHADE) + ellipse(66.2, 40.4, 1.4, 2.2, SKIN_SHADE))
    out.append(circle(45, 36, 22, SKIN))
    if back:
        hc = b['hair']
        out.append(circle(45, 35, 23, hc))
        if who == 1:
            out.append(path('M22 26 L15 21 L25 17 Q27 10 36 9 L37 2 L45 8 L53 1.5 L56 10 Q66 10 68 17 L76 18 L69 26 Z',
                            fill=hc) + path('M26 50 Q45 60 64 50 L62 44 Q45 50 28 44 Z', fill='#e0803a'))
        elif who == 3:
            out.append(''.join(circle(x, y, r, hc) for x, y, r in [(23.5, 34, 8), (27.5, 22, 9), (36, 14, 10),
                                                                  (46, 10.5, 11), (56.5, 14, 10), (64, 22, 9),
                                                                  (67.5, 34, 8), (30, 46, 8), (45, 50, 9), (60, 46, 8)]))
        elif who == 4:
            out.append(path('M55 8 Q57 3 61 2 Q59 6 59 10 Z', fill=hc))
        elif who == 5:
            out.append(path('M46 8 Q47 2 53 1', stroke=hc, stroke_width=2.2, stroke_linecap='round'))
        elif who == 6:
            out.append(path('M21 40 Q20 62 45 60 Q70 62 69 40 Z', fill=hc))
        elif who == 'h':
            out.append(circle(45, 20, 4.5, '#f29bb8'))
        out.append(path('M30 18 Q38 13 47 14', stroke=lighter(hc, 0.3), stroke_width=2.4, stroke_linecap='round',
                        opacity=0.7))
    else:
        out.append(_eyes(who, eyes, look))
        out.append(_brows(who, brows, look))
        bo = OWN_BLUSH.get(who, 0.7) * blush
        if bo > 0:
            out.append(ellipse(33 + look, 46.2, 4, 2.4, BLUSH, opacity=round(min(bo, 1), 2)))
            out.append(ellipse(57 + look, 46.2, 4, 2.4, BLUSH, opacity=round(min(bo, 1), 2)))
            if who == 2 or blush >= 1.5:
                out.append(path(f'M{n(33 + look)} 47 L{n(34.6 + look)} 45.6 M{n(35.6 + look)} 47 L{n(37.2 + look)} 45.6 '
                                f'M{n(52.8 + look)} 47 L{n(54.4 + look)} 45.6 M{n(55.4 + look)} 47 L{n(57 + look)} 45.6',
                                stroke='#e88ea3', stroke_width=0.8, stroke_linecap='round'))
        out.append(_mouth(mouth, look, who))
        if who == 1:
            out.append(rect(53.5, 43.2, 8, 3.6, '#f6d9a8', rx=1.6, transform='rotate(-20 57.5 45)') +
                       circle(56.8, 45.6, 0.45, '#d8b47e') + circle(58.4, 44.9, 0.45, '#d8b47e'))
        out.append(_hair_front(who, bed_hair))
    if who == 6 and hat is None:
        hat = 'beret'
    if hat == 'beret':
        out.append(_beret())
    elif hat == 'cap':
        out.append(path('M24 24 Q26 8 45 8 Q64 8 66 24 Z', fill='#ef6f6f') +
                   path('M60 22 Q74 20 78 26 L62 27 Z', fill='#d85a5a'))
    elif hat and hat != 'none':
        out.append(hat)
    out.append(extra)
    return ''.join(out)


# ---------------------------------------------------------------- bodies

STD_L = [(26, 69), (18, 86), (15, 98)]
STD_R = [(64, 69), (72, 86), (75, 98)]
TORSO = 'M24 66 Q45 57 66 66 L69.5 108 Q45 114 20.5 108 Z'


def arm(pts, sleeve, w=10.5, shade=None, cuff=None, stripe=None, hand=True):
    out = [line(pts, sleeve, w)]
    if shade and len(pts) >= 2:
        (x0, y0), (x1, y1) = pts[0], pts[1]
        out.append(line([(x0 + (x1 - x0) * 0.15 - 2 * (1 if x1 < x0 else -1), y0 + 2),
                         (x0 + (x1 - x0) * 0.95, y0 + (y1 - y0) * 0.95)], shade, 2.2, opacity=0.9))
    if stripe:
        out.append(line(pts[:-1] + [((pts[-1][0] * 4 + pts[-2][0]) / 5, (pts[-1][1] * 4 + pts[-2][1]) / 5)], stripe, 1.6))
    (xa, ya), (xb, yb) = pts[-2], pts[-1]
    L = math.hypot(xb - xa, yb - ya) or 1
    ux, uy = (xb - xa) / L, (yb - ya) / L
    if cuff:
        out.append(E('path', d=f'M{n(xb - ux * 3.6)} {n(yb - uy * 3.6)} L{n(xb - ux * 1.2)} {n(yb - uy * 1.2)}',
                     stroke=cuff, stroke_width=w + 0.6, fill='none'))
    if hand:
        out.append(circle(xb + ux * 1.5, yb + uy * 1.5, 5, SKIN))
    return ''.join(out)


def _shoe(x, y, color, sole, ang=0):
    body = path('M-8 9 Q-8.5 2.5 0 2 Q8.5 2.5 8 9 Z', fill=color) + path('M-8 9 L8 9 L7.6 7.1 L-7.6 7.1 Z', fill=sole)
    return G(body, transform=f'translate({n(x)} {n(y)})' + (f' rotate({n(ang)})' if ang else ''))


def legs_of(kind, b, who):
    col, shoe, sole, w = b['bottom'], b['shoes'], b['sole'], b['leg_w']
    if b.get('bare_legs'):
        col = SKIN
    top = b.get('legs_top', 100) + 5
    if kind == 'none':
        return ''
    if kind == 'sit':
        out = [line([(36, 110), (36, 128)], col, w), line([(54, 110), (54, 128)], col, w),
               rect(22, 98, 46, 18, b.get('dress', b['bottom']), rx=8)]
        out.append(_shoe(35.5, 127, shoe, sole) + _shoe(54.5, 127, shoe, sole))
        return ''.join(out)
    if kind == 'cross':
        out = [line([(36, 104), (16, 116), (40, 124)], col, w + 1), line([(54, 104), (74, 116), (50, 126)], col, w + 1)]
        out.append(_shoe(40, 117, shoe, sole, -10) + _shoe(50, 119, shoe, sole, 10))
        return ''.join(out)
    if kind == 'stand':
        legs = [[(36, top), (36, 135)], [(54, top), (54, 135)]]
    elif kind == 'walk':
        legs = [[(37, top), (31, 134)], [(53, top), (58, 133)]]
    elif kind == 'run':
        legs = [[(38, 104), (30, 118), (20, 126)], [(52, 104), (58, 122), (56, 136)]]
    elif kind == 'kneel':
        legs = [[(36, 106), (34, 124)], [(54, 106), (56, 124)]]
    else:
        legs = kind
    out = []
    for lg in legs:
        out.append(line(lg, col, w))
        if who == 1:
            (x0, y0), (x1, y1) = lg[-2], lg[-1]
            out.append(line([(x1 - (x1 - x0) * 0.14, y1 - (y1 - y0) * 0.14), (x1, y1)], '#8fb7e6', w))
        if who == 4:
            out.append(line([(x + (-4.8 if lg[0][0] < 45 else 4.8), y) for x, y in lg], '#ffffff', 1.6))
        if b.get('socks'):
            (x0, y0), (x1, y1) = lg[-2], lg[-1]
            out.append(line([((x0 + 2 * x1) / 3, (y0 + 2 * y1) / 3), (x1, y1)], b['socks'], w))
    if who == 1 and kind in ('stand', 'walk'):
        out.append(rect(33, 112, 6, 5, '#5a88c2', rx=2))
    for lg in legs:
        (x0, y0), (x1, y1) = lg[-2], lg[-1]
        ang = math.degrees(math.atan2(y1 - y0, x1 - x0)) - 90
        if abs(ang) < 25:
            ang = 0
        out.append(_shoe(x1 - (0.8 if x1 < 45 else -0.8), y1, shoe, sole, ang))
    return ''.join(out)


def torso_of(who, outfit, b):
    top, shade = b['top'], b['shade']
    out = []
    if outfit == 'kimono':
        # the long robe of a dancer: to the ankles, a wide obi
        out.append(path('M24 66 Q45 56 66 66 L72 138 Q45 144 18 138 Z', fill=top))
        out.append(path('M61 68 Q66 67 66 66 L72 138 Q68 140 63 140 Z', fill=shade, opacity=0.6))
        out.append(path('M45 64 L41 140', stroke=shade, stroke_width=4, opacity=0.6))
        out.append(path('M36 62 L45 80 L54 62', stroke='#f3efe6', stroke_width=4.5, stroke_linejoin='round'))
        out.append(rect(21, 88, 48, 11, '#f3efe6') + rect(21, 92, 48, 3, '#ef7f7f'))
        out.append(circle(58.5, 78, 3, 'none', stroke='#f3efe6', stroke_width=1.1) + circle(58.5, 78, 1, '#f3efe6'))
        out.append(path('M30 124 q6 -5 12 0 t12 0 t12 0', stroke='#c8d0f0', stroke_width=2, opacity=0.8))
        return ''.join(out)
    if outfit == 'yukata':
        out.append(path('M24 66 Q45 56 66 66 L70 138 Q45 144 20 138 Z', fill=top))
        out.append(path('M36 62 L48 92', stroke=darker(top, 0.8), stroke_width=4) +
                   path('M54 62 L45 80', stroke=darker(top, 0.8), stroke_width=4))
        out.append(rect(21, 90, 48, 9, b.get('obi', '#4a4460')))
        pat = b.get('pattern', '#ffffff')
        for (x, y) in [(30, 110), (52, 118), (40, 130), (60, 104), (32, 76)]:
            out.append(circle(x, y, 3, pat, opacity=0.6))
        return ''.join(out)
    if outfit == 'pajamas':
        out.append(path(TORSO, fill='#bcd9f2'))
        out.append(path('M61 68 Q66 67 66 66 L69.5 108 Q66 109.5 62 110 Z', fill='#a4c6e6', opacity=0.7))
        out.append(path('M37 62 L45 70 L53 62', stroke='#8fb4d8', stroke_width=3))
        for (x, y) in [(32, 80), (56, 78), (44, 96), (30, 100), (60, 98)]:
            out.append(star5(x, y, 3.4, '#ffffff', op=0.8))
        return ''.join(out)
    if outfit == 'apron5':
        # the little restaurant's long work apron over his shirt
        out.append(path(TORSO, fill=top))
        out.append(path('M37 62 Q45 67 53 62 L53 65 Q45 70 37 65 Z', fill='#ffffff'))
        out.append(path('M32 70 L58 70 L62 122 Q45 126 28 122 Z', fill='#e8875a'))
        out.append(path('M34 70 L36 62 M56 70 L54 62', stroke='#e8875a', stroke_width=2.5))
        out.append(rect(37, 88, 16, 11, '#f4a878', rx=2) + path('M45 88 L45 99', stroke='#e8875a', stroke_width=1.2))
        return ''.join(out)
    if outfit == 'apron4':
        out.append(_own_torso(4, b))
        out.append(path('M32 72 L58 72 L60 110 Q45 114 30 110 Z', fill='#fff7ef'))
        out.append(path('M34 72 L37 62 M56 72 L53 62', stroke='#fff7ef', stroke_width=2.5))
        out.append(rect(38, 88, 14, 9, '#f7c6d9', rx=2))
        return ''.join(out)
    if outfit == 'bball':
        # a basketball vest over long shorts, his green with white trim, his number on the chest
        out.append(path('M21 98 L69 98 L71 122 L50 123 L45 114 L40 123 L19 122 Z', fill=b['bottom']))
        out.append(path('M22.5 99 L20 121 M67.5 99 L70 121', stroke='#ffffff', stroke_width=2.4))
        out.append(path('M28 64 Q45 58 62 64 L64 72 Q66 86 67 104 Q45 110 23 104 Q24 86 26 72 Z', fill=top))
        out.append(path('M62 68 Q66 86 67 104 Q65 105 62 105.4 Z', fill=shade, opacity=0.7))
        out.append(path('M36 62 Q45 75 54 62', stroke='#ffffff', stroke_width=3, stroke_linecap='round'))
        out.append(path('M28 64 Q30 72 26 74 M62 64 Q60 72 64 74', stroke='#ffffff', stroke_width=2.4,
                        stroke_linecap='round'))
        # his number 4 (a team mate wears 7)
        fig = 'M47.5 80 L39.5 92 L51 92 M47.5 80 L47.5 97' if who == 4 else 'M39.5 80 L51 80 L43 97'
        out.append(path(fig, stroke='#ffffff', stroke_width=3, stroke_linecap='round', stroke_linejoin='round'))
        return ''.join(out)
    if outfit == 'jersey':
        # a football shirt over shorts
        out.append(path('M22 100 L68 100 L70 116 L50 118 L45 110 L40 118 L20 116 Z', fill=b['bottom']))
        out.append(path('M22 67 Q45 56 68 67 L69 104 Q45 110 21 104 Z', fill=top))
        out.append(path('M62 68 Q68 67 68 67 L69 104 Q66 105 63 105.4 Z', fill=shade, opacity=0.7))
        out.append(path('M37 62 L45 72 L53 62', stroke='#ffffff', stroke_width=3.5, stroke_linejoin='round'))
        out.append(path('M27 72 L25 102 M63 72 L65 102', stroke='#ffffff', stroke_width=3))
        out.append(star5(45, 86, 6, '#ffffff', op=0.85))
        return ''.join(out)
    if outfit == 'coat':
        c = b.get('coat', '#c98a6e')
        out.append(path('M23 66 Q45 56 67 66 L72 118 Q45 124 18 118 Z', fill=c))
        out.append(path('M45 64 L45 120', stroke=darker(c, 0.8), stroke_width=2))
        out.append(circle(40, 84, 1.8, darker(c, 0.7)) + circle(40, 100, 1.8, darker(c, 0.7)))
        out.append(path('M34 62 Q45 72 56 62 L58 68 Q45 78 32 68 Z', fill=b.get('scarf', '#ef6f6f')))
        out.append(path('M52 70 L56 90 L50 90 L47 72 Z', fill=b.get('scarf', '#ef6f6f')))
        return ''.join(out)
    if outfit == 'dress':
        c = b.get('dress', '#f7c6d9')
        out.append(path('M24 66 Q45 56 66 66 L74 120 Q45 128 16 120 Z', fill=c))
        out.append(path('M36 63 Q45 70 54 63', stroke='#ffffff', stroke_width=3))
        out.append(rect(22, 88, 46, 5, '#ffffff', opacity=0.7))
        return ''.join(out)
    if outfit == 'formal2':
        # the dark formal kimono and hakama of a recital
        out.append(path('M24 66 Q45 56 66 66 L72 138 Q45 144 18 138 Z', fill='#2f3550'))
        out.append(path('M20 100 L70 100 L73 138 Q45 144 17 138 Z', fill='#6a6478'))
        out.append(path('M30 104 L28 138 M45 104 L45 140 M60 104 L62 138', stroke='#56506a', stroke_width=1.5))
        out.append(path('M36 62 L45 82 L54 62', stroke='#f3efe6', stroke_width=4.5, stroke_linejoin='round'))
        out.append(rect(21, 92, 48, 8, '#f3efe6'))
        out.append(circle(30, 76, 3, 'none', stroke='#f3efe6', stroke_width=1.1) + circle(60, 76, 3, 'none', stroke='#f3efe6',
                                                                                      stroke_width=1.1))
        return ''.join(out)
    if outfit == 'noapron' and who == 'h':
        return _own_torso('h', b, apron=False)
    if outfit == 'suit3':
        return _own_torso(3, b)
    return _own_torso(who, b)


def _own_torso(who, b, apron=True):
    top, shade = b['top'], b['shade']
    out = []
    if who == 1:
        out.append(path('M27 66 Q45 50 63 66 Q45 60 27 66 Z', fill='#d85a5e'))
        out.append(path(TORSO, fill=top))
        out.append(path('M61 68 Q66 67 66 66 L69.5 108 Q66 109.5 62 110 Z', fill=shade, opacity=0.55))
        out.append(path('M20.6 104 Q45 110 69.4 104 L69.5 108 Q45 114 20.5 108 Z', fill=shade))
        out.append(path('M34 88 L56 88 L58 102 Q45 105 32 102 Z', fill=shade, opacity=0.7))
        out.append(path('M34 88 L56 88', stroke='#f79a92', stroke_width=1.2, stroke_linecap='round'))
        out.append(path('M40.5 64 L39.5 78 M49.5 64 L50.5 78', stroke='#ffffff', stroke_width=1.5, stroke_linecap='round'))
        out.append(circle(39.5, 79, 1.3, '#ffffff') + circle(50.5, 79, 1.3, '#ffffff'))
    elif who == 2:
        out.append(path('M25 66 Q45 58 65 66 L68.5 109 Q45 114 21.5 109 Z', fill=top))
        out.append(path('M60 68 Q65 67 65 66 L68.5 109 Q65 110 61 110.5 Z', fill=shade, opacity=0.6))
        out.append(path('M38 63 L45 76 L52 63 Z', fill='#ffffff'))
        out.append(path('M40.5 63 L45 72 L49.5 63 Z', fill='#2f3a66'))
        out.append(path('M45 64 L35 109 M45 64 L55 109', stroke='#f3efe6', stroke_width=3.6))
        out.append(circle(58.5, 80, 3.2, 'none', stroke='#f3efe6', stroke_width=1.1) + circle(58.5, 80, 1.1, '#f3efe6'))
    elif who == 3:
        out.append(path('M24 66 Q45 58 66 66 L68 104 Q45 109 22 104 Z', fill=top))
        out.append(path('M60 68 Q66 67 66 66 L68 104 Q64 105.4 61 105.6 Z', fill=shade, opacity=0.8))
        out.append(path('M37 63 L45 82 L53 63 Z', fill='#ffffff'))
        out.append(path('M37 63 L45 82 L40 96 L30 66 Z M53 63 L45 82 L50 96 L60 66 Z', fill=shade))
        out.append(circle(45, 88, 1.5, '#f2c94c') + circle(45, 96, 1.5, '#f2c94c'))
        out.append(path('M54 74 L59 73 L58.4 77 Z', fill='#e2576f'))
        out.append(path('M38 64 L45 68 L52 64 L52 72 L45 68 L38 72 Z', fill='#e2576f') + circle(45, 68, 2, '#c94459'))
    elif who == 4:
        out.append(path('M22 67 Q45 56 68 67 L70 107 Q45 113 20 107 Z', fill=top))
        out.append(path('M62 68 Q68 67 68 67 L70 107 Q66 108 63 108.4 Z', fill=shade, opacity=0.7))
        out.append(path('M20.2 103 Q45 109 69.8 103 L70 107 Q45 113 20 107 Z', fill=shade))
        out.append(path('M37 61 Q45 66 53 61 L54 66 Q45 70 36 66 Z', fill=shade))
        out.append(path('M45 66 L45 109', stroke='#ffffff', stroke_width=2.6) + rect(43.4, 66, 3.2, 4.5, '#d9e6df', rx=1))
        out.append(path('M24 80 L66 80', stroke='#ffffff', stroke_width=2.2, opacity=0.9))
    elif who == 5:
        out.append(path(TORSO, fill=top))
        out.append(path('M61 68 Q66 67 66 66 L69.5 108 Q66 109.5 62 110 Z', fill=shade, opacity=0.7))
        out.append(path('M37 62 Q45 67 53 62 L53 65 Q45 70 37 65 Z', fill='#ffffff'))
        if apron:
            out.append(path('M35 66 L33.5 80 M55 66 L56.5 80', stroke='#ffffff', stroke_width=2.2, stroke_linecap='round'))
            out.append(path('M33 78 L57 78 L58.5 110.5 Q45 113 31.5 110.5 Z', fill='#ffffff', opacity=0.95))
            out.append(path('M38 92 L52 92 L51.5 101 L38.5 101 Z', fill='#f3ead8'))
            out.append(heart(45, 92.6, 0.42, '#f29bb8', 1))
            out.append(path('M31.8 88 L25.5 92', stroke='#ffffff', stroke_width=1.6, stroke_linecap='round'))
    elif who == 6:
        out.append(path('M26 66 Q45 58 64 66 L70 116 Q45 121 20 116 Z', fill=top))
        out.append(path('M59 68 Q64 67 64 66 L70 116 Q66 117 62 117.6 Z', fill=shade, opacity=0.7))
        out.append(path('M37 62 L45 70 L53 62 L53 66 L45 74 L37 66 Z', fill='#f3efe6'))
        out.append(path('M34 94 L44 94 L44 104 L34 104 Z', fill=shade, opacity=0.8))
        out.append(path('M40 97 L43 86', stroke='#c9a27e', stroke_width=1.6, stroke_linecap='round'))
        out.append(path('M42.4 84.6 L44.6 85.4 L43.8 88 L41.8 87.4 Z', fill='#f29bb8'))
        out.append(circle(54, 98, 1.8, '#f29bb8') + circle(58, 105, 1.4, '#8fd3f0') + circle(51, 108, 1.3, '#fde18a') +
                   circle(29, 86, 1.2, '#8fd3f0') + circle(60, 88, 1.1, '#fde18a'))
    elif who == 'h':
        out.append(path(TORSO, fill='#ffffff', stroke='#e6d6d0', stroke_width=1.2))
        out.append(path('M38 62 L45 68 L52 62', stroke='#e6d6d0', stroke_width=1.2))
        if apron:
            out.append(path('M34 70 L56 70 L58 84 Q66 86 64 110 Q45 115 26 110 Q24 86 32 84 Z', fill='#f29bb8'))
            out.append(rect(38, 88, 14, 10, '#ffffff', rx=3, opacity=0.5))
            out.append(heart(45, 89.5, 0.4, '#f29bb8', 1))
            out.append(path('M36 70 L38 63 M54 70 L52 63', stroke='#f29bb8', stroke_width=2.5))
        else:
            out.append(path('M22 100 L68 100 L70 108 Q45 114 20 108 Z', fill='#f7c6d9'))
    else:
        out.append(path(TORSO, fill=top))
        out.append(path('M61 68 Q66 67 66 66 L69.5 108 Q66 109.5 62 110 Z', fill=shade, opacity=0.6))
        if who == 'bro':
            out.append(star5(45, 84, 7, '#ffffff', op=0.8))
        elif who == 'kidg':
            out.append(path('M20 108 L70 108 L74 118 L16 118 Z', fill=top) + rect(22, 84, 46, 4, '#ffffff', opacity=0.6))
        elif who == 'kidb':
            out.append(rect(24, 78, 42, 5, '#ffffff', opacity=0.6))
        elif who == 'mate1':
            out.append(path('M37 62 L45 70 L53 62', stroke='#ffffff', stroke_width=2.5))
        elif who == 'mate2':
            out.append(rect(24, 82, 42, 4, '#ffffff', opacity=0.6))
    return ''.join(out)


ROBES = ('kimono', 'yukata', 'formal2')

# how much longer than boy 1's a standing boy's legs are, in figure units (his portraits' builds)
LEG_LIFT = {2: 6, 3: -10, 4: 18, 5: -5, 6: 6}


def person(who, arms=None, legs='stand', eyes='own', mouth='own', brows='own', look=0, blush=1.0,
           tilt=0, outfit=None, behind='', front='', hands_front='', hat=None, back=False,
           arms_behind=None, shadow=True, bed_hair=False, sleeve=None, head_extra='', build=None):
    """A whole figure in its 90x150 box. arms: (left polyline, right polyline) from the shoulders."""
    b = dict(BOYS[who])
    if outfit == 'yukata1':
        b.update(top='#f28c8c', shade='#e07878', obi='#6f5c9b', pattern='#ffffff')
        outfit = 'yukata'
    elif outfit == 'yukata2':
        b.update(top='#4f5f9e', shade='#3f4e88', obi='#e8e1d6', pattern='#c8d0f0')
        outfit = 'yukata'
    elif outfit == 'yukatah':
        b.update(top='#f7c6d9', shade='#e8aec4', obi='#ef6f6f', pattern='#ffffff')
        outfit = 'yukata'
    elif outfit == 'jersey':
        b.update(bare_legs=True, socks='#ffffff')
    elif outfit == 'bball':
        b.update(bare_legs=True, socks='#ffffff')
    elif isinstance(outfit, tuple):
        b.update(outfit[1])
        outfit = outfit[0]
        if outfit in ('jersey', 'bball'):
            b.update(bare_legs=True, socks='#ffffff')
    al, ar = arms if arms else (STD_L, STD_R)
    # standing, his legs are as long as his build has them (boy 4 the tallest, boy 3 the
    # smallest), and everything above the hips is lifted or lowered to match
    lift = LEG_LIFT.get(who, 0) if legs in ('stand', 'walk') and outfit not in ROBES and not back else 0
    if lift:
        b['legs_top'] = b.get('legs_top', 100) - lift
    cuff = b.get('cuff')
    stripe = b.get('stripe')
    shade = b['shade']
    if sleeve is None:
        sleeve = b['top']
        if outfit == 'pajamas':
            sleeve, shade, cuff, stripe = '#bcd9f2', '#a4c6e6', None, None
        elif outfit == 'coat':
            sleeve, shade, cuff, stripe = b.get('coat', '#c98a6e'), darker(b.get('coat', '#c98a6e'), 0.85), None, None
        elif outfit == 'dress':
            sleeve, cuff = b.get('dress', '#f7c6d9'), None
        elif outfit in ('kimono', 'yukata'):
            cuff, stripe = None, None
        elif outfit == 'formal2':
            sleeve, shade, cuff, stripe = '#2f3550', '#252a40', None, None
        elif outfit == 'jersey':
            cuff, stripe = None, '#ffffff'
        elif outfit == 'bball':
            sleeve, shade, cuff, stripe = SKIN, SKIN_SHADE, None, None
    out = []
    if shadow:
        sy = {'cross': 132, 'sit': 141, 'kneel': 134}.get(legs if isinstance(legs, str) else '', 146)
        out.append(ellipse(45, sy, 30 if legs == 'cross' else 24, 4, '#000000', opacity=0.1))
    out.append(behind)
    hb = HAIR_BACK.get(who)
    if hb and not back:
        out.append(G(path(hb, fill=b['hair']), transform=f'rotate({n(tilt)} 45 58)' if tilt else None))
    if arms_behind:
        for a in arms_behind:
            out.append(arm(a, sleeve, b['sleeve_w'], shade, cuff, stripe))
    upper_from = len(out)
    if outfit not in ROBES:
        out.append(legs_of(legs, b, who))
        upper_from = len(out)
        if who == 'h' and outfit not in ('dress',):
            out.append(path('M22 104 L68 104 L74 120 L16 120 Z', fill=b['bottom']))
    elif legs != 'none':
        shoe = '#f3efe6' if who == 2 else b['shoes']
        out.append(ellipse(36, 141, 8, 4.5, shoe) + ellipse(54, 141, 8, 4.5, shoe))
    if back:
        out.append(path(TORSO if outfit not in ROBES else 'M24 66 Q45 56 66 66 L70 138 Q45 144 20 138 Z',
                        fill=sleeve if who != 'h' else '#ffffff'))
        if who == 'h':
            out.append(path('M34 70 L36 63 M56 70 L54 63', stroke='#f29bb8', stroke_width=2.5) +
                       path('M26 104 Q45 98 64 104', stroke='#f29bb8', stroke_width=3))
        if who == 1 and outfit is None:
            out.append(path('M28 64 Q45 50 62 64 Q60 80 45 82 Q30 80 28 64 Z', fill='#d85a5e'))
        if outfit in ROBES:
            out.append(rect(21, 90, 48, 9, b.get('obi', '#f3efe6')))
    else:
        out.append(torso_of(who, outfit, b))
    hd = head(who, eyes, mouth, brows, look, blush, hat=hat, back=back, bed_hair=bed_hair, extra=head_extra)
    out.append(G(hd, transform=f'rotate({n(tilt)} 45 58)') if tilt else hd)
    out.append(hands_front)
    if outfit in ROBES and not back:
        # the wide sleeves hang under the elbows
        for a in (al, ar):
            if len(a) >= 2:
                ex, ey = a[1] if len(a) >= 3 else ((a[0][0] + a[1][0]) / 2, (a[0][1] + a[1][1]) / 2)
                out.append(path(f'M{n(ex - 9)} {n(ey - 3)} Q{n(ex - 11)} {n(ey + 28)} {n(ex + 1)} {n(ey + 29)} '
                                f'Q{n(ex + 12)} {n(ey + 26)} {n(ex + 9)} {n(ey - 5)} Z', fill=sleeve,
                                stroke='#f3efe6' if outfit != 'yukata' else lighter(sleeve, 0.4), stroke_width=1.6))
    for a in (al, ar):
        if a:
            out.append(arm(a, sleeve, b['sleeve_w'], shade, cuff, stripe))
    out.append(front)
    if lift:
        # the shadow, what is behind him and the hair behind the head stay with the legs'
        # order: only the upper body moves
        before = out[:upper_from]
        legs_part = before.pop()
        lifted = G(''.join(before[1:]) if shadow else ''.join(before), transform=f'translate(0 {n(-lift)})')
        # the mark tells the thumbnails where his head went
        body = f'<!--lift {n(lift)}-->' + (before[0] if shadow else '') + lifted + legs_part + \
            G(''.join(out[upper_from:]), transform=f'translate(0 {n(-lift)})')
    else:
        body = ''.join(out)
    s = b['build'] if build is None else build
    if s != 1:
        body = G(body, transform=f'translate(45 146) scale({s:g}) translate(-45 -146)')
    return body
