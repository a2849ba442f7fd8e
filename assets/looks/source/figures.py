"""The six boys standing in their rooms and scenes (looks kNFig, 240x400, feet at y 392), one
file per face: kNFig.svg is his usual face, kNFig-<face>.svg the others.

Every boy is drawn at one scale, so heights compare truly: the hips, legs and shoulders come
from his own build (boy 4 tall and broad, boy 3 the smallest, boy 5 small and sturdy, boys 2
and 6 slim), the head and clothes from the figure parts of assets/cards/source/people.py.

    python3 figures.py      writes assets/looks/k1Fig*.svg .. k6Fig*.svg, and the park's walkers
                            k1Mc.svg, k1Mc-lm.svg .. k6Mc-lm.svg at the same proportions
"""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'cards', 'source'))

from art import G, n, ellipse, path, circle, sparkle, heart  # noqa: E402
import people  # noqa: E402
from people import BOYS, HAIR_BACK, STD_L, STD_R, arm, head, legs_of, torso_of  # noqa: E402

W, H = 240, 400
FEET = 392
SCALE = 2.2  # canvas units per unit of the 90x150 figure box, the same for every boy

# legs: hip-to-sole length; torso: (width, height) factors about the hips; neck: head size
BUILD = {
    1: dict(legs=40, torso=(1.0, 1.0), head=1.0),
    2: dict(legs=47, torso=(0.95, 1.04), head=0.98),
    3: dict(legs=29, torso=(0.9, 0.88), head=1.0),
    4: dict(legs=60, torso=(1.14, 1.12), head=0.97),
    5: dict(legs=35, torso=(1.02, 0.93), head=1.0),
    6: dict(legs=47, torso=(0.94, 1.05), head=0.98),
}

FACES = ('own', 'smile', 'laugh', 'shy', 'sad', 'surprised')

# eyes, mouth, brows, blush for each face (None: his own)
FACE = {
    'own': (None, None, None, 1.0),
    'smile': ('happy', 'big', 'soft', 1.15),
    'laugh': ('happy', 'teeth', 'up', 1.3),
    'shy': ('down', 'wavy', 'worry', 2.0),
    'sad': ('down', 'pout', 'worry', 0.35),
    'surprised': ('shiny', 'o', 'up', 0.8),
}
# a boy whose own eyes are already the happy arcs opens them to smile
OWN_ARC = {5}

ARMS = {
    'own': (STD_L, STD_R),
    'smile': (STD_L, [(64, 69), (71, 84), (66, 96)]),
    'laugh': (STD_L, [(64, 69), (78, 58), (70, 44)]),
    'shy': ([(26, 69), (30, 88), (42, 97)], [(64, 69), (60, 88), (48, 97)]),
    'sad': ([(26, 69), (23, 88), (26, 103)], [(64, 69), (67, 88), (64, 103)]),
    'surprised': ([(26, 69), (14, 62), (13, 49)], [(64, 69), (76, 62), (77, 49)]),
}

HIP = 105  # the hip line of the figure box


def effect(face):
    """Small marks round the head that say the face more clearly, in figure-box units."""
    if face == 'laugh':
        return sparkle(80, 14, 4) + sparkle(12, 22, 3)
    if face == 'shy':
        return heart(80, 18, 0.5, '#f7a8b8', 0.9)
    if face == 'sad':
        return path('M74 34 Q70 42 74 45 Q78 42 74 34 Z', fill='#a9d6f0', opacity=0.9)
    if face == 'surprised':
        return (path('M12 14 L17 22 M8 24 L15 27 M78 14 L73 22 M82 24 L75 27', stroke='#e8a94e', stroke_width=1.8,
                     stroke_linecap='round'))
    return ''


def figure(who, face, walk=False, w=W, h=H, feet=FEET, scale=SCALE):
    b = dict(BOYS[who])
    bd = BUILD[who]
    eyes, mouth, brows, blush = FACE[face]
    if who in OWN_ARC and eyes == 'happy':
        eyes = 'own'
    if who in OWN_ARC and face == 'own':
        eyes = 'own'
    legs_len = bd['legs']
    sx, sy = bd['torso']
    hs = bd['head']
    # the torso and arms scale about the hip middle; the neck follows the torso's top
    neck_y = HIP - (HIP - 62) * sy
    torso_t = f'translate(45 {HIP}) scale({sx} {sy}) translate(-45 -{HIP})'
    head_t = f'translate(45 {n(neck_y)}) scale({hs}) translate(-45 -62)'
    sleeve, shade = b['top'], b['shade']
    cuff, stripe = b.get('cuff'), b.get('stripe')
    al, ar = ARMS[face]
    # legs from the hips down to the soles, drawn straight in the figure box
    top = HIP
    foot = HIP + legs_len - 9
    if walk:
        legs = legs_of([[(37, top), (29, foot - 2)], [(53, top), (61, foot - 2)]], b, who)
        al, ar = [(26, 69), (20, 84), (22, 97)], [(64, 69), (72, 82), (78, 93)]
    else:
        legs = legs_of([[(36, top), (36, foot)], [(54, top), (54, foot)]], b, who)
    out = []
    out.append(ellipse(45, HIP + legs_len - 1, 26 * sx, 4.5, '#000000', opacity=0.1))
    hb = HAIR_BACK.get(who)
    if hb:
        out.append(G(path(hb, fill=b['hair']), transform=head_t))
    out.append(legs)
    body = [torso_of(who, None, b)]
    for a in (al, ar):
        body.append(arm(a, sleeve, b['sleeve_w'], shade, cuff, stripe))
    hd = head(who, eyes or 'own', mouth or 'own', brows or 'own', 0, blush)
    # raised hands come in front of the head, the rest behind it
    raised = [a for a in (al, ar) if a[-1][1] < 60]
    out.append(G(''.join(body[:1] + [arm(a, sleeve, b['sleeve_w'], shade, cuff, stripe) for a in (al, ar)
                                      if a not in raised]), transform=torso_t))
    out.append(G(hd + effect(face), transform=head_t))
    if raised:
        out.append(G(''.join(arm(a, sleeve, b['sleeve_w'], shade, cuff, stripe) for a in raised), transform=torso_t))
    # the figure box to the canvas: soles on FEET, centred
    sole = HIP + legs_len
    g = G(''.join(out), transform=f'translate({n(w / 2)} {n(feet)}) scale({n(scale)}) translate(-45 -{n(sole)})')
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{g}</svg>'


def write_all(out_dir):
    names = []
    for who in range(1, 7):
        for face in FACES:
            name = f'k{who}Fig.svg' if face == 'own' else f'k{who}Fig-{face}.svg'
            with open(os.path.join(out_dir, name), 'w', encoding='utf-8') as f:
                f.write(figure(who, face) + '\n')
            names.append(name)
        # the park's walker at the same proportions: standing, and walking (state "lm")
        for walk, name in ((False, f'k{who}Mc.svg'), (True, f'k{who}Mc-lm.svg')):
            with open(os.path.join(out_dir, name), 'w', encoding='utf-8') as f:
                f.write(figure(who, 'own', walk, 90, 150, 146, SCALE * 150 / H) + '\n')
            names.append(name)
    return names


if __name__ == '__main__':
    for name in write_all(os.path.join(HERE, '..')):
        print(name)
